#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>

/// Short ways for test tables to spell bytes, characters and expected message words.
namespace testtexts {

QByteArray bytes(std::initializer_list<std::uint8_t> values);
/// Characters by their UTF-16 codes, control characters included.
QString text(std::initializer_list<char16_t> characters);
/// UTF-8 words a message must hold.
QStringList words(std::initializer_list<const char*> list);
/// Command-line arguments written as Latin-1.
QStringList latin1(std::initializer_list<const char*> arguments);
/// Fails the test for every one of `words` that `text` does not hold.
void expectWords(const QString& text, const QStringList& words);

/// The info line of a header: orientation, blank, title, three blanks, stamp.
QString infoLine(const QString& orientation, const QString& title,
                 const QString& stamp = QStringLiteral("12.07.98."));
/// The info line of a header made of zero bytes: NUL characters and the stamp 00.00.00.
QString zeroInfoLine();

}  // namespace testtexts
