#pragma once

#include <QString>

#include <cstdint>
#include <set>
#include <utility>

/// The dots of a whole picture as the preview's plain walk draws them, one square dot per bit.
namespace ReferenceDots {

using Dot = std::pair<std::int64_t, std::int64_t>;

/// The dots the preview's plain walk draws for the file at `path`, as (x, y) of the whole
/// picture: a dot at row offset o and position p of the preview is dot (p − 135) / 15 of row
/// (o − 40) / 20 (a rowBytes of 0 starts its one row at 60), shown upright at (dot, row) and
/// turned at (row, rowDots − 1 − dot).
std::set<Dot> of(const QString& path, const QString& name, std::int64_t rowDots);

}  // namespace ReferenceDots
