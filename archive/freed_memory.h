// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Handing freed heap memory back to the system (freed_memory_posix.cpp,
// freed_memory_windows.cpp).

namespace kep {

// Returns the free pages of every heap arena to the system, where the C
// library keeps them otherwise. Worker threads read into arenas of their own,
// which the thread joining their parts cannot reuse: without this, a year of
// readings would be resident twice while it is joined.
void releaseFreedMemory();

} // namespace kep
