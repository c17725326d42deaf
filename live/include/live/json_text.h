// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text as a JSON string, for the status file, the events and the documents the publishers build.

#include <string>
#include <string_view>

namespace kep {

// `text` (UTF-8) in double quotes, with quotes, backslashes and control characters escaped.
std::string jsonString(std::string_view text);

} // namespace kep
