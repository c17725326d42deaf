// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/file_times.h"

#include "archive/file_names.h"

#include <gtest/gtest.h>

namespace kep::test {

void setLastWriteTime(const QString& path, std::filesystem::file_time_type time)
{
    std::error_code error;
    std::filesystem::last_write_time(fsPath(path), time, error);
    EXPECT_FALSE(error) << path.toStdString() << ": " << error.message();
}

} // namespace kep::test
