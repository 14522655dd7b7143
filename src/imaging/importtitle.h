#pragma once

#include <QString>

#include <array>
#include <cstdint>

/// The header's title: at most eight characters of Windows-1252, padded with blanks. What the
/// code page cannot hold is replaced by "_" and kept in `replaced`, so that it can be said.
class ImportTitle {
public:
    /// The title of a typed text: its first eight characters.
    static ImportTitle fromText(const QString& text);
    /// The default title: the file name of `path` without its last extension.
    static ImportTitle fromFileName(const QString& path);

    /// What the header will show, as Unicode.
    const QString& text() const { return text_; }
    const std::array<std::uint8_t, 8>& bytes() const { return bytes_; }
    /// The characters (in order, each once) that were replaced.
    const QString& replaced() const { return replaced_; }
    /// Characters that did not fit behind the eighth.
    bool cut() const { return cut_; }

    /// The byte of a character in Windows-1252 that a title may hold: no control characters.
    static bool encode(char32_t character, std::uint8_t* byte);

private:
    QString text_;
    std::array<std::uint8_t, 8> bytes_{};
    QString replaced_;
    bool cut_ = false;
};
