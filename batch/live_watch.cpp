// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/live_watch.h"

#include "actions/plot_actions.h"
#include "live/live_status_file.h"
#include "live/present_text.h"
#include "safety/safety_log_files.h"

#include "archive/counted.h"
#include "archive/failure.h"
#include "output/appended_line.h"
#include "output/output_guard.h"
#include "output/output_names.h"

#include <QFileInfo>

#include <chrono>
#include <memory>

namespace kep {

LiveOutput liveOutputOf(ChartKind kind)
{
    switch (kind) {
    case ChartKind::Warnings: return LiveOutput::WarningsChart;
    case ChartKind::Flashes: return LiveOutput::FlashesChart;
    case ChartKind::FlashMap: return LiveOutput::FlashMap;
    }
    return LiveOutput::WarningsChart;
}

namespace {

// "2014-03-05 14:17:49: STOP since ...; last reading 14:17:40, level 1, flag 0; 3 flashes in the last hour".
QString statusLineOf(const PresentState& present)
{
    QString line = formatInstant(present.updated, "%Y-%m-%d %H:%M:%S: ") + presentTextWithTrack(present, present.updated);
    if (present.lastReading)
        line += formatInstant(*present.lastReading, "; last reading %H:%M:%S, level ") + QString::number(present.level)
                + ", flag " + QString::number(present.flag);
    return line + "; " + counted(present.flashesLastHour, QLatin1String("flash"), QLatin1String("flashes"))
           + " in the last hour";
}

} // namespace

LiveWatch::LiveWatch(const QString& Ilocval, QString Olocval, const WatchOptions& options, const SafetyRule& rule,
                     ChartMaker& charts, const TextEncoding& encoding, std::vector<PresentPublisher*> publishers,
                     ChangeCommand* onChange)
    : Ilocval_(Ilocval),
      Olocval_(std::move(Olocval)),
      options_(options),
      rule_(rule),
      charts_(charts),
      publishers_(std::move(publishers)),
      onChange_(onChange),
      follow_(Ilocval + u'/', encoding, rule, liveColumnSets, options.track)
{
}

WatchRound LiveWatch::round(Instant now, const std::function<bool()>& stopAsked, const std::function<void()>& settle)
{
    const auto began = std::chrono::steady_clock::now();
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
        const std::string statusJson = liveStatusJson(update.present);
        try {
            const QString path = liveOutputPath(Olocval_, LiveOutput::Status);
            keepOffArchive(path, Ilocval_);
            writeLiveStatus(statusJson, path);
        } catch (const Failure& failure) {
            notes.append(QString::fromStdString(failure.what()));
        }
        RoundFacts facts;
        facts.everySeconds = options_.everySeconds;
        facts.durationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        facts.archiveReadable = update.files.has_value();
        facts.chartsRedrawn = round.redrawn;
        for (PresentPublisher* publisher : publishers_)
            publisher->publish(update.present, statusJson, facts);
        round.events = events_.take(update.present);
        tell(round.events, update.present, notes);
    }
    round.stopped = round.stopped || stopAsked();
    const PublishedState state = publishedStateOf(update.present);
    if (update.changed || lastState_ != state)
        round.statusLine = statusLineOf(update.present);
    lastState_ = state;
    for (const QString& note : notes)
        if (!lastNotes_.contains(note))
            round.notes.append(note);
    lastNotes_ = notes;
    return round;
}

void LiveWatch::tell(const std::vector<PresentEvent>& events, const PresentState& present, QStringList& notes)
{
    if (events.empty())
        return;
    const QString eventsPath = liveOutputPath(Olocval_, LiveOutput::Events);
    const std::string statusPath = QFileInfo(liveOutputPath(Olocval_, LiveOutput::Status)).absoluteFilePath().toStdString();
    for (PresentEvent event : events) {
        const EventFacts facts = eventFacts(event, present);
        try {
            keepOffArchive(eventsPath, Ilocval_);
            appendLine(eventsPath, QStringLiteral("the live events file"), eventLine(facts, present));
        } catch (const Failure& failure) {
            notes.append(QString::fromStdString(failure.what()));
        }
        if (onChange_)
            onChange_->run(QString::fromStdString(facts.event + " at " + facts.time), eventEnvironment(facts, statusPath));
    }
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
