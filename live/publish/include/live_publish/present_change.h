// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the present changed from one round to the next: its status JSON
// with the round's time ("updated") left out, since that changes every round.

#include <string>
#include <string_view>

namespace kep {

// `statusJson` without the value of its "updated" member; the whole text
// when it has none.
std::string presentWithoutRoundTime(std::string_view statusJson);

class PresentChange {
public:
    // True for the first present and for one that differs from the last
    // one taken in anything but its round time.
    bool take(std::string_view statusJson);

private:
    bool any_ = false;
    std::string last_;
};

} // namespace kep
