// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables of the storm viewer's window, counted off the window's
// thread without the window: one count runs at a time, a count asked for
// while one runs replaces the one waiting, and only the latest asked for is
// handed back. What every count of the same readings starts from, the level
// runs and the readings with a flash (bothColumnSetsOf), is made by the
// first count and kept.

#include "viewer/background_work.h"
#include "viewer/range_tables.h"

#include "archive/archive_series.h"
#include "chart_interface/chart_maker.h"
#include "safety/safety_log.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace kep {

class TableCounter : public QObject {
    Q_OBJECT

public:
    // Counts as steps of `work`.
    explicit TableCounter(BackgroundWork& work, QObject* parent = nullptr);

    // The readings to count, read with every column from before the
    // window's start (countRangeTables); null: none. What was asked of the readings
    // before is dropped, a count under way among it.
    void setReadings(SharedSeries readings);
    // Counts the tables of `range` by `rule`, off the caller's thread:
    // counted() or failed() follow, unless another count is asked for first.
    void count(TimeRange range, const SafetyRule& rule);

    // What the counts of the readings start from, once the first has made it.
    SharedSeries countedReadings() const { return counted_; }

signals:
    void counted(const kep::RangeTables& tables);
    // Why the latest count failed.
    void failed(const QString& reason);

private:
    struct Request {
        TimeRange range;
        SafetyRule rule;
    };
    struct Asked {
        std::uint64_t number;
        SharedSeries readings;
        Request request;
    };

    void startWaiting();
    void ended(const Asked& asked, std::optional<RangeTables> tables, SharedSeries counted, const QString& failure);

    BackgroundWork& work_;
    SharedSeries readings_;
    SharedSeries counted_;            // of readings_
    std::uint64_t latest_ = 0;        // the number of the latest count asked for
    std::optional<Asked> waiting_;    // the count to start once the one running ends
    bool running_ = false;
};

} // namespace kep
