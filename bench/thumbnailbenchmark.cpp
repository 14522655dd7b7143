/*
 * Times two thumbnailer programs as whole processes on one picture and hands their median times to
 * the figure table. The files and both command lines are made at registration; the registered
 * lambda runs the commands later through startOnce and reduces each list of times with median. The
 * lambda holds a reference to the table, which must therefore outlive the benchmark run. The row
 * added last finds its figures by the two names the lambda records them under, so both places have
 * to change together.
 */
#include "thumbnailbenchmark.h"
#include "monotonic.h"

#include "benchfiles.h"
#include "figuretable.h"
#include "pipetext.h"

#include "preview/picturedots.h"
#include "preview/pictureexport.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

/// Seconds from the spawn of `argv` to its exit, its output thrown away; none where it did
/// not start or did not exit with 0.
std::optional<double> startOnce(std::vector<std::string> argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> pointers;
    // The pointers lead into this function's own copy of the strings, which must not change until
    // the spawn has returned. The list has to end with a null pointer.
    for (std::string& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    // The clock starts once the arguments are ready, so that preparing them is not in the figure.
    const long long started = monotonicNanoseconds();
    pid_t pid = -1;
    const bool spawned =
        posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The pid means something only after a successful spawn, so that is tested first.
    if (!spawned || !exitedCleanly(pid)) {
        return std::nullopt;
    }
    return (monotonicNanoseconds() - started) / 1e9;
}

// Needs at least one value. Of 31 sorted values it takes index 15, with 15 on either side; of an
// even count, the upper of the middle two.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

bool ThumbnailBenchmark::registerAll(const BenchFiles& files, FigureTable& table) {
    // 16 + 200 * 16 = 3216 bytes: 200 records of 16 bytes after the first 16.
    const QString name =
        files.write("thumbnail-typisch.dov", 16, 16 + 200 * 16, BenchFiles::Content::Typical);
    if (name.isEmpty()) {
        return false;
    }
    const QString picture = files.path(name);
    // The same picture, one pixel a dot, as the viewer exports it.
    const QString png = files.path(QStringLiteral("thumbnail-typisch.png"));
    const auto dots = PictureDots::measure(PictureFile::fromPath(picture));
    if (!dots || !PictureExport::save(dots.value(), PictureExport::Format::Png, 1,
                                      QFile::encodeName(png), true)) {
        return false;
    }
    const std::string ours =
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() +
        "/bildbetrachter-thumbnailer";
    // Empty where the program is not found on the PATH; the lambda tests for that and skips the
    // benchmark, while registration still succeeds.
    const std::string theirs =
        QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("gdk-pixbuf-thumbnailer")))
            .toStdString();
    const std::string size = std::to_string(kSize);
    // Index 0 is ours and 1 theirs, as in the lambda's lists of seconds.
    const std::vector<std::string> commands[] = {
        {ours, "-s", size, QFile::encodeName(picture).toStdString(),
         QFile::encodeName(files.path(QStringLiteral("thumbnail-ours.png"))).toStdString()},
        {theirs, "-s", size, QFile::encodeName(png).toStdString(),
         QFile::encodeName(files.path(QStringLiteral("thumbnail-theirs.png"))).toStdString()},
    };
    // One iteration and one repetition, because the body does its own rounds: more would multiply
    // the starts.
    benchmark::RegisterBenchmark(
        "thumbnail/starts",
        [&table, commands](benchmark::State& state) {
            if (commands[1].front().empty()) {
                state.SkipWithError("gdk-pixbuf-thumbnailer is not installed");
                return;
            }
            for (auto _ : state) {
                std::vector<double> seconds[2];
                // One start of each first: the programs' files come into the page cache.
                for (int i = -1; i < kStarts; ++i) {
                    // In turn, and every other round the other way round, so that a busy
                    // moment of the machine falls on both and neither always goes first.
                    for (int k = 0; k < 2; ++k) {
                        // In C++ -1 % 2 is -1, not 0, so the uncounted round starts theirs first,
                        // round 0 ours, round 1 theirs again.
                        const int which = i % 2 == 0 ? k : 1 - k;
                        const auto time = startOnce(commands[which]);
                        if (!time) {
                            state.SkipWithError(which == 0 ? "the thumbnailer failed"
                                                           : "gdk-pixbuf-thumbnailer failed");
                            return;
                        }
                        if (i >= 0) {
                            seconds[which].push_back(*time);
                        }
                    }
                }
                table.recordSeconds("thumbnail/ours", median(seconds[0]));
                table.recordSeconds("thumbnail/gdk-pixbuf", median(seconds[1]));
            }
        })
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    table.addTimeRatio("Thumbnail of a typical 200-record .dov at " + size +
                           " px, against gdk-pixbuf-thumbnailer on it as a PNG (median of " +
                           std::to_string(kStarts) + " starts each, in turn)",
                       "thumbnail/ours", "thumbnail/gdk-pixbuf", 1.1);
    return true;
}
