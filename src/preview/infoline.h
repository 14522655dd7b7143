#pragma once

#include <QStringList>

struct HeaderRecord;
class PictureSurface;

/// The one-line summary of a header: orientation, a blank, the title, three blanks, and the
/// three stamp bytes as two digits and a full stop each. Control characters (bytes 0 to 31) of
/// the orientation and the title show as blanks.
namespace InfoLine {

/// The items in printing order; each is printed directly after the one before.
QStringList items(const HeaderRecord& header);
/// Clears the surface, prints the items and ends the line.
void draw(PictureSurface& surface, const HeaderRecord& header);

}  // namespace InfoLine
