// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/file_size_limit.h"

bool FileSizeLimit::available()
{
    return false;
}

FileSizeLimit::FileSizeLimit(std::uint64_t) {}

FileSizeLimit::~FileSizeLimit() = default;
