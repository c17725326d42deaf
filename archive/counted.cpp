// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/counted.h"

namespace kep {

QString counted(std::int64_t count, QLatin1String one, QLatin1String many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

} // namespace kep
