// bildbetrachter-thumbnailer: the small picture a file manager shows for a text graphic, drawn
// as the viewer's window draws its preview.

#include "desktop/commandline.h"
#include "desktop/thumbnail.h"
#include "messages/commandlinemessages.h"
#include "messages/filemessages.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "bildbetrachter-thumbnailer: %s\n", text.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Only an image is drawn: no display is needed, whatever the session that runs it has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const CommandLine::Thumbnailer line = CommandLine::parseThumbnailer(
        CommandLine::fromArgv(argc, argv), QStringLiteral(BB_VERSION));
    CommandLine::print(line);
    if (line.exitCode) {
        return *line.exitCode;
    }

    // The output is written beside its name and renamed over it: given the input's own
    // name, or a way to it, the picture itself would be gone.
    if (Thumbnail::isSameFile(line.input, line.output)) {
        return fail(CommandLineMessages::outputIsInput(QFile::decodeName(line.output),
                                                       QFile::decodeName(line.input)));
    }
    const auto image = Thumbnail::draw(line.input, line.size);
    if (!image) {
        const Thumbnail::Failure& failure = image.error();
        return fail(failure.kind == Thumbnail::Failure::Kind::NoHeader
                        ? CommandLineMessages::notATextGraphic(QFile::decodeName(line.input))
                        : FileMessages::message(failure.file, line.input));
    }
    if (const auto written = Thumbnail::writePng(image.value(), line.output); !written) {
        return fail(FileMessages::message(written.error(), line.output));
    }
    return 0;
}
