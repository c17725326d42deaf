// SPDX-License-Identifier: GPL-3.0-or-later
#include "freed_memory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kep {

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    // Other C libraries give large freed blocks back on their own.
}

} // namespace kep
