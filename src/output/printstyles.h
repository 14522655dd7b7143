#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QFontMetricsF;
class QRawFont;
class QPaintDevice;

/// The fonts of a print: the installed families a font name is resolved against, the font set
/// now, and the styles of the document (each distinct font it uses) with their metrics and the
/// texts measured in them.
///
/// Print is called once per grid cell, and most cells repeat the same few letters: a text is
/// measured once per style, and a one-letter text is found without hashing.
class PrintStyles {
public:
    /// Marks a measured text that the document has not kept yet.
    static constexpr std::uint32_t kNotKept = 0xFFFFFFFF;

    /// What a text costs to place in one style.
    struct Measured {
        double advance;
        bool drawsNothing;
        /// The glyphs the page is given for it: a glyph of a bold that the system makes up
        /// from an upright face is drawn twice (see drawsTwice).
        std::uint32_t drawn;
        /// The document's index of the text, kNotKept until the document keeps it.
        std::uint32_t kept;
    };

    /// The default family at 12 points, upright and regular.
    PrintStyles();
    ~PrintStyles();

    /// The installed families read again from the font database, sorted and each once.
    const QStringList& refreshFamilies();
    /// The installed families as last read, read now if they never were.
    const QStringList& families();

    /// The font of that name as PrinterFonts::resolve finds it.
    void setName(const QString& name);
    /// The family that letters in the font `name`, bold and italic as given, are really drawn
    /// with once the system has substituted what it lacks: what a print preview shows as the
    /// printing font. The font set now stays.
    QString printingFamily(const QString& name, bool bold, bool italic);
    /// Sizes that cannot be drawn are drawn at the nearest size that can.
    void setPoints(double points);
    void setItalic(bool italic);
    void setBold(bool bold);

    /// The style of the font set now; its metrics are taken on `device` when it first appears.
    int current(const QPaintDevice& device) { return current_ >= 0 ? current_ : add(device); }
    const QFont& font(int style) const { return styles_[style].font; }
    double ascent(int style) const { return styles_[style].ascent; }
    double height(int style) const { return styles_[style].height; }

    /// `text` measured in `style`, measuring it the first time.
    Measured& measure(int style, const QString& text) {
        Style& found = styles_[style];
        if (text.size() == 1) {
            const char16_t letter = text.front().unicode();
            const LetterSlot& slot = found.letters[letter & 0xFF];
            if (slot.index != kNotKept && slot.letter == letter)
                return found.measured[slot.index];
        }
        return measureAnew(found, text);
    }

    /// Forgets the styles and what was measured in them; the font set now stays.
    void clear();

    /// Whether glyphs of `font` are drawn twice, a little apart: a bold asked of a family
    /// without a bold face is made up that way, on the page and in a PDF alike.
    static bool drawsTwice(const QRawFont& font);
    /// The family of the first font measured since clear() whose glyphs are drawn twice.
    const std::optional<QString>& drawnTwice() const { return drawnTwice_; }

private:
    /// A one-letter text's place in Style::measured, found by the letter's low byte.
    struct LetterSlot {
        char16_t letter = 0;
        std::uint32_t index = kNotKept;
    };
    struct Style {
        QFont font;
        std::unique_ptr<QFontMetricsF> metrics;
        double ascent = 0;
        double height = 0;
        std::vector<Measured> measured;
        QHash<QString, std::uint32_t> measuredIndex;
        std::array<LetterSlot, 256> letters;
    };

    /// The style of font_, found among the styles or made for `device`.
    int add(const QPaintDevice& device);
    Measured& measureAnew(Style& style, const QString& text);
    void changed() { current_ = -1; }

    QStringList families_;
    /// Takes the default family unless a name was set.
    void takeDefaultFamily();

    QFont font_;
    /// Whether font_ has its family yet: the default one is looked up when first needed.
    bool familyChosen_ = false;
    std::vector<Style> styles_;
    std::optional<QString> drawnTwice_;
    /// The style of font_, or -1 when font_ changed since it was looked up.
    int current_ = -1;
};
