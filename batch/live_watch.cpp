// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/live_watch.h"

#include "actions/plot_actions.h"
#include "live/live_status_file.h"
#include "live/present_text.h"
#include "safety/safety_log_files.h"

#include "archive/counted.h"
#include "archive/failure.h"
#include "output/output_guard.h"
#include "output/output_names.h"

#include <memory>

namespace kep {

namespace {

LiveOutput liveOutputOf(ChartKind kind)
{
    switch (kind) {
    case ChartKind::Warnings: return LiveOutput::WarningsChart;
    case ChartKind::Flashes: return LiveOutput::FlashesChart;
    case ChartKind::FlashMap: return LiveOutput::FlashMap;
    }
    return LiveOutput::WarningsChart;
}

// "2014-03-05 14:17:49: STOP since ...; last reading 14:17:40, level 1, flag 0; 3 flashes in the last hour".
QString statusLineOf(const PresentState& present)
{
    QString line = formatInstant(present.updated, "%Y-%m-%d %H:%M:%S: ") + presentText(present, present.updated);
    if (present.lastReading)
        line += formatInstant(*present.lastReading, "; last reading %H:%M:%S, level ") + QString::number(present.level)
                + ", flag " + QString::number(present.flag);
    return line + "; " + counted(present.flashesLastHour, QLatin1String("flash"), QLatin1String("flashes"))
           + " in the last hour";
}

} // namespace

LiveWatch::LiveWatch(const QString& Ilocval, QString Olocval, const WatchOptions& options, const SafetyRule& rule,
                     ChartMaker& charts, const TextEncoding& encoding)
    : Ilocval_(Ilocval),
      Olocval_(std::move(Olocval)),
      options_(options),
      rule_(rule),
      charts_(charts),
      follow_(Ilocval + u'/', encoding, rule)
{
}

WatchRound LiveWatch::round(Instant now, const std::function<bool()>& stopAsked, const std::function<void()>& settle)
{
    WatchRound round;
    QStringList notes;
    const LiveUpdate update = follow_.update(Instant{now.seconds - options_.trailingSeconds}, now, settle);
    notes.append(update.notes);
    if (update.files && update.files->isEmpty())
        notes.append(QStringLiteral("no day file of the window in the archive folder yet"));
    // The window ends at now, or at the last reading when the detector's clock runs ahead.
    const Instant t_end = presentEnd(update.present);
    const Instant t_start{t_end.seconds - options_.trailingSeconds};
    if (update.changed) {
        round.redrawn = true;
        round.stopped = !redraw(t_start, t_end, stopAsked, notes);
    }
    if (!round.stopped && !update.held) {
        try {
            const QString path = liveOutputPath(Olocval_, LiveOutput::Status);
            keepOffArchive(path, Ilocval_);
            writeLiveStatus(update.present, path);
        } catch (const Failure& failure) {
            notes.append(QString::fromStdString(failure.what()));
        }
    }
    round.stopped = round.stopped || stopAsked();
    if (update.changed || lastState_ != update.present.state)
        round.statusLine = statusLineOf(update.present);
    lastState_ = update.present.state;
    for (const QString& note : notes)
        if (!lastNotes_.contains(note))
            round.notes.append(note);
    lastNotes_ = notes;
    return round;
}

bool LiveWatch::redraw(Instant t_start, Instant t_end, const std::function<bool()>& stopAsked, QStringList& notes)
{
    const LiveSeries readings = follow_.readings(t_start, t_end);
    for (ChartKind kind : options_.charts) {
        drawChart(kind, readings, t_start, t_end, notes);
        if (stopAsked())
            return false;
    }
    if (!options_.safety)
        return true;
    try {
        const QString episodes = liveOutputPath(Olocval_, LiveOutput::StopEpisodes);
        const QString periods = liveOutputPath(Olocval_, LiveOutput::WarningPeriods);
        keepOffArchive(episodes, Ilocval_);
        keepOffArchive(periods, Ilocval_);
        writeSafetyLogFiles(follow_.safetyLog(t_start, t_end), episodes, periods);
    } catch (const Failure& failure) {
        notes.append(QString::fromStdString(failure.what()));
    }
    return !stopAsked();
}

void LiveWatch::drawChart(ChartKind kind, const LiveSeries& readings, Instant t_start, Instant t_end,
                          QStringList& notes)
{
    const QString path = liveOutputPath(Olocval_, liveOutputOf(kind));
    if (const auto clash = archiveClash(path, Ilocval_)) {
        notes.append(*clash);
        return;
    }
    // The warnings chart draws the warning set, the flash chart and the map both sets.
    const SharedSeries series = std::make_shared<const ArchiveSeries>(kind == ChartKind::Warnings ? readings.warnings
                                                                                                  : readings.both);
    std::unique_ptr<Chart> chart;
    switch (kind) {
    case ChartKind::Warnings: chart = charts_.drawWarnings(series, t_start, t_end); break;
    case ChartKind::Flashes: chart = charts_.drawFlashes(series, t_start, t_end, FlashChartOptions{}); break;
    case ChartKind::FlashMap: chart = charts_.drawFlashMap(series, t_start, t_end, FlashMapOptions{}); break;
    }
    // The live charts' names end in .png (output_names.h).
    const SaveReport report = chart->save(path, ChartFormat::Png);
    if (report.failure) {
        notes.append(*report.failure);
        if (const auto folderNote = outputFolderNote(Olocval_))
            notes.append(*folderNote);
    }
}

} // namespace kep
