#include "desktop/controltable.h"

#include "desktop/designfont.h"
#include "preview/windowmeasures.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace {

// A label paints its back colour itself.
void setBackColour(QLabel* label, QColor colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

// Styles tint or shade a button's palette colour; a style sheet shows it as it is.
void setBackColour(QPushButton* button, QColor colour) {
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: black; text-align: center;"
                       " border: 1px solid #404040; border-radius: 2px; }"
                       "QPushButton:focus { border: 2px solid black; }"
                       "QPushButton:pressed { background-color: %2; }")
            .arg(colour.name(), colour.darker(125).name()));
}

bool centred(ControlSpec::Look look) {
    return look == ControlSpec::Look::BorderCentred || look == ControlSpec::Look::Centred;
}

bool bordered(ControlSpec::Look look) {
    return look == ControlSpec::Look::Border || look == ControlSpec::Look::BorderCentred;
}

QWidget* makeOne(const ControlSpec& row, QWidget* window) {
    switch (row.kind) {
        case ControlSpec::Kind::Label: {
            auto* label = new QLabel(row.text, window);
            label->setFrameShape(bordered(row.look) ? QFrame::Box : QFrame::NoFrame);
            label->setFocusPolicy(Qt::NoFocus);
            if (centred(row.look))
                label->setAlignment(Qt::AlignCenter);
            if (row.backColour)
                setBackColour(label, *row.backColour);
            return label;
        }
        case ControlSpec::Kind::Button: {
            auto* button = new QPushButton(row.text, window);
            if (row.backColour)
                setBackColour(button, *row.backColour);
            return button;
        }
        case ControlSpec::Kind::TextBox: {
            auto* text = new QLineEdit(row.text, window);
            text->setFrame(row.look != ControlSpec::Look::Centred);
            if (centred(row.look))
                text->setAlignment(Qt::AlignCenter);
            return text;
        }
        case ControlSpec::Kind::ComboBox: {
            auto* combo = new QComboBox(window);
            combo->setEditable(true);
            // Typing a text picks it for the print; it never joins the list.
            combo->setInsertPolicy(QComboBox::NoInsert);
            // The text stays exactly as typed: Qt's completion would turn "Fett" into the
            // list's "fett", a style the print reads differently. Without a completer the
            // combo box also matches its list case-sensitively when Return is pressed.
            combo->setCompleter(nullptr);
            combo->addItems(row.items);
            const int shown = combo->findText(row.text);
            if (shown >= 0)
                combo->setCurrentIndex(shown);
            else
                combo->setEditText(row.text);
            return combo;
        }
    }
    return nullptr;
}

}  // namespace

ControlTable::ControlTable(std::span<const ControlSpec> rows, QWidget* window) {
    for (const ControlSpec& row : rows) {
        QWidget* control = makeOne(row, window);
        control->setObjectName(QLatin1String(row.name));
        control->setGeometry(WindowMeasures::fromTwips(row.twips));
        if (row.fontPoints)
            control->setFont(designFont(*row.fontPoints));
        if (!row.shownAtStart)
            control->setVisible(false);
        made_.emplace_back(row.name, control);
    }
}

QWidget* ControlTable::find(const char* name) const {
    for (const auto& [rowName, control] : made_) {
        if (std::strcmp(rowName, name) == 0) {
            return control;
        }
    }
    return nullptr;
}
