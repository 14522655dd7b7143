#pragma once

#include <QByteArray>

#include <set>
#include <utility>

/// Small pictures the window's tests open, and the pixels of Ausgabe they ink.
namespace windowpictures {

using Pixel = std::pair<int, int>;

/// Byte 0x81 in the first data record, upright ("H") or turned ("V").
QByteArray uprightFile();
QByteArray turnedFile();
/// Dots spread over the whole surface, so that a scaled copy has ink in many places.
QByteArray spreadFile();

/// Byte 0x81 in the first data record, byte column 1: pos 135 and 240, rows at 190 and 197
/// twips, 15 twips to a pixel.
extern const std::set<Pixel> kUprightPixels;
/// Turned: x 447 and 440 both fall in pixel 29; y = 2200 - pos gives 2065 and 1960.
extern const std::set<Pixel> kTurnedPixels;

}  // namespace windowpictures
