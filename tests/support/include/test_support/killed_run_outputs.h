// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the killed-run tests share on every system: the four busy days, the
// flash chart and detail file kep-plot writes from them, the earlier run's
// files a stop must leave or replace whole, and the temporaries a killed run
// leaves, which the next run of any action in the folder removes.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>

namespace kep::test::killed_run {

inline const QString chartName = "KEP5XX_csv_flashes_with_time_05-03-2014.png";
inline const QString detailName = "KEP5XX CSV extracted flashes 05-03-2014.csv";
inline const QByteArray previousChart = "the chart of an earlier run";
inline const QByteArray previousDetail = "the detail file of an earlier run";

// The two files one whole run writes.
struct WholeRun {
    QByteArray chart;
    QByteArray detail;
};

// Every entry of `folder`, hidden ones too, sorted.
QStringList entriesOf(const QString& folder);

// The temporary files in `folder`, by the name the writer gives them.
QStringList temporariesIn(const QString& folder);

// Whether every temporary file is named after the chart or the detail file.
bool namedAfterTheOutputs(const QStringList& temporaries);

// Four busy days, 5 to 8 March 2014, written into `archive`.
void writeBusyDays(const QString& archive);

// kep-plot's flash chart and detail file of the four days from `archive` into `output`.
QStringList flashArguments(const QString& archive, const QString& output);

// Whether the process `pid` is seen writing into `output`, as the system lets a test see it.
using WritingSeen = std::function<bool(qint64 pid, const QString& output)>;

// How a run watched while it wrote went.
struct WatchedWriting {
    qint64 writingMs = -1;  // from its being first seen writing to its end or stop; -1: never seen
    bool stopped = false;   // `stop` was called; otherwise it ended first
};

// Waits for the started `process` to end, watching it write into `output`;
// `afterMs` after it was first seen writing, calls `stop` once and waits
// for its end (60 s at most, a watchdog).
WatchedWriting watchWriting(QProcess& process, const QString& output, const WritingSeen& writing,
                            qint64 afterMs = std::numeric_limits<qint64>::max(),
                            const std::function<void()>& stop = {});

// One whole run of kep-plot's flashes from `archive` into the new folder
// `output`: its two files, and `writeMs`, from its being first seen writing
// to its end (at least 1). The calling test fails when the run fails or is
// never seen writing.
WholeRun timedWholeRun(const QString& kepPlot, const QString& archive, const QString& output,
                       const WritingSeen& writing, qint64& writeMs);

// Puts the earlier run's two files into `output`, replacing what is there.
void writeEarlierFiles(const QString& output);

// Each file in `output` the earlier one or the whole new one, the chart first.
void expectEarlierOrWhole(const QString& output, const WholeRun& whole);

// Adds another output's leftover to `output` and a leftover to the folder
// `beside`, runs kep-plot's report of the four days into `output`, and
// expects every temporary there gone, the leftover beside kept, and the
// chart and detail file the earlier or the whole new ones.
void expectNextRunRemovesTheLeftovers(const QString& kepPlot, const QString& archive, const QString& output,
                                      const QString& beside, const WholeRun& whole);

} // namespace kep::test::killed_run
