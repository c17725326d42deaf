// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/file_names.h"

#include "archive/failure.h"

namespace kep {

bool pathExists(const QString& path)
{
    try {
        std::error_code error;
        return std::filesystem::exists(fsPath(path), error);
    } catch (const Failure&) {
        return false;
    }
}

} // namespace kep
