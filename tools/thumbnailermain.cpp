// bildbetrachter-thumbnailer: the small picture a file manager shows for a text graphic, drawn
// as the viewer's window draws its preview. A file manager starts it for every picture it
// shows, so it starts as little as it can: QtCore and zlib, no application object, no display
// platform, no fonts, no image plugins.

#include "desktop/commandline.h"
#include "messages/commandlinemessages.h"
#include "messages/filemessages.h"
#include "preview/thumbnail.h"

#include <QFile>

#include <cstdio>

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "bildbetrachter-thumbnailer: %s\n", text.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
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
