// bb-tg2png: draws the viewer's preview of a text graphic into a PNG file, for looking at
// pictures (the bundled samples, say) without the window.

#include "commandline.h"
#include "desktop/designfont.h"
#include "desktop/imagepicturesurface.h"
#include "messages/previewmessages.h"
#include "messages/toolmessages.h"
#include "preview/preview.h"

#include <QBuffer>
#include <QCommandLineOption>
#include <QCommandLineParser>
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

QString program() {
    return QCoreApplication::applicationName();
}

int fail(const QString& text, int code) {
    CommandLine::write(stderr, program() + QStringLiteral(": ") + text + QLatin1Char('\n'));
    return code;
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
    // help texts end
    const QCommandLineOption helpOption = CommandLine::helpOption();
    const QCommandLineOption versionOption = CommandLine::versionOption();
    const QList<QCommandLineOption> allOptions = {twipsOption, forceOption, helpOption,
                                                  versionOption};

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
