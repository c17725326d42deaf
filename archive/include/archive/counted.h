// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A count in the user's words: "1 day", "3 days", "0 flashes".

#include <QLatin1String>
#include <QString>

#include <cstdint>

namespace kep {

// `count` in plain digits, a space, then `one` for 1 and `many` for any other count.
QString counted(std::int64_t count, QLatin1String one, QLatin1String many);

} // namespace kep
