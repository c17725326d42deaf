// SPDX-License-Identifier: GPL-3.0-or-later
#include "explorer/reading_text.h"

#include "charts/warnings_chart.h"

#include "archive/text_numbers.h"

namespace kep {

namespace {

QString levelText(std::int32_t level)
{
    if (const std::optional<QString> name = warningLevelName(level))
        return *name;
    return level == 0 ? QStringLiteral("none") : QString::number(level);
}

const std::vector<double>& directionsOf(const ArchiveSeries& series, int slot)
{
    const std::vector<double>* directions[] = {&series.direction, &series.direction2, &series.direction3,
                                               &series.direction4};
    return *directions[slot - 1];
}

} // namespace

QString readingText(const ArchiveSeries& series, ChartKind kind, const MarkHit& hit)
{
    const std::size_t i = hit.reading;
    QString text = formatInstant(series.datelist[i], "%d/%m/%Y %H:%M:%S");
    if (kind == ChartKind::Warnings) {
        text += QStringLiteral("\nLevel: ") + levelText(series.warning_indi[i]);
        text += QStringLiteral("\nFlag: ") + QString::number(series.warning_flag[i]);
        return text;
    }
    const double km = kmOfHundredths((*flashSlots(series)[std::size_t(hit.slot - 1)])[i]);
    text += QStringLiteral("\nDistance: ") + QString::fromStdString(formatShortest(km)) + QStringLiteral(" km");
    text += QStringLiteral("\nSlot: ") + QString::number(hit.slot);
    text += QStringLiteral("\nDirection: ") + QString::number(directionsOf(series, hit.slot)[i], 'f', 0);  // whole, every digit
    return text;
}

} // namespace kep
