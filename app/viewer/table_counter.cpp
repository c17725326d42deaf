// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/table_counter.h"

#include <exception>
#include <memory>
#include <utility>

namespace kep {

TableCounter::TableCounter(BackgroundWork& work, QObject* parent) : QObject(parent), work_(work) {}

void TableCounter::setReadings(SharedSeries readings)
{
    waiting_.reset();
    ++latest_;
    readings_ = std::move(readings);
    counted_.reset();
}

void TableCounter::count(TimeRange range, const SafetyRule& rule)
{
    if (!readings_)
        return;
    waiting_ = Asked{++latest_, readings_, {range, rule}};
    if (!running_)
        startWaiting();
}

void TableCounter::startWaiting()
{
    if (!waiting_)
        return;
    const Asked asked = *std::exchange(waiting_, std::nullopt);
    running_ = true;
    work_.start([&work = work_, self = QPointer<TableCounter>(this), asked, counted = counted_] {
        std::optional<RangeTables> tables;
        SharedSeries ofTables = counted;
        QString failure;
        try {
            if (!ofTables)
                ofTables = std::make_shared<const ArchiveSeries>(bothColumnSetsOf(*asked.readings));
            tables = countRangeTables(*ofTables, asked.request.range, asked.request.rule);
        } catch (const std::exception& error) {
            failure = QString::fromStdString(error.what());
        }
        work.post(self, [self, asked, tables = std::move(tables), ofTables, failure]() mutable {
            self->ended(asked, std::move(tables), ofTables, failure);
        });
    });
}

void TableCounter::ended(const Asked& asked, std::optional<RangeTables> tables, SharedSeries counted,
                         const QString& failure)
{
    running_ = false;
    if (asked.readings == readings_ && !counted_)
        counted_ = std::move(counted);
    if (asked.number == latest_) {
        if (tables)
            emit this->counted(*tables);
        else
            emit failed(failure);
    }
    startWaiting();
}

} // namespace kep
