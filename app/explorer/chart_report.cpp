// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_report.h"

#include "charts/chart_factory.h"

#include "archive/text_encoding.h"

#include <QFileInfo>

#include <array>

namespace kep {

namespace {

// The form the action read, filled in again from its window.
class ChartWindowForm : public FormHost {
public:
    ChartWindowForm(const DrawnChart& drawn, const std::function<void(const QString&)>& showStatus)
        : showStatus_(showStatus)
    {
        form_.Ilocval = drawn.Ilocval;
        form_.Olocval = QFileInfo(drawn.path).path();
        fill({&form_.st_yyyyval, &form_.st_mmval, &form_.st_ddval, &form_.st_hhval, &form_.st_mnval}, drawn.t_start);
        fill({&form_.ed_yyyyval, &form_.ed_mmval, &form_.ed_ddval, &form_.ed_hhval, &form_.ed_mnval}, drawn.t_end);
    }

    Form& form() override { return form_; }
    void statusChanged(Side side) override { showStatus_(statusLine(form_, side)); }

private:
    // The window's ends fall on whole minutes.
    static void fill(const std::array<QString*, 5>& fields, Instant t)
    {
        const CalendarTime c = calendarOf(t);
        const std::array<int, 5> numbers{c.year, c.month, c.day, c.hour, c.minute};
        for (std::size_t i = 0; i < fields.size(); ++i)
            *fields[i] = QString::number(numbers[i]);
    }

    Form form_;
    const std::function<void(const QString&)>& showStatus_;
};

} // namespace

StormReportResult reportForChart(const DrawnChart& drawn, const std::function<void(const QString&)>& showStatus)
{
    ChartWindowForm host(drawn, showStatus);
    // The report draws nothing; the context wants a chart maker all the same.
    const std::unique_ptr<ChartMaker> charts = makeChartMaker();
    ActionContext context{host, *charts, TextEncoding::fromLocale(), std::nullopt};
    return stormReport(context, defaultGapMinutes);
}

} // namespace kep
