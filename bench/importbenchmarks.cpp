/*
 * Times the picture import at three levels: as a whole process beside ImageMagick, as a settings
 * update on an opened picture, and through the dialog's slider. registerAll puts the photo on
 * disk, registers the benchmarks and adds table rows that find their times by benchmark name, so a
 * name must be spelled alike in both places. The benchmark bodies run later and hold their paths
 * by value. addMemoryRow needs the photo registerAll wrote, and passes its path to a child process
 * whose work is importOnce.
 */
#include "importbenchmarks.h"

#include "benchfiles.h"
#include "figuretable.h"
#include "peakmemory.h"

#include "desktop/importdialog.h"
#include "imaging/dither.h"
#include "imaging/imageimport.h"
#include "imaging/textgraphicencoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <optional>

namespace {

const char* const kPhoto = "foto-24mp.jpg";

/// A photo-like picture: smooth light, a few hard edges, some grain, so that the JPEG is of
/// the size a camera's is.
QImage photo() {
    QImage image(ImportBenchmarks::kPhotoWidth, ImportBenchmarks::kPhotoHeight,
                 QImage::Format_RGB32);
    // The fixed seed gives the same grain, and so the same picture, on every run.
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The light stays within 0 and 1. Tiles of 900 × 700 pixels whose column and row
            // numbers add up to a multiple of three are darker, which makes the hard edges: pixel
            // (900, 1400) is in column 1, row 2 and so in a dark tile. Grain runs from -12 to 11,
            // so a level can fall below zero and needs the clamp.
            const double light = 0.5 + 0.5 * std::sin(x / 700.0) * std::cos(y / 500.0);
            const bool edge = ((x / 900) + (y / 700)) % 3 == 0;
            const int grain = int(random.bounded(24)) - 12;
            const int level = std::clamp(int(light * (edge ? 120 : 230)) + grain, 0, 255);
            line[x] = qRgb(level, std::clamp(level + 10, 0, 255), std::clamp(level - 10, 0, 255));
        }
    }
    return image;
}

// Empty when the program is not on the search path; the caller has to check.
QString tool(const char* name) {
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// Expected beside the benchmark's own executable. Its absence is not checked here and shows up as
// a failed start in runTool.
QString importTool() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/bb-img2tg");
}

/// The photo at `path` opened and scaled as `settings` ask; none where that fails.
std::optional<ImageImport> scaledPhoto(const QString& path, const ImportSettings& settings) {
    auto import = ImageImport::open(path);
    // update returns its error, so a true value means failure. The order matters: value() may only
    // be asked for once opening has succeeded.
    if (!import || import.value().update(settings)) {
        return std::nullopt;
    }
    return std::move(import).value();
}

// False when the program does not start, crashes, returns a nonzero code or is still running after
// 120 seconds. In that last case the QProcess destructor kills it.
bool runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

}  // namespace

bool ImportBenchmarks::registerAll(const BenchFiles& files, FigureTable& table) {
    const QString path = files.path(QLatin1String(kPhoto));
    // A photo already in the folder is reused, which saves drawing and compressing 24 million
    // pixels again.
    if (!QFile::exists(path) && !photo().save(path, "jpeg", 90)) {
        return false;
    }
    const QString ours = files.path(QStringLiteral("foto-import.sty"));
    const QString theirs = files.path(QStringLiteral("foto-convert.pbm"));

    // Both as the user runs them: a process that reads the JPEG and writes the file.
    benchmark::RegisterBenchmark(
        "import/24mp-jpeg-to-2040-sty",
        [=](benchmark::State& state) {
            // The old output is removed with the clock stopped, so each run creates its file anew
            // and the deletion is not counted. The work happens in a child process, which is why
            // this benchmark and the next go by real time: the CPU time of this process would miss
            // it.
            for (auto _ : state) {
                state.PauseTiming();
                QFile::remove(ours);
                state.ResumeTiming();
                if (!runTool(importTool(),
                             {QStringLiteral("-b"), QString::number(kDots), QStringLiteral("-r"),
                              QStringLiteral("floyd-steinberg"), path, ours})) {
                    state.SkipWithError("bb-img2tg failed");
                    return;
                }
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // Looked up once, at registration. Without the tool the benchmark still exists but ends in an
    // error, so the row is left without a baseline time.
    const QString convert = tool("convert");
    benchmark::RegisterBenchmark(
        "import/imagemagick-convert",
        [=](benchmark::State& state) {
            if (convert.isEmpty()) {
                state.SkipWithError("ImageMagick's convert is not installed");
                return;
            }
            for (auto _ : state) {
                // A geometry of "2040x" fixes the width only; the height follows from the
                // proportions, 4000 × 2040 / 6000 = 1360.
                if (!runTool(convert,
                             {path, QStringLiteral("-resize"), QStringLiteral("%1x").arg(kDots),
                              QStringLiteral("-colorspace"), QStringLiteral("Gray"),
                              QStringLiteral("-dither"), QStringLiteral("FloydSteinberg"),
                              QStringLiteral("-monochrome"), theirs})) {
                    state.SkipWithError("convert failed");
                    return;
                }
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    table.addTimeRatio(
        "Import, 24-megapixel JPEG into a 2040-dot .sty (Floyd-Steinberg) "
        "against ImageMagick's convert to PBM",
        "import/24mp-jpeg-to-2040-sty", "import/imagemagick-convert", 1.0);

    // The dialog after the threshold moved: the scaled picture is kept, only the dots change.
    benchmark::RegisterBenchmark("import/update-after-threshold", [=](benchmark::State& state) {
        ImportSettings settings;
        settings.width = kDots;
        // Opening and scaling happen before the loop and are not timed.
        auto import = scaledPhoto(path, settings);
        if (!import) {
            state.SkipWithError("the photo could not be imported");
            return;
        }
        int threshold = 100;
        for (auto _ : state) {
            settings.threshold = threshold;
            // Alternating between 100 and 140 makes every update a real change; a repeated value
            // could be answered without any work.
            threshold = threshold == 100 ? 140 : 100;
            const auto error = import.value().update(settings);
            benchmark::DoNotOptimize(import.value().dots().dots.data());
            if (error) {
                state.SkipWithError("update failed");
                return;
            }
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("import/dithering-alone", [=](benchmark::State& state) {
        ImportSettings settings;
        settings.width = kDots;
        auto import = scaledPhoto(path, settings);
        if (!import) {
            state.SkipWithError("the photo could not be imported");
            return;
        }
        // The grey picture is fetched once, outside the timing, so the loop holds nothing but the
        // dithering. This is the baseline of two rows, the update's and the dialog's.
        const GreyImage grey = import.value().grey();
        int threshold = 100;
        for (auto _ : state) {
            threshold = threshold == 100 ? 140 : 100;
            DotImage dots = Dither::apply(grey, Dithering::FloydSteinberg, threshold, false);
            benchmark::DoNotOptimize(dots.dots.data());
        }
    })->Unit(benchmark::kMillisecond);
    // The ratio leaves a fifth for everything besides the dithering: if that takes 50 ms, the
    // update may take 60 ms.
    table.addTimeRatio(
        "Import, update after a threshold change against the dithering "
        "alone on the scaled picture",
        "import/update-after-threshold", "import/dithering-alone", 1.2);

    // The same through the dialog's slider: the dots and both previews drawn anew.
    benchmark::RegisterBenchmark("import/dialog-after-threshold", [=](benchmark::State& state) {
        // The photo is opened but not scaled here, since the dialog gets its width from its own
        // spin box.
        auto import = ImageImport::open(path);
        if (!import) {
            state.SkipWithError("the photo could not be imported");
            return;
        }
        ImportDialog dialog(std::move(import).value(), QString(), {});
        // Both widgets are found by type alone, so this relies on the first slider being the
        // threshold's and the first spin box being the width's. Another one placed before them in
        // the dialog would be driven instead.
        auto* slider = dialog.findChild<QSlider*>();
        dialog.findChild<QSpinBox*>()->setValue(kDots);
        int threshold = 100;
        for (auto _ : state) {
            threshold = threshold == 100 ? 140 : 100;
            // A slider signals a change only when its value differs from the last, so the
            // threshold has to alternate for the dialog to do any work.
            slider->setValue(threshold);
            benchmark::DoNotOptimize(dialog.screenImage().constBits());
        }
    })->Unit(benchmark::kMillisecond);
    table.addTimeRatio(
        "Import dialog, update after the threshold slider moved (dots and both "
        "previews) against the dithering alone on the scaled picture",
        "import/dialog-after-threshold", "import/dithering-alone", 1.2);
    return true;
}

void ImportBenchmarks::addMemoryRow(const BenchFiles& files, FigureTable& table) {
    const QString path = files.path(QLatin1String(kPhoto));
    // Four bytes per pixel: 6000 × 4000 × 4 / 1024 = 93750 KiB, which puts the bound at 187500
    // KiB.
    const long decodedKiB = long{kPhotoWidth} * kPhotoHeight * 4 / 1024;
    // The path joins the flag as encoded file name bytes, the form in which a process receives its
    // arguments.
    table.addMemoryBound(
        "Peak memory, import of the 24-megapixel JPEG against its decoded size (bound 2x)",
        PeakMemory::ofChild(kImportFlag + QFile::encodeName(path).toStdString()), decodedKiB,
        2 * decodedKiB);
}

int ImportBenchmarks::importOnce(const QString& path) {
    auto import = ImageImport::open(path);
    ImportSettings settings;
    settings.width = kDots;
    if (!import || import.value().update(settings)) {
        std::cerr << "the photo could not be imported\n";
        return 1;
    }
    // A leftover from an earlier run is removed first, and the new file goes again once saved.
    // Only the result of saving decides the exit code, not that of the removal.
    const QString out = path + QStringLiteral(".peak.sty");
    QFile::remove(out);
    const auto saved = import.value().save(out);
    QFile::remove(out);
    return saved ? 0 : 1;
}
