#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>
#include <string>

// Lets GoogleTest show Qt texts as text in its failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}

namespace testcases {

/// Every table row of the tests has a name; printing it names the row in test output. A test
/// file brings it into the namespace of its rows with `using testcases::PrintTo;`.
template <typename Case>
requires requires(const Case& c) {
    c.name;
}
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

/// Names each test of a table after its row: the last argument of INSTANTIATE_TEST_SUITE_P.
inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace testcases
