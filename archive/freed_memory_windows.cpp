// SPDX-License-Identifier: GPL-3.0-or-later
#include "freed_memory.h"

#include <malloc.h>

namespace kep {

void releaseFreedMemory()
{
    // The C run-time's heap is one for every thread, and gives large freed
    // blocks back on its own; this hands back the free pages of the rest.
    _heapmin();
}

} // namespace kep
