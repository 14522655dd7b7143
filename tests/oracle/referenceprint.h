#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

/// A print worked out the plain way, from the file's bytes and the panel's values alone, by the
/// grid rules: what a print of either kind must place where, on a printer whose line is
/// `unitsPerPoint` user units a point whatever the scale. The fuzz target and the tests compare
/// the print with it.
class ReferencePrint {
public:
    /// What the print is asked for.
    struct Request {
        /// The whole file, header included.
        QByteArray file;
        /// The kind tag lays the data out as one stream ("sty" and "kif").
        bool flowing = false;
        bool fourPostcards = false;
        /// The preview's row estimate, 0 where there is none.
        std::int64_t imageExtent = 0;
        QString rawText;
        QString sizeText;
        QString style;
        bool cutMarks = false;
    };
    /// A text that shows (not only blanks), where its top-left corner stands, in which size.
    struct Placed {
        double x = 0;
        double y = 0;
        QString text;
        double size = 0;
    };
    /// The user coordinates of the printable area.
    struct Sheet {
        double x1 = 0;
        double y1 = 0;
        double x2 = 0;
        double y2 = 0;
    };

    ReferencePrint(const Request& request, double unitsPerPoint);

    /// The size text reads as a number above 0 and not above the largest size; where it does
    /// not, nothing of the rest counts.
    bool sizeFits = false;
    double size = 0;
    bool italic = false;
    bool bold = false;
    /// E: the page's width in cells.
    std::int64_t pageExtent = 0;
    Sheet sheet;
    /// The cells' and the captions' texts that show, in the order they are printed.
    std::vector<Placed> visible;
    /// How many texts show nothing (blanks, empty letters).
    std::int64_t invisible = 0;
    int cutMarks = 0;

private:
    void place(double x, double y, const QString& text, double size);
};
