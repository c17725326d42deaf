// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few calls into the operating system that text decoding needs, behind
// one interface: POSIX (nl_langinfo, iconv) and Windows (code pages).

#include <optional>
#include <string>
#include <string_view>

namespace kep {

// Name of the locale's character encoding ("UTF-8", "ISO-8859-1", "CP1252"…);
// empty when the system names none.
std::string localeCodeset();

// Whether the system can decode text in the encoding `name`.
bool codecExists(const std::string& name);

// Whether ASCII bytes mean ASCII characters in the encoding `name`.
bool asciiCompatible(const std::string& name);

// The characters of `bytes` in the encoding `name`, or nothing when they do not decode.
std::optional<std::u32string> decodeWithCodec(const std::string& name, std::string_view bytes);

// The UTF-8 text `utf8` in the encoding `name`, or nothing when a character has no form there.
std::optional<std::string> encodeWithCodec(const std::string& name, std::string_view utf8);

} // namespace kep
