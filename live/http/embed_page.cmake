# SPDX-License-Identifier: GPL-3.0-or-later
# Writes INPUT's bytes into OUTPUT as the C++ source of kep::livePage() (live_page.h).
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
file(WRITE "${OUTPUT}.new" "// Generated from ${INPUT} by embed_page.cmake.
#include \"live_page.h\"

namespace kep {

namespace {

constexpr char pageBytes[] = {${bytes}};

} // namespace

std::string_view livePage()
{
    return {pageBytes, ${size}};
}

} // namespace kep
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
