#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

class QWidget;

/// One row of a window's control table, in the terms the window's design uses: the control's
/// name and kind, its place and size in twips relative to the client area, its caption or text
/// at start, its look, and whether it shows at start.
struct ControlSpec {
    enum class Kind { Label, Button, TextBox, ComboBox };
    /// How a label or text box lays out its text.
    enum class Look {
        Plain,
        /// A single border.
        Border,
        /// A single border, the text centred.
        BorderCentred,
        /// No border, the text centred.
        Centred,
    };

    const char* name;
    Kind kind;
    /// Left, top, width and height.
    QRect twips;
    bool shownAtStart;
    Look look;
    std::optional<QColor> backColour;
    /// The design font's size in points; empty for the window's own font.
    std::optional<double> fontPoints;
    /// A combo box's list at start.
    QStringList items;
    /// A label's or button's caption, a text box's text, a combo box's text at start.
    QString text;
};

/// Makes the controls a table describes on a window, walking the table once.
namespace ControlTable {

/// Twips, 15 to a logical pixel, as the window's design measures.
QRect fromTwips(QRect twips);

/// Makes each row's control as a child of `window`, named after the row, and returns them in
/// the order of the rows.
QList<QWidget*> make(std::span<const ControlSpec> rows, QWidget* window);

}  // namespace ControlTable
