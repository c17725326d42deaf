// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/reading_text.h"

#include "charts/warnings_chart.h"

#include "archive/counted.h"
#include "archive/text_numbers.h"
#include "archive/time_spans.h"

#include <algorithm>
#include <limits>
#include <optional>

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

QString kmText(double hundredths)
{
    return QString::fromStdString(formatShortest(kmOfHundredths(hundredths)));
}

// A whole direction with every digit: directions are logged as whole numbers of any size.
QString directionText(double direction)
{
    return QString::number(direction, 'f', 0);
}

} // namespace

QString showingLine(const ArchiveSeries& series, TimeRange window, bool notes)
{
    const char* endPattern = window.to.seconds % 60 == 0 ? "%d/%m/%Y %H:%M" : "%d/%m/%Y %H:%M:%S";
    return QStringLiteral("Showing ") + formatInstant(window.from, "%d/%m/%Y %H:%M") + QStringLiteral(" to ")
           + formatInstant(window.to, endPattern) + QStringLiteral(": ")
           + counted(readingsBetween(series, window.from, window.to), QLatin1String("reading"),
                     QLatin1String("readings"))
           + (notes ? QStringLiteral("; see Data notes") : QString());
}

QString readingText(const ArchiveSeries& series, ChartKind kind, const MarkHit& hit)
{
    const std::size_t i = hit.reading;
    QString text = formatInstant(series.datelist[i], "%d/%m/%Y %H:%M:%S");
    if (kind == ChartKind::Warnings) {
        text += QStringLiteral("\nLevel: ") + levelText(series.warning_indi[i]);
        text += QStringLiteral("\nFlag: ") + QString::number(series.warning_flag[i]);
        return text;
    }
    const double hundredths = (*flashSlots(series)[std::size_t(hit.slot - 1)])[i];
    text += QStringLiteral("\nDistance: ") + kmText(hundredths) + QStringLiteral(" km");
    text += QStringLiteral("\nSlot: ") + QString::number(hit.slot);
    text += QStringLiteral("\nDirection: ") + directionText(directionsOf(series, hit.slot)[i]);
    return text;
}

ReadingsByTime::ReadingsByTime(const ArchiveSeries& series, ColumnSet columns, int gapMinutes)
    : series_(series),
      warnings_(columns == ColumnSet::Warnings || columns == ColumnSet::All),
      flashes_(columns == ColumnSet::Flashes || columns == ColumnSet::All),
      gapSeconds_(std::int64_t(gapMinutes) * 60)
{
    byTime_ = readingsInTimeOrder<std::uint32_t>(series.datelist, Instant{std::numeric_limits<std::int64_t>::min()},
                                                 Instant{std::numeric_limits<std::int64_t>::max()});
    if (columns == ColumnSet::All)
        forEachInTimeOrder(series.levelRuns, [this](const TimeRun& run) { runs_.push_back(run); });
}

std::pair<std::vector<std::uint32_t>::const_iterator, std::vector<std::uint32_t>::const_iterator>
ReadingsByTime::keptBetween(Instant from, Instant to) const
{
    const auto timeOf = [this](std::uint32_t i) { return series_.datelist[i]; };
    const auto first = std::lower_bound(byTime_.begin(), byTime_.end(), from,
                                        [&](std::uint32_t i, Instant t) { return timeOf(i) < t; });
    const auto last = std::upper_bound(first, byTime_.end(), to,
                                       [&](Instant t, std::uint32_t i) { return t < timeOf(i); });
    return {first, last};
}

QString ReadingsByTime::warningText(Instant t, std::int64_t reach) const
{
    std::optional<std::int32_t> level;
    std::int32_t flag = 0;
    if (!runs_.empty()) {
        // The run holding the last reading at or before `t`.
        const auto after = std::upper_bound(runs_.begin(), runs_.end(), t.seconds,
                                            [](std::int64_t s, const TimeRun& run) { return s < run.first; });
        if (after != runs_.begin()) {
            const TimeRun& run = *std::prev(after);
            const std::int64_t reading =
                run.step == 0 ? run.first : std::min(run.last(), run.first + (t.seconds - run.first) / run.step * run.step);
            if (t.seconds - reading <= gapSeconds_) {
                level = run.level;
                const auto [first, last] = keptBetween(Instant{reading}, Instant{reading});
                for (auto i = first; i != last; ++i)
                    flag = series_.warning_flag[*i];
            }
        }
    } else {
        // Only readings that show a level or a flag were kept: the nearest of them.
        const auto [first, last] = keptBetween(Instant{t.seconds - reach}, Instant{t.seconds + reach});
        std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
        for (auto i = first; i != last; ++i) {
            const std::int64_t off = std::abs(series_.datelist[*i].seconds - t.seconds);
            if (off < nearest) {
                nearest = off;
                level = series_.warning_indi[*i];
                flag = series_.warning_flag[*i];
            }
        }
        if (!level)
            level = 0;
    }
    if (!level)
        return QStringLiteral("no reading");
    return QStringLiteral("level ") + levelText(*level) + QStringLiteral(", flag ") + QString::number(flag);
}

QString ReadingsByTime::flashText(Instant t, std::int64_t reach) const
{
    const auto [first, last] = keptBetween(Instant{t.seconds - reach}, Instant{t.seconds + reach});
    const auto distances = flashSlots(series_);
    const auto directions = directionSlots(series_);
    std::int64_t count = 0;
    std::optional<std::pair<std::uint32_t, std::size_t>> closest;  // reading, slot
    for (auto i = first; i != last; ++i) {
        for (std::size_t s = 0; s < distances.size(); ++s) {
            const double d = (*distances[s])[*i];
            if (d == 0)
                continue;
            ++count;
            if (!closest || d < (*distances[closest->second])[closest->first])
                closest = std::pair{*i, s};
        }
    }
    if (count == 0)
        return QStringLiteral("no flash");
    const auto [reading, slot] = *closest;
    return counted(count, QLatin1String("flash"), QLatin1String("flashes"))
           + QStringLiteral(", closest ") + kmText((*distances[slot])[reading]) + QStringLiteral(" km bearing ")
           + directionText((*directions[slot])[reading]) + QStringLiteral(" at ")
           + formatInstant(series_.datelist[reading], "%H:%M:%S");
}

std::optional<Instant> ReadingsByTime::readingNext(Instant t, int direction) const
{
    if (runs_.empty()) {
        const auto timeOf = [this](std::uint32_t i) { return series_.datelist[i]; };
        if (direction > 0) {
            const auto after = std::upper_bound(byTime_.begin(), byTime_.end(), t,
                                                [&](Instant s, std::uint32_t i) { return s < timeOf(i); });
            return after == byTime_.end() ? std::nullopt : std::optional(timeOf(*after));
        }
        const auto from = std::lower_bound(byTime_.begin(), byTime_.end(), t,
                                           [&](std::uint32_t i, Instant s) { return timeOf(i) < s; });
        return from == byTime_.begin() ? std::nullopt : std::optional(timeOf(*std::prev(from)));
    }
    // The runs lie in time order, one after the other.
    if (direction > 0) {
        const auto later = std::upper_bound(runs_.begin(), runs_.end(), t.seconds,
                                            [](std::int64_t s, const TimeRun& run) { return s < run.first; });
        if (later != runs_.begin()) {
            const TimeRun& holding = *std::prev(later);
            if (t.seconds < holding.last())
                return Instant{holding.first + ((t.seconds - holding.first) / holding.step + 1) * holding.step};
        }
        return later == runs_.end() ? std::nullopt : std::optional(Instant{later->first});
    }
    const auto from = std::lower_bound(runs_.begin(), runs_.end(), t.seconds,
                                       [](const TimeRun& run, std::int64_t s) { return run.first < s; });
    if (from == runs_.begin())
        return std::nullopt;
    const TimeRun& before = *std::prev(from);
    if (t.seconds > before.last())
        return Instant{before.last()};
    return Instant{before.first + ((t.seconds - before.first - 1) / before.step) * before.step};
}

QString ReadingsByTime::textAt(Instant t, std::int64_t reach) const
{
    QStringList parts{formatInstant(t, "%d/%m/%Y %H:%M:%S")};
    if (warnings_)
        parts.append(warningText(t, reach));
    if (flashes_)
        parts.append(flashText(t, reach));
    return parts.join(QStringLiteral("  |  "));
}

} // namespace kep
