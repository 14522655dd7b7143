// bb-tg2png: draws the viewer's preview of a text graphic into a PNG file, for looking at
// pictures (the bundled samples, say) without the window.

#include "messages/previewmessages.h"
#include "outputfile.h"
#include "preview/preview.h"
#include "snapshotsurface.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

namespace {

const char* const kUsage =
    R"(Aufruf: bb-tg2png [--twips-je-pixel N] [--force] TEXTGRAFIK AUSGABE.png

Zeichnet die Vorschau einer Textgrafik, wie das Fenster sie zeigt, in ein PNG-Bild: oben die
Kopfzeile (3495 × 255 Twips), darunter die Punkte (3495 × 3375 Twips). N Twips ergeben ein
Pixel (Vorgabe 5, also dreimal so fein wie ein Bildschirm mit 96 dpi).
)";

int fail(const QString& text, int code) {
    std::fprintf(stderr, "bb-tg2png: %s\n", text.toLocal8Bit().constData());
    return code;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Only images are drawn, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QStringList files;
    int twipsPerPixel = 5;
    bool force = false;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "-h" || argument == "--hilfe" || argument == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--force" || argument == "-f") {
            force = true;
        } else if (argument == "--twips-je-pixel") {
            bool ok = false;
            twipsPerPixel = i + 1 < arguments.size() ? arguments[++i].toInt(&ok) : 0;
            if (!ok || twipsPerPixel < 1 || twipsPerPixel > 100) {
                return fail(QStringLiteral("--twips-je-pixel braucht eine Zahl von 1 bis 100."), 2);
            }
        } else if (argument.startsWith(QLatin1Char('-'))) {
            return fail(QStringLiteral("Die Option „%1“ ist unbekannt.").arg(argument), 2);
        } else {
            files << argument;
        }
    }
    if (files.size() != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    const QFileInfo input(files[0]);
    SnapshotSurface ausgabe({3495, 3375}, twipsPerPixel);
    SnapshotSurface bild1({3495, 255}, twipsPerPixel);
    const PreviewResult preview =
        Preview::run({input.absolutePath(), input.fileName(), {}, {}}, 0, ausgabe, bild1);
    if (preview.problem) {
        return fail(PreviewMessages::message(*preview.problem, preview.picture.selectedPath), 1);
    }

    QImage sheet(ausgabe.image().width(), bild1.image().height() + ausgabe.image().height(),
                 QImage::Format_RGB32);
    sheet.fill(Qt::gray);
    {
        QPainter painter(&sheet);
        painter.drawImage(0, 0, bild1.image());
        painter.drawImage(0, bild1.image().height() + 1, ausgabe.image());
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    sheet.save(&buffer, "PNG");
    if (const auto error = OutputFile::write(files[1], png, force)) {
        return fail(*error, 1);
    }
    std::printf("imageExtent %lld, lastInkBit %lld\n",
                static_cast<long long>(preview.imageExtent.value_or(0)),
                static_cast<long long>(preview.lastInkBit));
    return 0;
}
