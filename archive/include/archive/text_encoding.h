// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text encoding archive lines are decoded with: the operating system's
// default locale encoding, determined once at start-up. On POSIX systems
// file names, arguments and printed messages are in it too.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace kep {

class TextEncoding {
public:
    // The encoding the locale of the environment names; UTF-8 when it names
    // none or plain ASCII. Found at the first call, the same for the whole
    // process after it.
    static TextEncoding fromLocale();
    static TextEncoding utf8();
    // An encoding by its iconv name (e.g. "ISO-8859-1"); UTF-8 when unknown.
    static TextEncoding named(std::string name);

    const std::string& name() const { return name_; }
    bool isUtf8() const { return utf8_; }

    // Whether `bytes` decode without error.
    bool canDecode(std::string_view bytes) const;
    // Whether every text of ASCII bytes alone decodes, to the same characters.
    bool takesAscii() const;
    // The characters of `bytes`, or nothing when they do not decode.
    std::optional<std::u32string> decode(std::string_view bytes) const;
    // `bytes` as text, a byte that does not decode as U+FFFD: for names and
    // arguments, which are shown whatever they hold.
    QString decodeLenient(std::string_view bytes) const;

    // `text` in this encoding, or nothing when a character has no form in it.
    std::optional<std::string> encode(const QString& text) const;
    // `text` in this encoding, a character without a form in it as "?": for messages.
    std::string encodeLenient(const QString& text) const;

private:
    TextEncoding(std::string name, bool utf8) : name_(std::move(name)), utf8_(utf8) {}
    std::string name_;
    bool utf8_;
};

} // namespace kep
