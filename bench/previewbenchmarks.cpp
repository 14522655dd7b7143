#include "previewbenchmarks.h"
#include "monotonic.h"

#include "benchfiles.h"
#include "desktop/imagepicturesurface.h"
#include "desktop/mainwindow.h"
#include "desktop/picturebox.h"
#include "figuretable.h"
#include "format/backwardscan.h"
#include "inturn.h"
#include "messages/previewmessages.h"
#include "output/qtprintersurface.h"
#include "peakmemory.h"
#include "pipetext.h"
#include "preview/preview.h"
#include "preview/windowmeasures.h"
#include "readbaseline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Ausgabe and Bild1 as the window has them, in logical pixels of 15 twips.
constexpr QSize kAusgabeSize(233, 225);
constexpr QSize kBild1Size(233, 17);

void baseline(benchmark::State& state, QString path) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadBaseline::lastNonZeroByte(path));
    }
}

// From opening the file to the finished drawing, imageExtent and lastInkBit.
void preview(benchmark::State& state, QString folder, QString name) {
    // The window's own backing surfaces, at a device-pixel ratio of 1.
    ImagePictureSurface ausgabe(kAusgabeSize, 1.0, QFont(), Qt::white, Qt::black);
    ImagePictureSurface bild1(kBild1Size, 1.0, QFont(), Qt::white, Qt::black);
    // Worked out once, ahead of the timed loop, so the scan adds nothing to the figure. A last
    // nonzero byte at offset 31 gives 8 * (31 - 16) = 120, the number of that byte's first bit
    // counted from the end of the 16-byte header; where the scan finds none, 0 is expected.
    const std::int64_t expectedInkBit = [&] {
        // The scan on its own, over the whole file (tests/test_backwardscan.cpp holds it to the
        // bytes): a check that each run is a whole preview.
        const int fd = ::open(QFile::encodeName(folder + '/' + name).constData(), O_RDONLY);
        const std::int64_t size = fd >= 0 ? ::lseek(fd, 0, SEEK_END) : 0;
        const BackwardScan::Outcome last = BackwardScan::inFile(fd, 16, size);
        ::close(fd);
        return last.end == BackwardScan::Outcome::End::Found ? 8 * (last.offset - 16) : 0;
    }();
    for (auto _ : state) {
        const PreviewResult result = Preview::run({folder, name, {}, {}}, 0, ausgabe, bild1);
        if (result.problem) {
            const QString message =
                PreviewMessages::message(*result.problem, result.picture.selectedPath);
            // SkipWithError marks the run as failed but does not leave the loop by itself, hence
            // the break.
            state.SkipWithError(message.toStdString().c_str());
            break;
        }
        if (result.lastInkBit != expectedInkBit) {
            state.SkipWithError("lastInkBit differs from the last nonzero byte");
            break;
        }
        benchmark::DoNotOptimize(result.imageExtent);
        // Makes the compiler treat memory as read here, so that writes made while drawing cannot
        // be dropped as unused.
        benchmark::ClobberMemory();
    }
}

void registerPreview(const std::string& name, const BenchFiles& files, const QString& file,
                     benchmark::TimeUnit unit) {
    // Wall-clock time is what counts here: time spent waiting for the file would be missing from
    // the CPU time.
    benchmark::RegisterBenchmark(name.c_str(), preview, files.folder(), file)
        ->Unit(unit)
        ->UseRealTime();
}

// One generated file of the large size. The name has no extension, because registerAll derives one
// or two file names from it depending on rowBytes; the label goes into the table's row text.
struct LargeFile {
    const char* name;
    std::uint8_t rowBytes;
    BenchFiles::Content content;
    const char* label;
};

// Whole GiB are written as such and the rest stays in MiB: 1024 MiB becomes "1 GiB", while 1536
// MiB stays "1536 MiB". The shift drops what is left over below one MiB.
std::string mib(std::int64_t bytes) {
    const std::int64_t value = bytes >> 20;
    return value >= 1024 && value % 1024 == 0 ? std::to_string(value / 1024) + " GiB"
                                              : std::to_string(value) + " MiB";
}

/// The first and the warm preview of `path`, from a fresh process of this binary; none where
/// it failed.
std::optional<std::pair<double, double>> firstAndWarm(const QString& path, bool paused) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string self = "/proc/self/exe";
    std::string argument = std::string(paused ? PreviewBenchmarks::kFirstPreviewPausedFlag
                                              : PreviewBenchmarks::kFirstPreviewFlag) +
                           QFile::encodeName(path).toStdString();
    char* argv[] = {self.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    const std::string output = readToEndAndClose(fds[0]);
    if (!spawned) {
        return std::nullopt;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    long long first = 0;
    long long warm = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(output.c_str(), "%lld %lld", &first, &warm) != 2) {
        return std::nullopt;
    }
    return std::pair(first / 1e9, warm / 1e9);
}

/// One whole preview of `name` on surfaces of the window's size; stops the benchmark where it
/// fails, so that no figure stands for a preview that did not happen.
class PreviewRun {
public:
    // The surfaces are made once here and reused by each call, so their construction is not part
    // of the timed work, just as in the registered benchmark above.
    PreviewRun(const BenchFiles& files, QString name)
        : folder_(files.folder()),
          name_(std::move(name)),
          ausgabe_(kAusgabeSize, 1.0, QFont(), Qt::white, Qt::black),
          bild1_(kBild1Size, 1.0, QFont(), Qt::white, Qt::black) {}

    void operator()() {
        const PreviewResult result = Preview::run({folder_, name_, {}, {}}, 0, ausgabe_, bild1_);
        if (result.problem) {
            std::fprintf(stderr, "%s\n",
                         PreviewMessages::message(*result.problem, result.picture.selectedPath)
                             .toLocal8Bit()
                             .constData());
            // There is no benchmark::State here to pass the error to, as this runs from
            // timeInTurn, so the whole program ends.
            std::abort();
        }
        benchmark::DoNotOptimize(result.lastInkBit);
    }

private:
    QString folder_;
    QString name_;
    ImagePictureSurface ausgabe_;
    ImagePictureSurface bild1_;
};

/// The first preview in a fresh process against the warm one, each the median over `runs`
/// processes: with a click's pause before each preview (the target's row) and back to back
/// (reported only: there the warm previews find the caches as the one before left them, which
/// after a pause, as between two clicks, they do not).
void addFreshProcessRows(const BenchFiles& files, const QString& file, const std::string& size,
                         FigureTable& table, int runs) {
    for (const bool paused : {true, false}) {
        const std::string suffix = paused ? "" : "-backtoback";
        std::vector<double> firsts;
        std::vector<double> warms;
        for (int i = 0; i < runs; ++i) {
            if (const auto times = firstAndWarm(files.path(file), paused)) {
                firsts.push_back(times->first);
                warms.push_back(times->second);
            }
        }
        if (!firsts.empty()) {
            table.recordSeconds("firstpreview/first" + suffix, InTurn::median(firsts));
            table.recordSeconds("firstpreview/warm" + suffix, InTurn::median(warms));
        }
        table.addTimeRatio(
            "First preview in a fresh window, " + size + " dense, against the warm preview" +
                (paused ? ", each after a click's pause of " +
                              std::to_string(PreviewBenchmarks::kClickPauseMs) + " ms"
                        : ", back to back") +
                " (median of " + std::to_string(runs) + " processes)",
            "firstpreview/first" + suffix, "firstpreview/warm" + suffix,
            paused ? std::optional<double>(1.5) : std::nullopt);
    }
}

// Ends the wait for the window's first frame.
class FirstPaint : public QObject {
public:
    // Once set, the flag stays set. The base class returns false, so the watched window still
    // receives the event; the filter only looks on. It sees the paint event before the window
    // handles it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        painted = painted || event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
    bool painted = false;
};

}  // namespace

int PreviewBenchmarks::firstPreviewOnce(const QString& path, bool paused, int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // The window as app/main.cpp makes it, shown until its first frame: then comes the click.
    QtPrinterSurface printer;
    const QFileInfo info(path);
    MainWindow window(printer, QFile::encodeName(info.path()));
    FirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!firstPaint.painted && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
    auto* ausgabe = window.findChild<PictureBox*>(QStringLiteral("Ausgabe"));
    auto* bild1 = window.findChild<PictureBox*>(QStringLiteral("Bild1"));
    if (!firstPaint.painted || ausgabe == nullptr || bild1 == nullptr) {
        return 1;
    }
    const PreviewRequest request{info.path(), info.fileName(), {}, {}};
    std::vector<double> times;
    for (int i = 0; i < 10; ++i) {
        if (paused) {
            // The window's event loop runs meanwhile, as it does between two clicks.
            QElapsedTimer pause;
            pause.start();
            while (pause.elapsed() < kClickPauseMs) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        }
        const long long start = monotonicNanoseconds();
        const PreviewResult result = Preview::run(request, 0, *ausgabe, *bild1);
        times.push_back(static_cast<double>(monotonicNanoseconds() - start));
        // Painted before the next one, as between two clicks.
        QCoreApplication::processEvents();
        if (result.problem) {
            return 1;
        }
    }
    const double first = times.front();
    times.erase(times.begin());
    std::printf("%lld %lld\n", static_cast<long long>(first),
                static_cast<long long>(InTurn::median(times)));
    return 0;
}

bool PreviewBenchmarks::addFirstPreviewRow(const BenchFiles& files, FigureTable& table,
                                           int sizeMiB) {
    const std::int64_t size = std::int64_t{sizeMiB} << 20;
    if (files.write("dicht16.dov", 16, size, BenchFiles::Content::Dense).isEmpty()) {
        return false;
    }
    addFreshProcessRows(files, "dicht16.dov", mib(size), table, 7);
    return true;
}

bool PreviewBenchmarks::registerAll(const BenchFiles& files, FigureTable& table, int sizeMiB) {
    const std::int64_t size = std::int64_t{sizeMiB} << 20;
    const std::string sizeText = mib(size);
    const LargeFile large[] = {
        {"dicht16", 16, BenchFiles::Content::Dense, "dense"},
        {"dicht0", 0, BenchFiles::Content::Dense, "dense"},
        {"duenn16", 16, BenchFiles::Content::Sparse, "sparse"},
        {"duenn0", 0, BenchFiles::Content::Sparse, "sparse"},
    };
    for (const LargeFile& file : large) {
        const QString base = QString::fromLatin1(file.name);
        const bool rowBytes16 = file.rowBytes == 16;
        // One set of bytes serves RecordRows (.dov) and FlowingRows (.sty) through two names.
        const QString first =
            files.write(base + (rowBytes16 ? ".dov" : ".sty"), file.rowBytes, size, file.content);
        if (first.isEmpty() || (rowBytes16 && files.link(first, base + ".sty").isEmpty())) {
            return false;
        }
        const std::string baselineName = std::string("baseline/") + file.name;
        benchmark::RegisterBenchmark(baselineName.c_str(), baseline, files.path(first))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        QStringList names;
        if (rowBytes16) {
            names << base + ".dov";
        }
        names << base + ".sty";
        for (const QString& name : names) {
            const std::string previewName = "preview/" + name.toStdString();
            registerPreview(previewName, files, name, benchmark::kMillisecond);
            const bool flowing = name.endsWith(".sty");
            const std::string layout =
                flowing ? "FlowingRows .sty rowBytes " + std::to_string(file.rowBytes)
                        : std::string("RecordRows .dov");
            table.addTimeRatio("Preview " + sizeText + " " + file.label + ", " + layout +
                                   ", against reading it whole",
                               previewName, baselineName, 1.5);
        }
    }

    const QString typical =
        files.write("typisch.dov", 16, 16 + 200 * 16, BenchFiles::Content::Typical);
    if (typical.isEmpty()) {
        return false;
    }
    benchmark::RegisterBenchmark("baseline/typisch", baseline, files.path(typical))
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    registerPreview("preview/typisch.dov", files, typical, benchmark::kMicrosecond);
    table.addTimeRatio("Preview of a typical 200-record .dov, into the surface",
                       "preview/typisch.dov", "baseline/typisch", std::nullopt);

    // The preview's cost does not grow with the file: a huge one against a small one, read
    // and drawn the same way. Four times the large files' size: 1 GiB unless told otherwise.
    const std::int64_t hugeSize = 4 * size;
    const std::string hugeText = mib(hugeSize);
    const QString small = files.write("klein1k.dov", 16, 1024, BenchFiles::Content::Dense);
    const QString huge = files.write("riesig.dov", 16, hugeSize, BenchFiles::Content::Dense);
    const QString hole = files.write("loch.dov", 16, hugeSize, BenchFiles::Content::DenseThenHole);
    const QString zeros = files.write("nullen.dov", 16, size, BenchFiles::Content::DenseThenZeros);
    if (small.isEmpty() || huge.isEmpty() || hole.isEmpty() || zeros.isEmpty() ||
        files.link(small, "klein1k.sty").isEmpty() || files.link(huge, "riesig.sty").isEmpty()) {
        return false;
    }
    // Each against its baseline in turn, measured now, before the other benchmarks.
    const auto inTurn = [&](const std::string& measured, const QString& file,
                            const std::string& baselineName, auto&& baselineRun, double seconds) {
        InTurn::time(table, measured, PreviewRun(files, file), baselineName, baselineRun, seconds);
    };
    inTurn("inturn/riesig.dov", "riesig.dov", "inturn/klein1k.dov(riesig)",
           PreviewRun(files, "klein1k.dov"), 1.0);
    inTurn("inturn/riesig.sty", "riesig.sty", "inturn/klein1k.sty(riesig)",
           PreviewRun(files, "klein1k.sty"), 1.0);
    inTurn("inturn/loch.dov", "loch.dov", "inturn/klein1k.dov(loch)",
           PreviewRun(files, "klein1k.dov"), 1.0);
    const QString zerosPath = files.path(zeros);
    inTurn(
        "inturn/nullen.dov", zeros, "inturn/nullen-mapped",
        [zerosPath] { benchmark::DoNotOptimize(ReadBaseline::lastNonZeroByteMapped(zerosPath)); },
        3.0);
    // 64 Ki small extents of written zeros: the look from the end walks them all.
    const std::int64_t blocks = std::int64_t{64} << 10;
    const QString zeroBlocks =
        files.write("nullbloecke.dov", 16, blocks * BenchFiles::kZeroBlockStride,
                    BenchFiles::Content::ZeroBlocks);
    if (zeroBlocks.isEmpty()) {
        return false;
    }
    const QString zeroBlocksPath = files.path(zeroBlocks);
    inTurn(
        "inturn/nullbloecke.dov", zeroBlocks, "inturn/nullbloecke-gelesen",
        [zeroBlocksPath] {
            benchmark::DoNotOptimize(ReadBaseline::lastNonZeroByteInBlocks(
                zeroBlocksPath, BenchFiles::kZeroBlock, BenchFiles::kZeroBlockStride));
        },
        3.0);
    table.addTimeRatio("Preview " + mib(blocks * BenchFiles::kZeroBlockStride) +
                           " of 64 Ki written 4 KiB zero blocks with holes between, against "
                           "reading those blocks where they lie (in turn)",
                       "inturn/nullbloecke.dov", "inturn/nullbloecke-gelesen", 1.5);
    // What the huge file costs beyond the small one is one read of its last page and the
    // drawing of the rows the small one does not have.
    table.addTimeRatio(
        "Preview " + hugeText + " dense, RecordRows .dov, against the same of 1 KiB (in turn)",
        "inturn/riesig.dov", "inturn/klein1k.dov(riesig)", 1.3);
    table.addTimeRatio("Preview " + hugeText +
                           " dense, FlowingRows .sty rowBytes 16, against the same of 1 KiB "
                           "(in turn)",
                       "inturn/riesig.sty", "inturn/klein1k.sty(riesig)", 1.3);
    table.addTimeRatio("Preview " + hugeText + " whose data ends in a " + hugeText +
                           " hole, against 1 KiB dense (in turn)",
                       "inturn/loch.dov", "inturn/klein1k.dov(loch)", 2.0);
    table.addTimeRatio("Preview " + sizeText + " whose data ends in " + mib(size - (1 << 20)) +
                           " of written zeros, against mmap + scan of it (in turn)",
                       "inturn/nullen.dov", "inturn/nullen-mapped", 1.1);

    // Measured now, in processes of their own: they run before the benchmarks and are not
    // disturbed by them.
    addFreshProcessRows(files, "dicht16.dov", sizeText, table, 7);
    table.addMemory(
        "Peak memory, preview of a " + hugeText + " dense .dov against a 1 KiB one",
        PeakMemory::ofChild(kPreviewFlag + QFile::encodeName(files.path(huge)).toStdString()),
        PeakMemory::ofChild(kPreviewFlag + QFile::encodeName(files.path(small)).toStdString()),
        1024);
    return true;
}

int PreviewBenchmarks::previewOnce(const QString& path) {
    ImagePictureSurface ausgabe(WindowMeasures::pixels(WindowMeasures::kAusgabe), 1.0, QFont(),
                                Qt::white, Qt::black);
    ImagePictureSurface bild1(WindowMeasures::pixels(WindowMeasures::kBild1), 1.0, QFont(),
                              Qt::white, Qt::black);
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
