// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An instant to the minute as the viewer writes and reads it, in its
// settings file and its From and To fields: "2014-03-06 14:00".

#include "archive/instant.h"

#include <QString>

#include <optional>
#include <string_view>

namespace kep {

// "YYYY-MM-DD hh:mm" of `t` (its seconds dropped).
QString minuteText(Instant t);

// The instant `text` names as "YYYY-MM-DD hh:mm"; nothing for any other text,
// or a date or time that does not exist.
std::optional<Instant> minuteOfText(std::string_view text);

} // namespace kep
