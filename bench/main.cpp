// The benchmark binary: runs the figures' benchmarks and prints one table of figures, baselines
// and ratios. Google Benchmark's own flags (--benchmark_filter, --benchmark_repetitions, …) are
// passed on; BB_BENCH_SIZE_MIB makes the large files smaller for a quick look; BB_BENCH_ONLY=poster
// runs the poster's rows alone, BB_BENCH_ONLY=printbound the print's memory bound rows,
// BB_BENCH_ONLY=start the start rows (program, bare program, large folders, holding Down) alone,
// and BB_BENCH_ONLY=google leaves out the rows that are no Google Benchmark rows (the processes of
// their own: memory, start-up), so that --benchmark_filter runs just the rows it names.

#include "benchfiles.h"
#include "figuretable.h"
#include "importbenchmarks.h"
#include "peakmemory.h"
#include "posterbenchmarks.h"
#include "previewbenchmarks.h"
#include "previewdialogbenchmark.h"
#include "printbenchmarks.h"
#include "startupbenchmark.h"
#include "thumbnailbenchmark.h"
#include "wholepicturebenchmarks.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Gives the text behind `flag` in the first argument that starts with it, as a pointer into argv,
// or null where none does. The match is on the start alone, so one flag can carry another:
// "--bb-peak-rss=--bb-poster-once=sheet:a.pdf:b.sty" answers to kMeasureFlag and yields
// "--bb-poster-once=sheet:a.pdf:b.sty", but does not answer to the poster's flag. A flag with
// nothing behind it gives an empty string, not null, and so still counts as given.
const char* flagValue(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
            return argv[i] + std::strlen(flag);
        }
    }
    return nullptr;
}

int largeFileMiB() {
    const char* text = std::getenv("BB_BENCH_SIZE_MIB");
    // atoi gives 0 for text that does not start with a number, so an unset variable, "abc", "0"
    // and "-5" all end in 256, while "64" gives 64.
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : 256;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before any application object is made: this process just starts the work as its own
    // child and reports that child's memory.
    if (const char* path = flagValue(argc, argv, PeakMemory::kMeasureFlag)) {
        return PeakMemory::measureChild(path);
    }
    if (const char* which = flagValue(argc, argv, StartupBenchmark::kFlag)) {
        int qtArgc = 1;
        return StartupBenchmark::showOnce(which, qtArgc, argv);
    }
    // Which of the two flags matched tells the child whether to pause before its previews.
    // firstPreviewOnce makes its own QApplication, and a process can hold one application object
    // at a time, so this has to branch off before the one below is made.
    for (const bool paused : {false, true}) {
        if (const char* path = flagValue(argc, argv,
                                         paused ? PreviewBenchmarks::kFirstPreviewPausedFlag
                                                : PreviewBenchmarks::kFirstPreviewFlag)) {
            int qtArgc = 1;
            return PreviewBenchmarks::firstPreviewOnce(QFile::decodeName(QByteArray(path)), paused,
                                                       qtArgc, argv);
        }
    }
    // Qt picks its platform plugin while the application object is constructed, so the default has
    // to be in the environment before that. A platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (const char* path = flagValue(argc, argv, ImportBenchmarks::kImportFlag)) {
        // As the command line imports: a Qt GUI application, no widgets.
        int qtArgc = 1;
        QGuiApplication app(qtArgc, argv);
        return ImportBenchmarks::importOnce(QFile::decodeName(QByteArray(path)));
    }
    // QApplication keeps a reference to the count, so qtArgc has to live as long as app. A count
    // of 1 shows Qt the program name alone and leaves the other flags in argv for Google
    // Benchmark.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // The bodies from here on run under the QApplication above. Each returns before the benchmark
    // files and the table are made, so these do not count in a child's peak memory.
    if (const char* path = flagValue(argc, argv, PreviewBenchmarks::kPreviewFlag)) {
        return PreviewBenchmarks::previewOnce(QString::fromLocal8Bit(path));
    }
    if (const char* path = flagValue(argc, argv, WholePictureBenchmarks::kViewFlag)) {
        return WholePictureBenchmarks::viewOnce(path);
    }
    if (const char* value = flagValue(argc, argv, PrintBenchmarks::kPrintFlag)) {
        return PrintBenchmarks::printOnceFromFlag(QString::fromLocal8Bit(value));
    }
    if (const char* value = flagValue(argc, argv, PosterBenchmarks::kPrintFlag)) {
        return PosterBenchmarks::printOnceFromFlag(QString::fromLocal8Bit(value));
    }

    BenchFiles files;
    FigureTable table;
    // The start rows take no benchmark files. As at the other ends of main, what print returns
    // decides the exit code: 0 for true, 1 for false.
    if (qEnvironmentVariable("BB_BENCH_ONLY") == u"start") {
        StartupBenchmark::addRows(table, 21);
        return table.print(std::cout) ? 0 : 1;
    }
    if (qEnvironmentVariable("BB_BENCH_ONLY") == u"firstpreview") {
        const bool written = PreviewBenchmarks::addFirstPreviewRow(files, table, largeFileMiB());
        // Where the file could not be written, && stops before print: no table comes out and the
        // exit code is 1.
        return written && table.print(std::cout) ? 0 : 1;
    }
    if (qEnvironmentVariable("BB_BENCH_ONLY") == u"printbound") {
        PrintBenchmarks::addBoundRows(files, table);
        return table.print(std::cout) ? 0 : 1;
    }
    const bool posterAlone = PosterBenchmarks::alone();
    // An invalid folder is found before anything is written into it.
    // PreviewBenchmarks::registerAll does more than register: it measures its in-turn and
    // fresh-process rows at once, ahead of the Google Benchmark run. The registrations below have
    // to come before RunSpecifiedBenchmarks, which runs what it finds registered.
    if (!files.isValid() ||
        (!posterAlone && !PreviewBenchmarks::registerAll(files, table, largeFileMiB()))) {
        std::cerr << "The benchmark files could not be written.\n";
        return 1;
    }
    if (!posterAlone && !PrintBenchmarks::registerAll(files, table)) {
        std::cerr << "The print benchmark files could not be written.\n";
        return 1;
    }
    if (!PosterBenchmarks::registerAll(files, table)) {
        std::cerr << "The poster's benchmark file could not be written.\n";
        return 1;
    }
    if (!posterAlone && !WholePictureBenchmarks::registerAll(files, table)) {
        std::cerr << "The whole picture's benchmark files could not be written.\n";
        return 1;
    }
    if (!posterAlone && !PreviewDialogBenchmark::registerAll(files, table)) {
        std::cerr << "The print preview's benchmark file could not be written.\n";
        return 1;
    }
    if (!posterAlone && !ImportBenchmarks::registerAll(files, table)) {
        std::cerr << "The import's benchmark photo could not be written.\n";
        return 1;
    }
    if (!ThumbnailBenchmark::registerAll(files, table)) {
        std::cerr << "The thumbnail's benchmark picture could not be written.\n";
        return 1;
    }

    // Defaults first, so that flags given on the command line win.
    std::vector<char*> args = {argv[0]};
    // The three defaults are named strings because args holds bare pointers into them, which have
    // to stay valid while the flags are parsed.
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    std::string minTime = "--benchmark_min_time=0.2";
    args.push_back(repetitions.data());
    args.push_back(aggregates.data());
    args.push_back(minTime.data());
    for (int i = 1; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    int benchArgc = static_cast<int>(args.size());
    // Initialize takes the flags it knows out of args and lowers benchArgc to match. Whatever is
    // left besides the program name is reported as unrecognized and ends the run before a
    // benchmark starts.
    benchmark::Initialize(&benchArgc, args.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, args.data())) {
        return 1;
    }
    // The table is handed over as the reporter, so the results of the runs go to it, to be set
    // against the baselines when it prints.
    benchmark::RunSpecifiedBenchmarks(&table);
    if (qEnvironmentVariable("BB_BENCH_ONLY") == u"google") {
        const bool allMet = table.print(std::cout);
        benchmark::Shutdown();
        return allMet ? 0 : 1;
    }

    if (posterAlone) {
        PosterBenchmarks::addMemoryRow(files, table);
        const bool met = table.print(std::cout);
        benchmark::Shutdown();
        return met ? 0 : 1;
    }
    const QString small = files.write("klein.dov", 16, 1024, BenchFiles::Content::Dense);
    const QString huge =
        files.write("gross.dov", 16, std::int64_t{1} << 30, BenchFiles::Content::Sparse);
    // Turns a file that could not be written (an empty name) into a missing figure, instead of
    // starting a child on the bare folder. Otherwise ofChild runs one preview in a fresh process.
    const auto peakOfPreview = [&](const QString& name) -> std::optional<long> {
        if (name.isEmpty()) {
            return std::nullopt;
        }
        return PeakMemory::ofChild(PreviewBenchmarks::kPreviewFlag +
                                   QFile::encodeName(files.path(name)).toStdString());
    };
    const auto smallKiB = peakOfPreview(small);
    const auto hugeKiB = peakOfPreview(huge);
    // The figures are in KiB, as ofChild gives them, so the last argument, 8 * 1024, stands for 8
    // MiB.
    table.addMemory("Peak memory, preview of a 1 GiB sparse .dov against a 1 KiB one", hugeKiB,
                    smallKiB, 8 * 1024);
    // These rows come after the registrations because they may use the files written there: the
    // poster's memory row prints the picture that its registerAll wrote.
    PrintBenchmarks::addMemoryRows(files, table);
    PrintBenchmarks::addBoundRows(files, table);
    PosterBenchmarks::addMemoryRow(files, table);
    WholePictureBenchmarks::addMemoryRows(files, table);
    ImportBenchmarks::addMemoryRow(files, table);
    StartupBenchmark::addRows(table, 21);

    const bool allMet = table.print(std::cout);
    benchmark::Shutdown();
    return allMet ? 0 : 1;
}
