// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_report.h"

#include "archive/text_encoding.h"

#include <QFileInfo>

namespace kep {

ActionResult reportForChart(const DrawnChart& drawn, const std::function<void(const QString&)>& showStatus)
{
    const PlotRequest request{drawn.Ilocval, QFileInfo(drawn.path).path(), drawn.t_start, drawn.t_end, {}};
    StatusFunction status(showStatus);
    return runAction(ActionKind::Report, request, status, {nullptr, TextEncoding::fromLocale()});
}

} // namespace kep
