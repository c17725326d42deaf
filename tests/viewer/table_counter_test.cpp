// SPDX-License-Identifier: GPL-3.0-or-later
// The table counter without a window: the tables of a range are the
// libraries' own, counted off this thread and handed back through its event
// loop; of counts asked for in a row only the latest is handed back, new
// readings drop what was asked of the old ones, and what every count starts
// from is made once per readings.

#include "viewer_fixture.h"

#include "viewer/table_counter.h"

#include "archive/record_reader.h"
#include "report/storm_report.h"

#include <QTest>

#include <vector>

namespace kep::test {
namespace {

class TableCounterTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        readings_ = std::make_shared<const ArchiveSeries>(readingsOver(nightWindow));
        QObject::connect(&counter_, &TableCounter::counted, [this](const RangeTables& tables) {
            counted_.push_back(tables);
        });
        QObject::connect(&counter_, &TableCounter::failed, [this](const QString& reason) { failed_.append(reason); });
    }

    // The readings of `window` with every column, from the rule's wait before its start.
    ArchiveSeries readingsOver(TimeRange window) const
    {
        return readArchive(archive_ + u'/', {"KEP_DATA_040314.CSV", "KEP_DATA_050314.CSV", "KEP_DATA_070314.CSV"},
                           TextEncoding::utf8(), ColumnSet::All, readingStart(window.from, SafetyRule{}), window.to);
    }

    // Waits until `count` tables or failures have come back.
    bool handedBack(std::size_t count)
    {
        return QTest::qWaitFor([&] { return counted_.size() + std::size_t(failed_.size()) >= count; }, 10000);
    }

    // The tables the libraries count for `range` of `readings`.
    static void expectTheLibrariesTables(const RangeTables& tables, const ArchiveSeries& readings, TimeRange range,
                                         const SafetyRule& rule = {})
    {
        const ArchiveSeries counted = bothColumnSetsOf(readings);
        const SafetyLog log = safetyLog(counted, range.from, range.to, rule);
        EXPECT_EQ(tables.range, range);
        EXPECT_EQ(tables.record.log.episodes, log.episodes);
        EXPECT_EQ(tables.record.log.periods, log.periods);
        ASSERT_TRUE(tables.report.has_value());
        const StormReport report = countStorm(counted, range.from, range.to, rule);
        ASSERT_EQ(tables.report->dayCount(), report.dayCount());
        for (std::int64_t d = 0; d < report.dayCount(); ++d)
            EXPECT_EQ(tables.report->day(d), report.day(d)) << d;
        EXPECT_EQ(tables.report->total(), report.total());
    }

    BackgroundWork work_;
    TableCounter counter_{work_};
    SharedSeries readings_;
    std::vector<RangeTables> counted_;
    QStringList failed_;
};

const TimeRange storm{at(2014, 3, 4, 22, 0), at(2014, 3, 5, 1, 0)};
const TimeRange afterStorm{at(2014, 3, 5, 1, 0), at(2014, 3, 5, 4, 0)};

TEST_F(TableCounterTest, OfCountsAskedInARowOnlyTheLatestComesBack)
{
    counter_.setReadings(readings_);
    counter_.count(nightWindow, SafetyRule{});
    counter_.count(storm, SafetyRule{});
    counter_.count(afterStorm, SafetyRule{});
    // Off this thread: nothing has come back before its event loop runs.
    EXPECT_TRUE(counted_.empty());
    ASSERT_TRUE(handedBack(1));
    // One more count, so that any earlier one would have come back before it.
    counter_.count(storm, SafetyRule{});
    ASSERT_TRUE(handedBack(2));
    ASSERT_EQ(counted_.size(), 2u);
    EXPECT_TRUE(failed_.isEmpty()) << failed_.join(u' ').toStdString();
    expectTheLibrariesTables(counted_[0], *readings_, afterStorm);
    expectTheLibrariesTables(counted_[1], *readings_, storm);
    EXPECT_EQ(counted_[1].record.log.episodes.size(), 1u);
}

TEST_F(TableCounterTest, WhatEveryCountStartsFromIsMadeOncePerReadings)
{
    counter_.setReadings(readings_);
    EXPECT_EQ(counter_.countedReadings(), nullptr);
    counter_.count(nightWindow, SafetyRule{});
    ASSERT_TRUE(handedBack(1));
    const SharedSeries made = counter_.countedReadings();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->size(), bothColumnSetsOf(*readings_).size());
    counter_.count(storm, SafetyRule{});
    ASSERT_TRUE(handedBack(2));
    EXPECT_EQ(counter_.countedReadings(), made);

    // New readings, a count of the old ones still under way: it is dropped,
    // and what the counts start from is made again, of the new readings.
    const TimeRange shorter{at(2014, 3, 4, 20, 0), at(2014, 3, 4, 23, 0)};
    const auto fewer = std::make_shared<const ArchiveSeries>(readingsOver(shorter));
    counter_.count(nightWindow, SafetyRule{});
    counter_.setReadings(fewer);
    EXPECT_EQ(counter_.countedReadings(), nullptr);
    counter_.count(shorter, SafetyRule{});
    ASSERT_TRUE(handedBack(3));
    counter_.count(shorter, SafetyRule{});
    ASSERT_TRUE(handedBack(4));
    ASSERT_EQ(counted_.size(), 4u);
    expectTheLibrariesTables(counted_[2], *fewer, shorter);
    expectTheLibrariesTables(counted_[3], *fewer, shorter);
    ASSERT_NE(counter_.countedReadings(), nullptr);
    EXPECT_EQ(counter_.countedReadings()->size(), bothColumnSetsOf(*fewer).size());

    // No readings: nothing is counted.
    counter_.setReadings(nullptr);
    counter_.count(storm, SafetyRule{});
    counter_.setReadings(readings_);
    counter_.count(afterStorm, SafetyRule{});
    ASSERT_TRUE(handedBack(5));
    EXPECT_EQ(counted_.back().range, afterStorm);
    EXPECT_EQ(counted_.size(), 5u);
}

TEST_F(TableCounterTest, ACountThatFailsTellsTheLibrariesReason)
{
    counter_.setReadings(readings_);
    counter_.count(storm, SafetyRule{defaultStopRadiusKm, 30, 0});
    ASSERT_TRUE(handedBack(1));
    EXPECT_TRUE(counted_.empty());
    ASSERT_EQ(failed_.size(), 1);
    EXPECT_TRUE(failed_[0].startsWith(QStringLiteral("the safety log needs a gap of 1 to 1440 minutes")))
        << failed_[0].toStdString();
    // The next count by a sound rule comes back.
    counter_.count(storm, SafetyRule{});
    ASSERT_TRUE(handedBack(2));
    ASSERT_EQ(counted_.size(), 1u);
    expectTheLibrariesTables(counted_[0], *readings_, storm);
}

} // namespace
} // namespace kep::test
