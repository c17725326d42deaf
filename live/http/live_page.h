// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page served at "/": page/live_page.html, built into the program.

#include <string_view>

namespace kep {

std::string_view livePage();

} // namespace kep
