// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/safety_log_pdf.h"

#include "page_layout.h"

#include "archive/bearings.h"
#include "archive/failure.h"
#include "archive/text_numbers.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <array>
#include <cmath>
#include <vector>

namespace kep {

namespace {

using Rows = std::vector<std::vector<QString>>;
using Column = PageLayout::Column;

QString dateTime(Instant t)
{
    return formatInstant(t, "%Y-%m-%d %H:%M:%S");
}

// hh:mm:ss, with "+N" when `t` falls N days after `day`'s date.
QString timeAfter(Instant t, Instant day)
{
    const std::int64_t later = dayNumberOf(t) - dayNumberOf(day);
    return formatInstant(t, "%H:%M:%S") + (later > 0 ? QStringLiteral(" +%1").arg(later) : QString());
}

QString lead(const std::optional<std::int64_t>& seconds)
{
    return seconds ? formatDuration(*seconds) : QStringLiteral("-");
}

QString km(double value)
{
    return QString::fromStdString(formatShortest(value)) + QStringLiteral(" km");
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

QString pointOf(double bearing)
{
    const std::string_view point = compassPoint(bearing);
    return QString::fromLatin1(point.data(), qsizetype(point.size()));
}

// A bearing as whole degrees and compass words: "306° NW".
QString compass(double bearing)
{
    const long degrees = std::lround(bearingOf(bearing).value_or(0)) % 360;
    return QString::number(degrees) + QStringLiteral("° ") + pointOf(bearing);
}

QString ratio(std::optional<double> value)
{
    return value ? QString::number(*value, 'f', 2) : QStringLiteral("-");
}

Rows scoreRows(const WarningPerformance& performance)
{
    Rows rows;
    const std::array<std::pair<QString, const WarningScore*>, 3> scores{{
        {QStringLiteral("Approach alarm"), &performance.approach},
        {QStringLiteral("Level 1 or more"), &performance.level1},
        {QStringLiteral("Level 2 or more"), &performance.level2},
    }};
    for (const auto& [name, score] : scores)
        rows.push_back({name, QString::number(score->stops), QString::number(score->warned), ratio(score->probabilityOfDetection()),
                        QString::number(score->alarms), QString::number(score->falseAlarms), ratio(score->falseAlarmRatio()),
                        lead(score->medianLead_s)});
    return rows;
}

Rows episodeRows(const SafetyRecord& record)
{
    Rows rows;
    for (std::size_t i = 0; i < record.log.episodes.size(); ++i) {
        const StopEpisode& e = record.log.episodes[i];
        const EpisodeLeads& leads = record.performance.leads[i];
        const auto duration = e.durationSeconds();
        rows.push_back({QString::number(i + 1), dateTime(e.start), timeAfter(e.lastCloseFlash, e.start),
                        e.allClear ? timeAfter(*e.allClear, e.start) : QStringLiteral("open"),
                        duration ? formatDuration(*duration) : QStringLiteral("-"),
                        km(e.closest.km) + u' ' + pointOf(e.closest.direction),
                        e.verified ? QStringLiteral("yes") : QStringLiteral("no: gap"), lead(leads.alarm_s),
                        lead(leads.level1_s), lead(leads.level2_s)});
    }
    return rows;
}

Rows alarmRows(const SafetyRecord& record)
{
    Rows rows;
    for (std::size_t i = 0; i < record.performance.alarms.size(); ++i) {
        const ScoredAlarm& a = record.performance.alarms[i];
        const CellTrack& track = a.alarm.track;
        QString eta = track.eta ? timeAfter(*track.eta, a.alarm.raised) : QStringLiteral("-");
        if (track.eta && track.etaPlusMinusMinutes >= 0.5)
            eta += QStringLiteral(" ±%1 min").arg(std::lround(track.etaPlusMinusMinutes));
        const QString warned = a.episode ? QStringLiteral("episode %1").arg(*a.episode + 1)
                               : a.settled ? QStringLiteral("false")
                                           : QStringLiteral("unsettled");
        rows.push_back({QString::number(i + 1), dateTime(a.alarm.raised), compass(track.bearing),
                        oneDecimal(track.distanceKm) + QStringLiteral(" km"),
                        oneDecimal(track.speedKmh) + QStringLiteral(" km/h"), compass(track.heading), eta, warned,
                        lead(a.lead_s)});
    }
    return rows;
}

Rows periodRows(const SafetyRecord& record)
{
    static const std::array<const char*, 4> levelNames{"none", "caution", "warning", "alert"};
    Rows rows;
    for (std::size_t i = 0; i < record.log.periods.size(); ++i) {
        const WarningPeriod& p = record.log.periods[i];
        rows.push_back({QString::number(i + 1), dateTime(p.start), timeAfter(p.end, p.start),
                        formatDuration(p.end.seconds - p.start.seconds), QLatin1String(levelNames[p.peakLevel]),
                        formatDuration(p.level_s[0]), formatDuration(p.level_s[1]), formatDuration(p.level_s[2])});
    }
    return rows;
}

Rows gapRows(const SafetyRecord& record)
{
    Rows rows;
    for (std::size_t i = 0; i < record.gaps.size(); ++i) {
        const DataGap& g = record.gaps[i];
        rows.push_back({QString::number(i + 1), dateTime(g.from), dateTime(g.to),
                        formatDuration(g.to.seconds - g.from.seconds)});
    }
    return rows;
}

void layOut(PageLayout& page, const SafetyRecord& record, const QString& Ilocval)
{
    const SafetyRule& rule = record.rule;
    page.title(QStringLiteral("Lightning safety log"));
    page.facts({
        {QStringLiteral("Window"), dateTime(record.t_start) + QStringLiteral(" to ") + dateTime(record.t_end)},
        {QStringLiteral("Archive folder"), Ilocval},
        {QStringLiteral("Stop radius R"), km(rule.radiusKm)},
        {QStringLiteral("All-clear wait W"),
         QStringLiteral("%1 min after the last flash within R").arg(rule.waitMinutes)},
        {QStringLiteral("Data gap G"), QStringLiteral("no reading for more than %1 min").arg(rule.gapMinutes)},
        {QStringLiteral("Approach time T"),
         QStringLiteral("alarm when a storm's flashes are expected within R in %1 min or less")
             .arg(record.track.approachMinutes)},
        {QStringLiteral("Track period P"),
         QStringLiteral("storms tracked from the flashes of the last %1 min").arg(record.track.trackMinutes)},
    });

    page.heading(QStringLiteral("How well the warnings warned"));
    page.table({{QStringLiteral("Warning"), 96},
                {QStringLiteral("Stops"), 44, true},
                {QStringLiteral("Warned 5 min ahead"), 62, true},
                {QStringLiteral("POD"), 44, true},
                {QStringLiteral("Alarms"), 44, true},
                {QStringLiteral("False"), 44, true},
                {QStringLiteral("FAR"), 44, true},
                {QStringLiteral("Median lead"), 62, true}},
               scoreRows(record.performance), {});
    page.paragraph(
        QStringLiteral("A stop is warned when a warning came at least 5 min before it began: POD is the share of "
                       "the stops beginning in the window that were. An approach alarm is false when no stop began "
                       "within its ETA and 30 min after it; a level alarm, a rise to the level while no stop ran, "
                       "when none began within the hour: FAR is the share of the alarms that were. Leads are from "
                       "the first approach alarm that warned of the stop, or the first reading at the level, within "
                       "the hour before its start."),
        PageLayout::Style::Small);

    page.heading(QStringLiteral("Stop episodes"));
    page.table({{QStringLiteral("#"), 18, true},
                {QStringLiteral("Start"), 92},
                {QStringLiteral("Last close flash"), 52},
                {QStringLiteral("All-clear"), 50},
                {QStringLiteral("Duration"), 42, true},
                {QStringLiteral("Closest"), 72},
                {QStringLiteral("Verified"), 40},
                {QStringLiteral("Alarm lead"), 48, true},
                {QStringLiteral("Level 1 lead"), 48, true},
                {QStringLiteral("Level 2 lead"), 48, true}},
               episodeRows(record), QStringLiteral("No stop episode in the window."));

    page.heading(QStringLiteral("Approach alarms"));
    page.table({{QStringLiteral("#"), 18, true},
                {QStringLiteral("Raised"), 92},
                {QStringLiteral("From"), 54},
                {QStringLiteral("Distance"), 48, true},
                {QStringLiteral("Speed"), 52, true},
                {QStringLiteral("Heading"), 54},
                {QStringLiteral("ETA"), 86},
                {QStringLiteral("Warned of"), 60},
                {QStringLiteral("Lead"), 42, true}},
               alarmRows(record), QStringLiteral("No approach alarm in the window."));

    page.heading(QStringLiteral("Warning periods"));
    page.table({{QStringLiteral("#"), 18, true},
                {QStringLiteral("Start"), 92},
                {QStringLiteral("End"), 56},
                {QStringLiteral("Duration"), 50, true},
                {QStringLiteral("Peak"), 50},
                {QStringLiteral("Caution"), 50, true},
                {QStringLiteral("Warning"), 50, true},
                {QStringLiteral("Alert"), 50, true}},
               periodRows(record), QStringLiteral("No warning period in the window."));

    page.heading(QStringLiteral("Data gaps"));
    page.table({{QStringLiteral("#"), 18, true},
                {QStringLiteral("From"), 92},
                {QStringLiteral("To"), 92},
                {QStringLiteral("Duration"), 50, true}},
               gapRows(record), QStringLiteral("No data gap in the window: the detector logged throughout."));

    page.space(12);
    page.keepTogether(2 * PageLayout::writingLineHeight);
    page.writingLine({{QStringLiteral("Checked by"), 200}, {QStringLiteral("Date"), 110}});
    page.writingLine({{QStringLiteral("Signature"), 200}});
}

} // namespace

QByteArray safetyLogPdf(const SafetyRecord& record, const QString& Ilocval)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // One unit of the page is one point.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(QStringLiteral("Lightning safety log ") + formatInstant(record.t_start, "%d-%m-%Y"));
        writer.setCreator(QStringLiteral("kep-archive-plotter"));
        PageLayout page(writer);
        layOut(page, record, Ilocval);
        QPainter painter;
        if (!painter.begin(&writer))
            throw Failure("the safety log's PDF could not be started");
        const QString footer = QStringLiteral("Lightning safety log, ") + dateTime(record.t_start)
                               + QStringLiteral(" to ") + dateTime(record.t_end);
        if (!page.draw(painter, footer, [&writer] { return writer.newPage(); }))
            throw Failure("the safety log's PDF could not begin a page");
        if (!painter.end())
            throw Failure("the safety log's PDF could not be completed");
    }
    return bytes;
}

} // namespace kep
