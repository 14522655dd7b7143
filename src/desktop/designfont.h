#pragma once

#include <QFont>

/// The window's font: "MS Sans Serif" at `points`, bold, or where that family is missing the
/// system's sans-serif family at the same size and weight. The controls, the picture boxes, the
/// thumbnail and the PNG tool write in it.
QFont designFont(double points);
