/*
 * Turns what the reference walk draws back into plain picture coordinates. The file's records go
 * through a ReferenceWalk onto a recording surface; then each recorded position has its offsets
 * undone and joins a set, so that drawing order and repeats do not matter.
 */
#include "support/referencedots.h"

#include "format/headerrecord.h"
#include "format/readloop.h"
#include "format/textgraphicfile.h"
#include "oracle/referencewalk.h"
#include "support/recordingpicturesurface.h"

#include <gtest/gtest.h>

#include <QFile>

namespace ReferenceDots {

std::set<Dot> of(const QString& path, const QString& name, std::int64_t rowDots) {
    TextGraphicFile file;
    EXPECT_TRUE(file.open(QFile::encodeName(path)));
    const HeaderRecord header = HeaderRecord::fromRecord(file.get(1));
    // `name` only picks the layout, by its ending in lower case; the records come from `path`.
    const bool flowing = name.endsWith(u"sty") || name.endsWith(u"kif");
    RecordingPictureSurface surface;
    std::int64_t lastInkBit = 0;
    ReferenceWalk walk(flowing, header.rowBytes, header.orientation, surface, lastInkBit);
    ReadLoop::run(file, [&walk](std::int64_t recordNo, const GraphicRecord& record) {
        walk.visit(recordNo, record);
    });
    const std::int64_t firstRowOffset = flowing && header.rowBytes == 0 ? 60 : 40;
    const std::int64_t baseline = flowing ? 2700 : 2200;
    std::set<Dot> dots;
    for (const auto& [x, y] : surface.dots()) {
        std::int64_t rowOffset = 0;
        std::int64_t pos = 0;
        if (header.isUpright()) {
            // An upright dot at (480, 190) has row offset 40 and position 180: row 0, dot (180 -
            // 135) / 15 = 3. At y 197 the remainder is 7, and the dot is skipped.
            if ((y - 150) % 20 != 0) {
                continue;  // the second dot, 7 twips below
            }
            rowOffset = y - 150;
            pos = x - 300;
        } else {
            if ((x - 400) % 20 != 0) {
                continue;
            }
            rowOffset = x - 400;
            // Turned pictures count positions upwards from the baseline: with baseline 2200, y
            // 2065 gives position 135 and dot 0, which for 128 dots a row goes in at height 127.
            pos = baseline - y;
        }
        const std::int64_t row = (rowOffset - firstRowOffset) / 20;
        const std::int64_t dot = (pos - 135) / 15;
        dots.insert(header.isUpright() ? Dot{dot, row} : Dot{row, rowDots - 1 - dot});
    }
    return dots;
}

}  // namespace ReferenceDots
