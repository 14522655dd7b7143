#include "support/testtexts.h"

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
    return orientation + QLatin1Char(' ') + title + QStringLiteral("   ") + stamp;
}

QString zeroInfoLine() {
    // The zeros of orientation and title are control characters, shown as blanks.
    return infoLine(QStringLiteral(" "), QString(8, QLatin1Char(' ')), QStringLiteral("00.00.00."));
}

}  // namespace testtexts
