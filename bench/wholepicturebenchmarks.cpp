/*
 * Times how fast a picture canvas draws single screens of large files and how long two programs
 * take to write a PNG, and compares the peak memory of viewing a large and a tiny file.
 * registerAll writes the inputs, registers the timed bodies and adds the ratio rows, which find
 * their benchmarks by name. addMemoryRows starts child processes with the view flag and a path,
 * for which viewOnce is the body. The random generators here have fixed seeds, so that runs can be
 * compared.
 */
#include "wholepicturebenchmarks.h"

#include "benchfiles.h"
#include "desktop/picturecanvas.h"
#include "figuretable.h"
#include "peakmemory.h"
#include "preview/picturedots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this; it hands the children this process's
// environment.
extern char** environ;

namespace {

/// A screen of 1280 × 1024 logical pixels, one pixel per dot.
constexpr QSize kScreen(1280, 1024);
// 255 bytes of 8 dots make the 2040 dots of a row. It is also the largest value that fits the
// single header byte writeExportPair puts it in.
constexpr std::uint8_t kRowBytes = 255;

/// A canvas over `path` at 1:1, shown so that its viewport has the screen's size.
struct Canvas {
    explicit Canvas(const QString& path) {
        canvas.resize(kScreen + QSize(40, 40));
        canvas.show();
        // A file that cannot be measured leaves the canvas without a picture; the users of Canvas
        // test picture() for that before they draw.
        auto dots = PictureDots::measure(PictureFile::fromPath(path));
        if (dots) {
            canvas.setPicture(std::move(dots.value()));
            canvas.actualSize();
        }
    }
    PictureCanvas canvas;
};

/// From measuring the file to the first screen drawn at row `row` (random where negative).
void firstScreen(benchmark::State& state, QString path, bool randomRow) {
    std::mt19937_64 random(7);
    // Built outside the timed loop, so that creating and showing the widget is not in the figure.
    Canvas view(path);
    if (!view.canvas.picture()) {
        state.SkipWithError("the picture cannot be read");
        return;
    }
    for (auto _ : state) {
        auto dots = PictureDots::measure(PictureFile::fromPath(path));
        if (!dots) {
            // SkipWithError does not end the body; the loop has to be left by hand.
            state.SkipWithError("the picture cannot be read");
            break;
        }
        view.canvas.setPicture(std::move(dots.value()));
        view.canvas.actualSize();
        // Read after the picture and the zoom are set, since the range used below must be that of
        // this picture at 1:1.
        QScrollBar* bar = view.canvas.verticalScrollBar();
        // The lower bound of 1 avoids a remainder by zero where there is nothing to scroll. With a
        // maximum of 1000 the values run from 0 to 999.
        bar->setValue(randomRow ? static_cast<int>(random() % static_cast<std::uint64_t>(
                                                                  std::max(bar->maximum(), 1)))
                                : 0);
        const QImage image = view.canvas.renderViewport();
        // Keeps the compiler from dropping a drawing whose result nobody reads.
        benchmark::DoNotOptimize(image.constBits());
    }
}

/// One screen further down, drawn; from the top again at the end.
void scrollScreen(benchmark::State& state, QString path) {
    Canvas view(path);
    if (!view.canvas.picture()) {
        state.SkipWithError("the picture cannot be read");
        return;
    }
    QScrollBar* bar = view.canvas.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    for (auto _ : state) {
        // With a maximum of 10000 and a page of 1000, 9000 goes on to 10000, but 9500 would give
        // 10500 and so returns to 0.
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        const QImage image = view.canvas.renderViewport();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The folder of the running binary with links resolved, taken from Linux's /proc, so it does not
// depend on the working directory.
std::string binaryFolder() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath().toStdString();
}

/// Runs a program to its end, its output thrown away; false where it failed.
bool runProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the standard output is thrown away; a program's error messages still appear.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The spawn returns an error number instead of setting errno. Without a child there is nothing
    // to wait for.
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    // Waiting also reaps the child. A child killed by a signal counts as failed, since it has no
    // exit code to look at.
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each iteration is a whole process, its start included. The command stays the same, so from the
// second iteration on the program meets its own earlier output file.
void exportPng(benchmark::State& state, std::vector<std::string> command) {
    for (auto _ : state) {
        if (!runProgram(command)) {
            state.SkipWithError(("failed: " + command[0]).c_str());
            break;
        }
    }
}

/// The same random dots as a text graphic of 2040-dot rows and as a PBM (whose rows of 255
/// bytes, most significant bit first, 1 for black, are the text graphic's data bytes).
bool writeExportPair(const BenchFiles& files, const QString& graphic, const QString& pbm) {
    constexpr int kRows = 20000;
    std::mt19937 random(2040);
    QByteArray data(kRowBytes * kRows, '\0');
    for (char& byte : data) {
        // Rows of text-like ink: most bytes empty, the others random.
        byte = (random() % 4 == 0) ? static_cast<char>(random()) : '\0';
    }
    // Sets the rightmost dot of the last row whatever the generator gave, so that the ink reaches
    // the end of both pictures.
    data[data.size() - 1] = '\x01';
    QByteArray header(16, '\0');
    header[0] = static_cast<char>(kRowBytes);
    header[2] = 'H';
    QFile out(files.path(graphic));
    QFile image(files.path(pbm));
    // The graphic must come to 16 + 5,100,000 bytes. The PBM's sizes are written out as text and
    // have to follow kRowBytes * 8 and kRows. Both files are flushed and closed when the function
    // returns.
    return out.open(QIODevice::WriteOnly) && out.write(header + data) == 16 + data.size() &&
           image.open(QIODevice::WriteOnly) && image.write("P4\n2040 20000\n" + data) > data.size();
}

}  // namespace

namespace WholePictureBenchmarks {

// Writes the inputs now, while the timed bodies run later, so the files must stay until then.
// False where a file could not be written; benchmarks registered before that point stay
// registered.
bool registerAll(const BenchFiles& files, FigureTable& table) {
    // 1 GiB and 1 MiB of random dots, 2040 dots a row; the large one in the page cache.
    const QString huge = files.write(QStringLiteral("ganz-gross.sty"), kRowBytes,
                                     std::int64_t{1} << 30, BenchFiles::Content::Dense);
    const QString small = files.write(QStringLiteral("ganz-klein.sty"), kRowBytes,
                                      std::int64_t{1} << 20, BenchFiles::Content::Dense);
    if (huge.isEmpty() || small.isEmpty() ||
        !writeExportPair(files, QStringLiteral("export.sty"), QStringLiteral("export.pbm"))) {
        return false;
    }
    benchmark::RegisterBenchmark("ganzes-bild/1GiB/zufaellige-zeile", firstScreen, files.path(huge),
                                 true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ganzes-bild/1GiB/erste-zeile", firstScreen, files.path(huge),
                                 false)
        ->Unit(benchmark::kMillisecond);
    table.addTimeRatio(
        "Whole picture: first screen of a 1 GiB .sty at a random row, against "
        "its first row",
        "ganzes-bild/1GiB/zufaellige-zeile", "ganzes-bild/1GiB/erste-zeile", 1.5);
    // Both files have the same width and kind of content and differ in length only: about 4.2
    // million rows against about 4,100.
    benchmark::RegisterBenchmark("ganzes-bild/blaettern/1GiB", scrollScreen, files.path(huge))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ganzes-bild/blaettern/1MiB", scrollScreen, files.path(small))
        ->Unit(benchmark::kMillisecond);
    table.addTimeRatio(
        "Whole picture: one screen scrolled in a 1 GiB .sty, against a 1 MiB "
        "one of the same width",
        "ganzes-bild/blaettern/1GiB", "ganzes-bild/blaettern/1MiB", 1.5);

    const std::string folder = binaryFolder();
    const std::string png =
        QFile::encodeName(files.path(QStringLiteral("export.png"))).toStdString();
    const std::string magickPng =
        QFile::encodeName(files.path(QStringLiteral("export-magick.png"))).toStdString();
    benchmark::RegisterBenchmark(
        "ganzes-bild/png/bb-tg2png", exportPng,
        std::vector<std::string>{
            folder + "/bb-tg2png", "--ganzes-bild", "--force",
            QFile::encodeName(files.path(QStringLiteral("export.sty"))).toStdString(), png})
        ->Unit(benchmark::kMillisecond);
    // Debian's policy for ImageMagick stops at 16,000 pixels a side: a policy of this run's own
    // lets its convert read the 20,000 rows (the system's policy file stays as it is).
    QDir(files.folder()).mkdir(QStringLiteral("magick"));
    QFile policy(files.path(QStringLiteral("magick/policy.xml")));
    if (!policy.open(QIODevice::WriteOnly) ||
        policy.write("<policymap>\n"
                     "  <policy domain=\"resource\" name=\"width\" value=\"1MP\"/>\n"
                     "  <policy domain=\"resource\" name=\"height\" value=\"1MP\"/>\n"
                     "</policymap>\n") < 0) {
        return false;
    }
    policy.close();
    // Changes this process's own environment, which runProgram passes on, so the convert started
    // later sees it.
    qputenv("MAGICK_CONFIGURE_PATH", QFile::encodeName(files.path(QStringLiteral("magick"))));
    benchmark::RegisterBenchmark(
        "ganzes-bild/png/imagemagick", exportPng,
        std::vector<std::string>{
            "/usr/bin/convert",
            QFile::encodeName(files.path(QStringLiteral("export.pbm"))).toStdString(), magickPng})
        ->Unit(benchmark::kMillisecond);
    table.addTimeRatio(
        "Whole picture: PNG of 2040 x 20000 dots by bb-tg2png, against "
        "ImageMagick from a PBM",
        "ganzes-bild/png/bb-tg2png", "ganzes-bild/png/imagemagick", 1.0);
    return true;
}

void addMemoryRows(const BenchFiles& files, FigureTable& table) {
    const QString huge = files.write(QStringLiteral("ganz-gross.dov"), 16, std::int64_t{1} << 30,
                                     BenchFiles::Content::Dense);
    const QString tiny =
        files.write(QStringLiteral("ganz-winzig.dov"), 16, 1024, BenchFiles::Content::Dense);
    // A file that could not be written gives no figure instead of a zero.
    const auto peak = [&](const QString& name) -> std::optional<long> {
        if (name.isEmpty()) {
            return std::nullopt;
        }
        // One child for each file: a process's peak never falls again, so a shared process would
        // carry the large file's peak over to the tiny one.
        return PeakMemory::ofChild(kViewFlag + QFile::encodeName(files.path(name)).toStdString());
    };
    const auto tinyKiB = peak(tiny);
    const auto hugeKiB = peak(huge);
    table.addMemory("Peak memory, whole-picture view of a 1 GiB .dov against a 1 KiB one", hugeKiB,
                    tinyKiB, 16 * 1024);
}

// Returns the process's exit code, 1 where the picture cannot be read. The path comes in the
// encoding that addMemoryRows gave it.
int viewOnce(const char* path) {
    Canvas view(QFile::decodeName(QByteArray(path)));
    if (!view.canvas.picture()) {
        return 1;
    }
    // Fitted, then 1:1 in the middle and five screens down, then 400 %.
    view.canvas.fit();
    view.canvas.renderViewport();
    view.canvas.actualSize();
    QScrollBar* bar = view.canvas.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    // Each screen is drawn before the step down. With a maximum of 1000 and a page of 100 it draws
    // at 500 to 900 and leaves the bar at 1000; the bar itself stops at its maximum.
    for (int screen = 0; screen < 5; ++screen) {
        view.canvas.renderViewport();
        bar->setValue(bar->value() + bar->pageStep());
    }
    view.canvas.setZoom(4.0, {0, 0});
    view.canvas.renderViewport();
    return 0;
}

}  // namespace WholePictureBenchmarks
