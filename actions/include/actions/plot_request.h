// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an action is asked to do, as typed values: the folders, the window and
// the options. The window's form is checked field by field, with the form's
// messages, on its way to the same steps; every other caller (kep-plot's
// --day and --last, the windows that show charts, the features built on the
// actions) builds a request directly.

#include "chart_interface/chart_maker.h"

#include "archive/instant.h"
#include "safety/safety_log.h"
#include "track/storm_tracker.h"

#include <QString>

#include <functional>
#include <optional>

namespace kep {

struct PlotOptions {
    ChartFormat plot_type = ChartFormat::Png;   // chart file format
    bool detailFile = true;                      // flashes: also write the flash detail file
    FlashChartOptions flash;                     // flashes: distance range and thresholds
    FlashMapOptions map;                         // flash map: its range
    SafetyRule safety;                           // report and safety log: stop radius, wait, gaps
    TrackRule track;                             // safety log: the track's period and the approach alarm's time
    bool printLog = false;                       // safety log: also the printed log, as PDF
};

struct PlotRequest {
    QString Ilocval;  // archive folder
    QString Olocval;  // output folder
    Instant t_start;  // the window, to the minute
    Instant t_end;
    PlotOptions options;
};

// Where an action's status messages go, each the moment it is set.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void show(const QString& text) = 0;
};

// A status sink that hands each message to a function.
class StatusFunction : public StatusSink {
public:
    explicit StatusFunction(std::function<void(const QString&)> show) : show_(std::move(show)) {}
    void show(const QString& text) override { show_(text); }

private:
    std::function<void(const QString&)> show_;
};

} // namespace kep
