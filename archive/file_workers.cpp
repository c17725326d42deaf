// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/file_workers.h"

#include <algorithm>
#include <thread>

namespace kep {

void forEachFileOnEveryCore(std::size_t count, const std::function<void(std::size_t, FileBuffer&)>& work)
{
    forEachOnEveryCore<FileBuffer>(count, work);
}

} // namespace kep
