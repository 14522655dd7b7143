#pragma once

#include <QImage>

#include <gtest/gtest.h>

/// Comparing rendered pages (8-bit grey) by their ink rather than pixel for pixel, so that the
/// grey of an antialiased edge drawn at another resolution does not count as a difference.
namespace PageInk {

/// Pixels darker than 160.
int darkPixels(const QImage& image);
/// The share of `a`'s ink (grey below half) that has no ink of `b` within a pixel: a letter or
/// a mark that one page has and the other lacks.
double unmatchedInk(const QImage& a, const QImage& b);
/// Both pages carry the same ink, each within a pixel of the other's (all but 1 %).
testing::AssertionResult samePicture(const QImage& a, const QImage& b);

}  // namespace PageInk
