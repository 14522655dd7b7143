#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <span>
#include <utility>
#include <vector>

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

/// The controls a table describes, made on a window walking the table once, and handed back by
/// their names.
class ControlTable {
public:
    /// Makes each row's control as a child of `window`, named after the row.
    ControlTable(std::span<const ControlSpec> rows, QWidget* window);

    /// The control of the row named `name`, as the kind the row makes. A name the table does
    /// not hold, or another kind, is a fault of the program's own tables: it stops there.
    template <typename T>
    T* control(const char* name) const {
        T* made = qobject_cast<T*>(find(name));
        if (made == nullptr) {
            qFatal("The control table has no %s of that kind", name);
        }
        return made;
    }

private:
    QWidget* find(const char* name) const;

    std::vector<std::pair<const char*, QWidget*>> made_;
};
