#include "previewbenchmarks.h"

#include "benchfiles.h"
#include "desktop/imagepicturesurface.h"
#include "figuretable.h"
#include "messages/previewmessages.h"
#include "preview/preview.h"
#include "readbaseline.h"

#include <benchmark/benchmark.h>

#include <string>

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
    const std::int64_t last = ReadBaseline::lastNonZeroByte(folder + '/' + name);
    const std::int64_t expectedInkBit = last >= 16 ? 8 * (last - 16) : 0;
    for (auto _ : state) {
        const PreviewResult result = Preview::run({folder, name, {}, {}}, 0, ausgabe, bild1);
        if (result.problem) {
            const QString message =
                PreviewMessages::message(*result.problem, result.picture.selectedPath);
            state.SkipWithError(message.toStdString().c_str());
            break;
        }
        if (result.lastInkBit != expectedInkBit) {
            state.SkipWithError("lastInkBit differs from the last nonzero byte");
            break;
        }
        benchmark::DoNotOptimize(result.imageExtent);
        benchmark::ClobberMemory();
    }
}

struct LargeFile {
    const char* name;
    std::uint8_t rowBytes;
    BenchFiles::Content content;
    const char* label;
};

}  // namespace

bool PreviewBenchmarks::registerAll(const BenchFiles& files, FigureTable& table, int sizeMiB) {
    const std::int64_t size = std::int64_t{sizeMiB} << 20;
    const std::string sizeText = std::to_string(sizeMiB) + " MiB";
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
            benchmark::RegisterBenchmark(previewName.c_str(), preview, files.folder(), name)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            const bool flowing = name.endsWith(".sty");
            const std::string layout =
                flowing ? "FlowingRows .sty rowBytes " + std::to_string(file.rowBytes)
                        : std::string("RecordRows .dov");
            table.addTimeRatio("Preview " + sizeText + " " + file.label + ", " + layout,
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
    benchmark::RegisterBenchmark("preview/typisch.dov", preview, files.folder(), typical)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    table.addTimeRatio("Preview of a typical 200-record .dov, into the surface",
                       "preview/typisch.dov", "baseline/typisch", std::nullopt);
    return true;
}
