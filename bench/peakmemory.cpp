/*
 * Finds the peak memory of one piece of work by running it in a fresh process. Three processes
 * take part: ofChild starts this binary as a measurer, measureChild in there starts it again with
 * the work's own argument, and the figure comes back through a pipe. The measurer is needed
 * because RUSAGE_CHILDREN gives the largest of the children waited for, so a process with earlier
 * children could report one of theirs.
 */
#include "peakmemory.h"

#include "pipetext.h"

#include "desktop/imagepicturesurface.h"
#include "messages/previewmessages.h"
#include "preview/preview.h"
#include "printbenchmarks.h"

#include <QFile>
#include <QFileInfo>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

// Starts this binary again with one argument; its stdout goes to `outFd` unless that is -1.
pid_t spawnSelf(const std::string& argument, int outFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    }
    // Names the running binary itself, whatever the working directory or the path it was started
    // by.
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

std::optional<long> PeakMemory::ofPreview(const QString& path) {
    return ofChild(kPreviewFlag + QFile::encodeName(path).toStdString());
}

std::optional<long> PeakMemory::ofPrint(const char* mode, const QString& path, int rows,
                                        const QString& pdfPath) {
    return ofChild(kPrintFlag + std::string(mode) + ':' + std::to_string(rows) + ':' +
                   QFile::encodeName(pdfPath).toStdString() + ':' +
                   QFile::encodeName(path).toStdString());
}

std::optional<long> PeakMemory::ofChild(const std::string& childArgument) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return std::nullopt;
    }
    const pid_t pid = spawnSelf(kMeasureFlag + childArgument, fds[1]);
    ::close(fds[1]);
    // The parent's own write end is closed by now; held open, it would keep the pipe from ending
    // and this read from returning. Reading before waiting also keeps a child from blocking on a
    // full pipe.
    const std::string output = readToEndAndClose(fds[0]);
    // The pid is tested first, since -1 means any child to waitpid.
    if (pid < 0 || !exitedCleanly(pid) || output.empty()) {
        return std::nullopt;
    }
    return std::strtol(output.c_str(), nullptr, 10);
}

int PeakMemory::measureChild(const char* childArgument) {
    // With -1 the work shares the measurer's stdout, which is the pipe. Work measured this way
    // must keep its stdout free, or its text would be read in place of the number.
    const pid_t pid = spawnSelf(childArgument, -1);
    if (pid < 0 || !exitedCleanly(pid)) {
        return 1;
    }
    struct rusage usage {};
    // Counts children that have ended and been waited for, so it has to follow exitedCleanly.
    if (::getrusage(RUSAGE_CHILDREN, &usage) != 0) {
        return 1;
    }
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

int PeakMemory::previewOnce(const QString& path) {
    ImagePictureSurface ausgabe(QSize(233, 225), 1.0, QFont(), Qt::white, Qt::black);
    ImagePictureSurface bild1(QSize(233, 17), 1.0, QFont(), Qt::white, Qt::black);
    const QFileInfo info(path);
    const PreviewResult result =
        Preview::run({info.path(), info.fileName(), {}, {}}, 0, ausgabe, bild1);
    if (result.problem) {
        std::fprintf(stderr, "%s\n",
                     PreviewMessages::message(*result.problem, result.picture.selectedPath)
                         .toLocal8Bit()
                         .constData());
        return 1;
    }
    return 0;
}

int PeakMemory::printOnce(const QString& value) {
    // Neither the rows nor the PDF's path (a temporary folder) hold a colon; the grid's path
    // may.
    const qsizetype modeEnd = value.indexOf(':');
    const qsizetype first = value.indexOf(':', modeEnd + 1);
    const qsizetype second = value.indexOf(':', first + 1);
    // "boundFourUp:2000:/tmp/a.pdf:/home/x:y.dov" has its colons at 11, 16 and 27, and the path
    // keeps its own colon. After a miss the next search starts again at 0 and may hit, so all
    // three are tested.
    if (modeEnd < 0 || first < 0 || second < 0) {
        return 1;
    }
    const QString mode = value.left(modeEnd);
    const int rows = value.mid(modeEnd + 1, first - modeEnd - 1).toInt();
    const QString pdfPath = value.mid(first + 1, second - first - 1);
    const QString path = value.mid(second + 1);
    const auto kind =
        mode.endsWith(QLatin1String("FourUp")) ? PrintKind::FourPostcards : PrintKind::SingleSheet;
    // Start and end of the mode are read apart: "boundFourUp" is a bound print of four postcards,
    // "boundMadeUpBold" one of a single sheet with the last argument true.
    if (mode.startsWith(QLatin1String("bound"))) {
        return PrintBenchmarks::printToItsEnd(path, rows, kind, pdfPath,
                                              mode == QLatin1String("boundMadeUpBold"))
                   ? 0
                   : 1;
    }
    const bool letters = mode == QLatin1String("drawText");
    const bool glyphRows = mode == QLatin1String("glyphRows");
    const bool done = letters || glyphRows ? PrintBenchmarks::drawLetterByLetter(path, rows, kind,
                                                                                 pdfPath, glyphRows)
                                           : PrintBenchmarks::printOnce(path, rows, kind, pdfPath);
    return done ? 0 : 1;
}
