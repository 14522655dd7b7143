// bb-tg2png: draws the viewer's preview of a text graphic into a PNG file, for looking at
// pictures (the bundled samples, say) without the window.

#include "commandline.h"
#include "desktop/designfont.h"
#include "desktop/imagepicturesurface.h"
#include "messages/exportmessages.h"
#include "messages/previewmessages.h"
#include "messages/toolmessages.h"
#include "preview/pictureexport.h"
#include "preview/preview.h"

#include <QBuffer>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

namespace {

// Part of the help text: what the tool does.
const char* const kAbout =
    R"(Zeichnet die Vorschau einer Textgrafik, wie das Fenster sie zeigt, in ein PNG-Bild: oben die
Kopfzeile (3495 × 255 Twips), darunter die Punkte (3495 × 3375 Twips).
)";

using CommandLine::program;

int fail(const QString& text, int code) {
    CommandLine::printError(text);
    return code;
}

/// The whole picture, every row down to the last ink, one pixel (or `scale` × `scale`) per dot,
/// as PNG or, for a name ending in .svg, as SVG.
int exportWholePicture(const QString& input, const QString& output, int scale, bool force) {
    const PictureFile picture = PictureFile::fromPath(QFileInfo(input).absoluteFilePath());
    auto dots = PictureDots::measure(picture);
    if (!dots) {
        return fail(ExportMessages::dotsMessage(dots.error(), picture.selectedPath), 1);
    }
    const auto saved = PictureExport::save(dots.value(), PictureExport::formatFor(output), scale,
                                           QFile::encodeName(output), force);
    if (!saved) {
        return fail(ExportMessages::message(saved.error(), output, picture.selectedPath), 1);
    }
    std::printf("%lld x %lld\n", static_cast<long long>(dots.value().width()),
                static_cast<long long>(dots.value().height()));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Only images are drawn, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);

    // help texts begin: the options and what they do
    const QCommandLineOption twipsOption(
        QStringLiteral("twips-je-pixel"),
        QStringLiteral("N Twips ergeben ein Pixel, 1 bis 100 (Vorgabe 5, also dreimal so fein\n"
                       "wie ein Bildschirm mit 96 dpi)"),
        QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption forceOption({QStringLiteral("f"), QStringLiteral("force")},
                                         QStringLiteral("eine vorhandene PNG-Datei ersetzen"));
    const QCommandLineOption wholeOption(
        {QStringLiteral("g"), QStringLiteral("ganzes-bild")},
        QStringLiteral("statt der Vorschau das ganze Bild schreiben, alle Zeilen bis zum letzten\n"
                       "Punkt, ein Pixel je Punkt; endet AUSGABE auf .svg, als SVG"));
    const QCommandLineOption scaleOption(
        QStringLiteral("massstab"),
        QStringLiteral("mit --ganzes-bild: N × N Pixel je Punkt, 1 bis 64 (Vorgabe 1)"),
        QStringLiteral("N"), QStringLiteral("1"));
    // help texts end
    const QCommandLineOption helpOption = CommandLine::helpOption();
    const QCommandLineOption versionOption = CommandLine::versionOption();
    const QList<QCommandLineOption> allOptions = {twipsOption, forceOption, wholeOption,
                                                  scaleOption, helpOption,  versionOption};

    QCommandLineParser parser;
    parser.addOptions(allOptions);
    const QStringList arguments = QCoreApplication::arguments();
    const bool parsed = parser.parse(arguments);
    const QString usage =
        QStringLiteral("Aufruf: %1 [Optionen] TEXTGRAFIK AUSGABE.png\n\n").arg(program()) +
        QString::fromUtf8(kAbout) + QStringLiteral("\nOptionen:\n") +
        CommandLine::optionLines(allOptions);
    if (parser.isSet(helpOption)) {
        CommandLine::write(stdout, usage);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        CommandLine::write(stdout, CommandLine::versionLine(program(), QStringLiteral(BB_VERSION)));
        return 0;
    }
    if (!parsed) {
        return fail(CommandLine::parseError(parser, arguments, allOptions), 2);
    }
    bool ok = false;
    const int twipsPerPixel = parser.value(twipsOption).toInt(&ok);
    if (!ok || twipsPerPixel < 1 || twipsPerPixel > 100) {
        return fail(ToolMessages::twipsOutOfRange(), 2);
    }
    const bool force = parser.isSet(forceOption);
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2) {
        CommandLine::write(stderr, usage);
        return 2;
    }
    if (parser.isSet(wholeOption)) {
        const int scale = parser.value(scaleOption).toInt(&ok);
        if (!ok || scale < 1 || scale > PictureExport::kMaxScale) {
            return fail(ToolMessages::scaleOutOfRange(PictureExport::kMaxScale), 2);
        }
        return exportWholePicture(files[0], files[1], scale, force);
    }

    // The window's two picture boxes in their sizes, colours and font, at N twips a device
    // pixel: 15 twips make a logical pixel, so the device-pixel ratio is 15 / N.
    constexpr int k = WindowMeasures::kTwipsPerPixel;
    const qreal ratio = static_cast<qreal>(k) / twipsPerPixel;
    const QFont font = designFont(8.25);
    ImagePictureSurface ausgabe(WindowMeasures::pixels(WindowMeasures::kAusgabe), ratio, font,
                                Qt::white, Qt::black);
    ImagePictureSurface bild1(WindowMeasures::pixels(WindowMeasures::kBild1), ratio, font,
                              Qt::white, Qt::black);
    const QFileInfo input(files[0]);
    const PreviewResult preview =
        Preview::run({input.absolutePath(), input.fileName(), {}, {}}, 0, ausgabe, bild1);
    if (preview.problem) {
        return fail(PreviewMessages::message(*preview.problem, preview.picture.selectedPath), 1);
    }

    // One device pixel of the surfaces to one pixel of the sheet, a grey line between them.
    QImage top = bild1.image();
    top.setDevicePixelRatio(1.0);
    QImage bottom = ausgabe.image();
    bottom.setDevicePixelRatio(1.0);
    QImage sheet(bottom.width(), top.height() + 1 + bottom.height(), QImage::Format_RGB32);
    sheet.fill(Qt::gray);
    {
        QPainter painter(&sheet);
        painter.drawImage(0, 0, top);
        painter.drawImage(0, top.height() + 1, bottom);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    sheet.save(&buffer, "PNG");
    if (const auto error = CommandLine::writeOutput(files[1], png, force)) {
        return fail(*error, 1);
    }
    std::printf("imageExtent %lld, lastInkBit %lld\n",
                static_cast<long long>(preview.imageExtent.value_or(0)),
                static_cast<long long>(preview.lastInkBit));
    return 0;
}
