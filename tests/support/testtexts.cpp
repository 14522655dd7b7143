/*
 * Turns the literals of a test table into Qt byte arrays, strings and lists, builds expected info
 * lines, and checks a text for words it must hold.
 */
#include "support/testtexts.h"

#include <gtest/gtest.h>

namespace testtexts {

QByteArray bytes(std::initializer_list<std::uint8_t> values) {
    QByteArray result;
    for (const std::uint8_t v : values) {
        result.append(static_cast<char>(v));
    }
    return result;
}

QString text(std::initializer_list<char16_t> characters) {
    QString result;
    for (const char16_t c : characters) {
        // One UTF-16 unit is appended at a time, so a zero stays in the string instead of ending
        // it.
        result.append(QChar(c));
    }
    return result;
}

QStringList words(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* w : list) {
        result << QString::fromUtf8(w);
    }
    return result;
}

QString infoLine(const QString& orientation, const QString& title, const QString& stamp) {
    // "H" and "BILD" with the stamp 12.07.98. give "H BILD   12.07.98.".
    return orientation + QLatin1Char(' ') + title + QStringLiteral("   ") + stamp;
}

QString zeroInfoLine() {
    // The zeros of orientation and title are control characters, shown as blanks.
    return infoLine(QStringLiteral(" "), QString(8, QLatin1Char(' ')), QStringLiteral("00.00.00."));
}

QStringList latin1(std::initializer_list<const char*> arguments) {
    QStringList list;
    for (const char* argument : arguments) {
        // Each byte becomes one character, unlike in words(), which decodes UTF-8.
        list << QString::fromLatin1(argument);
    }
    return list;
}

void expectWords(const QString& text, const QStringList& words) {
    for (const QString& word : words) {
        // EXPECT rather than ASSERT, so one run reports all the missing words.
        EXPECT_TRUE(text.contains(word))
            << "\"" << word.toStdString() << "\" missing in \"" << text.toStdString() << "\"";
    }
}

}  // namespace testtexts
