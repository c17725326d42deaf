// SPDX-License-Identifier: GPL-3.0-or-later
// Follow: a window that ends at the present grows as the detector writes
// today's file, and the status strip tells the present, its countdown
// ticking, with a clock and rounds the test sets: every round the test asks
// for has to run, and each is checked. A day file cut short, written anew in
// place or replaced gives the views and the tables the file's own readings,
// never those it had before as well; one that still grows as a round reads it
// leaves that round's views and present as they were. The viewer and
// kep-plot watch on one folder, by one rule that is not the default, agree
// at every round.

#include "viewer_fixture.h"

#include "viewer/follow_controller.h"

#include "live/live_status_file.h"

#include "batch/live_watch.h"
#include "charts/chart_factory.h"

#include "output/output_names.h"
#include "archive/text_numbers.h"
#include "test_support/archive_text.h"
#include "test_support/detector_log.h"
#include "test_support/files.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QSpinBox>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <semaphore>
#include <vector>

namespace kep::test {
namespace {

class FollowTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        folder_ = dir_.filePath(QStringLiteral("today"));
        ASSERT_TRUE(QDir().mkpath(folder_));
        log_ = std::make_unique<DetectorLog>(folder_);
    }

    // Readings a minute apart from `from` to `to`, both included, written whole.
    void readingsEveryMinute(Instant from, Instant to)
    {
        for (Instant t = from; t.seconds <= to.seconds; t.seconds += 60)
            log_->add(t);
        log_->writeAll();
    }

    // A viewer on the folder over `window`, its rounds and its clock the
    // test's, Follow on and its first round shown.
    void follow(TimeRange window, const RuleOptions& rule = {})
    {
        start(QSize(1400, 950), rule);
        auto pacer = std::make_unique<ManualPacer>();
        pacer_ = pacer.get();
        viewer_->setFollowPacer(std::move(pacer));
        viewer_->setClock([this] { return now_; });
        QObject::connect(viewer_, &StormViewer::followRoundShown, [this] {
            ++roundsShown_;
            tablesAtRound_ = tablesShown_;
        });
        QObject::connect(viewer_, &StormViewer::tablesShown, [this] { ++tablesShown_; });
        viewer_->open(folder_, {window.from, window.to});
        ASSERT_TRUE(waitForRead()) << viewer_->message().toStdString();
        auto* box = viewer_->findChild<QCheckBox*>("follow");
        ASSERT_TRUE(box->isEnabled());
        ASSERT_TRUE(box->isChecked());
        ASSERT_TRUE(viewer_->following());
        // The first round, begun as Follow came on, reads the window again.
        ASSERT_TRUE(QTest::qWaitFor([this] { return roundsShown_ == 1; }, 10000)) << "no first round";
    }

    // Asks for a round at the clock's time and waits until what it found is
    // shown; false when none ran.
    bool roundRuns()
    {
        const int before = roundsShown_;
        return pacer_->round() && QTest::qWaitFor([&] { return roundsShown_ > before; }, 10000);
    }

    // Waits for the tables counted for what the last round showed.
    bool tablesOfRound()
    {
        return QTest::qWaitFor([this] { return tablesShown_ > tablesAtRound_; }, 10000);
    }

    QString strip() const { return viewer_->presentLine(); }

    QString folder_;
    std::unique_ptr<DetectorLog> log_;
    Instant now_ = at(2014, 3, 10, 14, 0, 5);
    ManualPacer* pacer_ = nullptr;  // the viewer's
    int roundsShown_ = 0;
    int tablesShown_ = 0;
    int tablesAtRound_ = 0;  // tablesShown_ when the last round was shown
};

TEST_F(FollowTest, ACloseFlashShowsWithinOneRoundAndTheAllClearWMinutesLater)
{
    readingsEveryMinute(at(2014, 3, 10, 12, 0), at(2014, 3, 10, 14, 0));
    const TimeRange window{at(2014, 3, 10, 12, 0), at(2014, 3, 10, 14, 0)};
    ASSERT_NO_FATAL_FAILURE(follow(window));
    EXPECT_EQ(strip(), QStringLiteral("Clear since 12:00:00"));
    const std::size_t before = viewer_->readings()->size();
    const std::int64_t counted = viewer_->readings()->readingCount;

    // A close flash, its line written in two pieces: half a line is not read.
    Reading flash;
    flash.distance[0] = "550";  // hundredths of a km
    flash.direction[0] = "225";
    log_->add(at(2014, 3, 10, 14, 0, 30), flash);
    log_->write(20);
    now_ = at(2014, 3, 10, 14, 0, 31);
    ASSERT_TRUE(roundRuns());
    EXPECT_EQ(strip(), QStringLiteral("Clear since 12:00:00"));
    now_ = at(2014, 3, 10, 14, 0, 35);
    log_->writeAll();
    ASSERT_TRUE(roundRuns());
    EXPECT_EQ(strip(), QStringLiteral("STOP since 14:00:30: last close flash 14:00:30, 5.5 km, bearing 225; "
                                      "all clear at 14:30:30 (in 29:55)"));
    // The views grew to the round's present, the right edge with them.
    EXPECT_EQ(viewer_->readings()->size(), before + 1);
    EXPECT_EQ(viewer_->range().window(), (TimeRange{window.from, now_}));
    EXPECT_EQ(viewer_->range().shown().to, now_);
    // The tables of the window follow, the running stop with them.
    ASSERT_TRUE(tablesOfRound());
    EXPECT_EQ(viewer_->tables().tables()->range, viewer_->range().window());
    EXPECT_EQ(viewer_->tables().stops().rowCount(), 1);

    // The countdown ticks each second without a round.
    now_ = at(2014, 3, 10, 14, 0, 36);
    pacer_->tick();
    EXPECT_TRUE(strip().endsWith(QStringLiteral("(in 29:54)"))) << strip().toStdString();

    // A view moved off the present stays where it is while the window grows.
    const TimeRange looked{at(2014, 3, 10, 12, 30), at(2014, 3, 10, 13, 30)};
    viewer_->range().show(looked);
    now_ = at(2014, 3, 10, 14, 31, 5);
    readingsEveryMinute(at(2014, 3, 10, 14, 1), at(2014, 3, 10, 14, 31));
    ASSERT_TRUE(roundRuns());
    // W minutes after the last close flash, with a reading after it: clear.
    EXPECT_EQ(strip(), QStringLiteral("Clear since 14:30:30"));
    EXPECT_EQ(viewer_->range().window().to, now_);
    EXPECT_EQ(viewer_->range().shown(), looked);
    // Every reading joined the views, those that show nothing counted.
    EXPECT_EQ(viewer_->readings()->readingCount, counted + 1 + 31);

    // No reading for more than G minutes: unverified.
    now_ = Instant{at(2014, 3, 10, 14, 31).seconds + (SafetyRule{}.gapMinutes + 1) * 60};
    ASSERT_TRUE(roundRuns());
    EXPECT_EQ(strip(), QStringLiteral("Unverified: no reading since 14:31:00"));

    // Off: no more rounds, no strip.
    viewer_->findChild<QCheckBox*>("follow")->setChecked(false);
    EXPECT_FALSE(viewer_->following());
    EXPECT_FALSE(roundRuns());
    EXPECT_EQ(viewer_->presentLine(), QString());
}

// A line Follow refuses, and a day file it cannot read: their notes show in
// the strip and the Data notes tab while they last, as kep-plot watch prints them.
TEST_F(FollowTest, WhatARoundCannotReadShowsInTheStripAndTheDataNotes)
{
    readingsEveryMinute(at(2014, 3, 10, 12, 0), at(2014, 3, 10, 14, 0));
    ASSERT_NO_FATAL_FAILURE(follow({at(2014, 3, 10, 12, 0), at(2014, 3, 10, 14, 0)}));
    EXPECT_EQ(viewer_->tables().notes().rowCount(), 0);

    Reading refused;
    refused.date = "10/03/14";
    refused.time = "14:00:20";
    refused.level = "x";
    ASSERT_NO_FATAL_FAILURE(appendFile(folder_ + u'/' + dayFileName(now_), QByteArray::fromStdString(dataLine(refused))));
    // Tomorrow's file is in the window once the clock runs past midnight: a folder under its name cannot be read.
    ASSERT_TRUE(QDir().mkpath(folder_ + u'/' + dayFileName(at(2014, 3, 11, 0, 0))));
    now_ = at(2014, 3, 11, 0, 0, 5);
    ASSERT_TRUE(roundRuns());
    const QStringList lines = strip().split(u'\n');
    ASSERT_EQ(lines.size(), 3) << strip().toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Unverified: no reading since 2014-03-10 14:00:00")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("note: KEP_DATA_100314.CSV, line ")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\"x\""))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("note: Cannot read \""))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("KEP_DATA_110314.CSV\": it is not a regular file")))
        << lines[2].toStdString();
    const QString notes = viewer_->tables().notes().csvText();
    EXPECT_TRUE(notes.contains(QStringLiteral("KEP_DATA_110314.CSV"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("KEP_DATA_100314.CSV, line "))) << notes.toStdString();

    // Gone, they leave both.
    ASSERT_TRUE(QDir(folder_ + u'/' + dayFileName(at(2014, 3, 11, 0, 0))).removeRecursively());
    now_ = at(2014, 3, 11, 0, 0, 10);
    ASSERT_TRUE(roundRuns());
    EXPECT_FALSE(strip().contains(QStringLiteral("KEP_DATA_110314.CSV"))) << strip().toStdString();
    EXPECT_FALSE(viewer_->tables().notes().csvText().contains(QStringLiteral("KEP_DATA_110314.CSV")));
}

// The day file as the test wrote it: its readings (a flash in slot 1, or
// none), from which the test counts what the viewer should show.
struct WrittenReading {
    Instant t;
    int hundredths = 0;  // of a km; 0: no flash
};

std::string linesOf(std::vector<WrittenReading>::const_iterator from, std::vector<WrittenReading>::const_iterator to)
{
    std::string text;
    for (auto r = from; r != to; ++r) {
        Reading fields{formatInstant(r->t, "%d/%m/%y").toStdString(), formatInstant(r->t, "%H:%M:%S").toStdString(), "1"};
        fields.distance[0] = std::to_string(r->hundredths);
        fields.direction[0] = "90";
        text += dataLine(fields);
    }
    return text;
}

std::string dayFileText(const std::vector<WrittenReading>& readings)
{
    return "KEP-5XX log\r\n" + headerLine() + linesOf(readings.begin(), readings.end());
}

// A reading every 10 s from `from` to `to`, both included; a flash at 40 km
// at each half minute, and at 5 km at each minute from `closeFrom` to `closeTo`.
void addReadings(std::vector<WrittenReading>& readings, Instant from, Instant to, Instant closeFrom, Instant closeTo)
{
    for (Instant t = from; t <= to; t.seconds += 10) {
        const bool close = t.seconds % 60 == 0 && closeFrom <= t && t <= closeTo;
        readings.push_back({t, close ? 500 : t.seconds % 60 == 30 ? 4000 : 0});
    }
}

struct Rewrite {
    const char* name;
    bool renamed;    // a file renamed over the day file; otherwise written anew in place
    bool growing;    // the first round reads half of it; the rest comes while that round reads
};

void PrintTo(const Rewrite& rewrite, std::ostream* out)
{
    *out << rewrite.name;
}

class RewrittenUnderFollow : public FollowTest, public ::testing::WithParamInterface<Rewrite> {
protected:
    // What the views, the status line and the tables show, against the file's own readings.
    void expectTheFilesCounts(const std::vector<WrittenReading>& file)
    {
        const TimeRange window = viewer_->range().window();
        EXPECT_EQ(window, (TimeRange{t_start, now_}));
        std::int64_t readings = 0, flashes = 0, closeFlashes = 0, leadIn = 0;
        Instant lastClose;
        for (const WrittenReading& r : file) {
            leadIn += r.t < t_start;
            if (r.t < t_start || window.to < r.t)
                continue;
            ++readings;
            flashes += r.hundredths > 0;
            if (r.hundredths == 500) {
                ++closeFlashes;
                lastClose = r.t;
            }
        }
        const ArchiveSeries& shown = *viewer_->readings();
        EXPECT_EQ(shown.readingCount, readings + leadIn);
        EXPECT_EQ(readingsBetween(shown, window.from, window.to), readings);
        std::int64_t shownFlashes = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            shownFlashes += window.from <= shown.datelist[i] && shown.distance[i] > 0;
        EXPECT_EQ(shownFlashes, flashes);
        EXPECT_EQ(viewer_->message(), QStringLiteral("Showing 10/03/2014 12:30 to ")
                                          + formatInstant(window.to, "%d/%m/%Y %H:%M:%S") + QStringLiteral(": ")
                                          + QString::number(readings) + QStringLiteral(" readings"));
        ASSERT_TRUE(tablesOfRound());
        const std::vector<StopEpisode>& stops = viewer_->tables().tables()->record.log.episodes;
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].closeFlashes, closeFlashes);
        EXPECT_EQ(stops[0].lastCloseFlash, lastClose);
        EXPECT_EQ(viewer_->tables().stops().rowCount(), 1);
    }

    const Instant t_start = at(2014, 3, 10, 12, 30);
};

// Readings from 12:00 with close flashes from 13:00 to 13:50, followed from
// 12:30 at 14:00:05; the file is then written again up to 13:30 only (cut
// short), and the detector appends from 13:30:10, without close flashes.
TEST_P(RewrittenUnderFollow, GivesTheViewsAndTablesTheFilesOwnReadings)
{
    const Rewrite& c = GetParam();
    const QString day = folder_ + u'/' + dayFileName(now_);
    std::vector<WrittenReading> file;
    addReadings(file, at(2014, 3, 10, 12, 0), at(2014, 3, 10, 14, 0), at(2014, 3, 10, 13, 0), at(2014, 3, 10, 13, 50));
    writeFile(day, QByteArray::fromStdString(dayFileText(file)));
    ASSERT_NO_FATAL_FAILURE(follow({t_start, at(2014, 3, 10, 14, 0)}));
    ASSERT_NO_FATAL_FAILURE(expectTheFilesCounts(file));
    // The storm's track after the present, as the watch's status line tells it.
    EXPECT_EQ(strip(), QStringLiteral("STOP since 13:00:00: last close flash 13:50:00, 5.0 km, bearing 90; "
                                      "all clear at 14:20:00 (in 19:55); "
                                      "within the radius, from E at 29 km/h, at 35.7 km"));

    std::erase_if(file, [](const WrittenReading& r) { return at(2014, 3, 10, 13, 30) < r.t; });
    const std::string anew = dayFileText(file);
    const std::string part = c.growing ? anew.substr(0, anew.size() / 2) : anew;
    const QString written = c.renamed ? dir_.filePath(QStringLiteral("copy.CSV")) : day;
    writeFile(written, QByteArray::fromStdString(part));
    if (c.renamed) {
        std::error_code error;
        std::filesystem::rename(written.toStdWString(), day.toStdWString(), error);
        ASSERT_FALSE(error) << error.message();
    }
    pacer_->onSettle = [&] {
        appendFile(day, QByteArray::fromStdString(anew.substr(part.size())));
    };
    const SharedSeries before = viewer_->readings();
    now_ = at(2014, 3, 10, 14, 0, 15);
    ASSERT_TRUE(roundRuns());
    pacer_->onSettle = {};
    if (c.growing) {
        // Held: the views and the present as they were, and why.
        EXPECT_EQ(viewer_->readings(), before);
        const QStringList lines = strip().split(u'\n');
        ASSERT_EQ(lines.size(), 2) << strip().toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("STOP since 13:00:00: last close flash 13:50:00, 5.0 km, bearing 90; "
                                           "all clear at 14:20:00 (in 19:45); "
                                           "within the radius, from E at 29 km/h, at 35.7 km"));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("note: KEP_DATA_100314.CSV got shorter or was replaced and is "
                                                       "still being written")))
            << lines[1].toStdString();
        EXPECT_TRUE(viewer_->tables().notes().csvText().contains(QStringLiteral("is still being written")));
        now_ = at(2014, 3, 10, 14, 0, 25);
        ASSERT_TRUE(roundRuns());
    }
    ASSERT_NO_FATAL_FAILURE(expectTheFilesCounts(file));
    EXPECT_EQ(strip(), QStringLiteral("Unverified: no reading since 13:30:00; STOP since 13:00:00: last close flash "
                                      "13:30:00, 5.0 km, bearing 90; all clear at 14:00:00 (due)"));

    // The detector goes on: what it appends joins the file's readings, and no more.
    const std::size_t kept = file.size();
    addReadings(file, at(2014, 3, 10, 13, 30, 10), at(2014, 3, 10, 14, 2), {}, {});
    ASSERT_NO_FATAL_FAILURE(
        appendFile(day, QByteArray::fromStdString(linesOf(file.begin() + std::ptrdiff_t(kept), file.end()))));
    now_ = at(2014, 3, 10, 14, 2, 5);
    ASSERT_TRUE(roundRuns());
    ASSERT_NO_FATAL_FAILURE(expectTheFilesCounts(file));
    EXPECT_EQ(strip(), QStringLiteral("Clear since 14:00:00"));
}

const Rewrite rewrites[] = {
    {"cut_short_in_place", false, false},
    {"cut_short_in_place_as_a_round_reads_it", false, true},
    {"replaced_by_a_shorter_file", true, false},
    {"replaced_by_a_file_still_being_copied", true, true},
};

INSTANTIATE_TEST_SUITE_P(Ways, RewrittenUnderFollow, ::testing::ValuesIn(rewrites),
                         [](const ::testing::TestParamInfo<Rewrite>& info) { return std::string(info.param.name); });

// The present a round of the watch wrote, and the viewer's after the same
// round: clear, stop or unverified, and the times it gives.
struct Present {
    QString state;
    QString since;      // hh:mm:ss
    QString allClear;   // hh:mm:ss; empty when there is none

    bool operator==(const Present&) const = default;
};

void PrintTo(const Present& p, std::ostream* out)
{
    *out << p.state.toStdString() << " since " << p.since.toStdString() << ", all clear " << p.allClear.toStdString();
}

Present watchPresent(const QString& statusPath)
{
    QFile file(statusPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject stop = QJsonDocument::fromJson(file.readAll()).object().value("stop").toObject();
    const auto time = [&stop](const char* name) { return stop.value(name).toString().section(u' ', 1); };
    const QString state = stop.value("state").toString();
    return {state, time("since"), state == "stop" ? time("all_clear") : QString()};
}

Present stripPresent(const QString& strip)
{
    const QString line = strip.section(u'\n', 0, 0);
    const auto after = [&line](const QString& words) { return line.section(words, 1).left(8); };
    if (line.startsWith(QStringLiteral("STOP since ")))
        return {QStringLiteral("stop"), after(QStringLiteral("STOP since ")), after(QStringLiteral("all clear at "))};
    if (line.startsWith(QStringLiteral("Clear since ")))
        return {QStringLiteral("clear"), after(QStringLiteral("Clear since ")), {}};
    if (line.startsWith(QStringLiteral("Unverified: no reading since ")))
        return {QStringLiteral("unverified"), after(QStringLiteral("no reading since ")), {}};
    return {line, {}, {}};
}

// A reading every 20 s from 11:40 to 12:50, but none from 12:30 to 12:33;
// close flashes at 8 and 9.5 km at 12:10 and 12:11, one at 12 km at 12:12,
// which R = 10 km leaves out, one at 5 km at 12:40. With W = 3 and G = 2
// minutes, the viewer following from 11:00 and kep-plot watch, both at every
// 20 s of one clock, say the same at every round: the same present, the same
// status line when the watch prints one, the same stop episodes. The first
// stop's all-clear is 12:13 until the flash of 12:11 moves it to 12:14.
TEST_F(FollowTest, TheViewerAndTheWatchAgreeAtEveryRoundByTheSitesRule)
{
    const RuleOptions siteRule{10.0, 3, 2};
    const SafetyRule rule = siteRule.over({});
    const std::map<std::int64_t, std::string> flashes{{at(2014, 3, 10, 12, 10).seconds, "800"},
                                                      {at(2014, 3, 10, 12, 11).seconds, "950"},
                                                      {at(2014, 3, 10, 12, 12).seconds, "1200"},
                                                      {at(2014, 3, 10, 12, 40).seconds, "500"}};
    Instant next = at(2014, 3, 10, 11, 40);
    // The readings before `upTo`, written whole.
    const auto writeUpTo = [&](Instant upTo) {
        for (; next < upTo; next.seconds += 20) {
            if (at(2014, 3, 10, 12, 30) <= next && next < at(2014, 3, 10, 12, 33))
                continue;
            Reading fields;
            fields.level = "1";
            if (const auto flash = flashes.find(next.seconds); flash != flashes.end()) {
                fields.distance[0] = flash->second;
                fields.direction[0] = "200";
            }
            log_->add(next, fields);
        }
        log_->writeAll();
    };

    const QString output = dir_.filePath(QStringLiteral("live"));
    ASSERT_TRUE(QDir().mkpath(output));
    const auto charts = makeChartMaker();
    WatchOptions options;
    options.charts = {};
    LiveWatch watch(folder_, output, options, rule, *charts, TextEncoding::utf8());

    now_ = at(2014, 3, 10, 12, 0, 5);
    writeUpTo(Instant{now_.seconds - 4});
    ASSERT_NO_FATAL_FAILURE(follow({at(2014, 3, 10, 11, 0), at(2014, 3, 10, 12, 0)}, siteRule));
    EXPECT_EQ(viewer_->rule(), rule);
    EXPECT_EQ(viewer_->findChild<QDoubleSpinBox*>("radius")->text(), QStringLiteral("10.00 km"));
    EXPECT_EQ(viewer_->findChild<QSpinBox*>("waitMinutes")->text(), QStringLiteral("3 min"));
    EXPECT_EQ(viewer_->findChild<QSpinBox*>("gapMinutes")->text(), QStringLiteral("2 min"));

    std::vector<Present> changes;
    const auto compare = [&](const WatchRound& round) {
        SCOPED_TRACE(formatInstant(now_, "round at %H:%M:%S").toStdString());
        const Present watched = watchPresent(liveOutputPath(output, LiveOutput::Status));
        EXPECT_EQ(stripPresent(strip()), watched) << strip().toStdString();
        if (changes.empty() || changes.back().state != watched.state)
            changes.push_back(watched);
        if (!round.statusLine.isEmpty()) {
            EXPECT_TRUE(round.statusLine.contains(strip().section(u'\n', 0, 0))) << round.statusLine.toStdString();
        }
        EXPECT_TRUE(round.notes.isEmpty()) << round.notes.join(u' ').toStdString();
        // The stop episodes of the window, an hour up to the present
        // that holds them all, as the watch's file writes them, once readings came.
        if (!round.redrawn)
            return;
        ASSERT_TRUE(tablesOfRound());
        ASSERT_EQ(viewer_->tables().tables()->range, viewer_->range().window());
        ASSERT_EQ(viewer_->range().shown().to, now_);
        QFile episodes(liveOutputPath(output, LiveOutput::StopEpisodes));
        ASSERT_TRUE(episodes.open(QIODevice::ReadOnly));
        EXPECT_EQ(viewer_->tables().stops().csvText(), QString::fromUtf8(episodes.readAll()).replace("\r\n", "\n"));
    };
    compare(watch.round(now_, [] { return false; }));
    for (now_.seconds += 20; now_ <= at(2014, 3, 10, 12, 50, 5) && !HasFailure(); now_.seconds += 20) {
        writeUpTo(Instant{now_.seconds - 4});
        const WatchRound round = watch.round(now_, [] { return false; });
        ASSERT_TRUE(roundRuns());
        compare(round);
    }
    const std::vector<Present> expected{
        {"clear", "11:40:00", ""},      {"stop", "12:10:00", "12:13:00"}, {"clear", "12:14:00", ""},
        {"unverified", "12:29:40", ""}, {"clear", "12:14:00", ""},        {"stop", "12:40:00", "12:43:00"},
        {"clear", "12:43:00", ""},
    };
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(viewer_->tables().tables()->record.log.episodes.front().closeFlashes, 2);
}

// Follow's rounds without a window: the first at once, one at a time, each
// handed back on this thread; none once stopped.
TEST_F(FollowTest, RoundsRunWithoutAWindowOneAtATime)
{
    readingsEveryMinute(at(2014, 3, 10, 12, 0), at(2014, 3, 10, 14, 0));
    BackgroundWork work;
    FollowRounds rounds(work);
    auto pacer = std::make_unique<ManualPacer>();
    ManualPacer& paced = *pacer;
    rounds.setPacer(std::move(pacer));
    rounds.setClock([this] { return now_; });
    std::vector<FollowRound> ended;
    QObject::connect(&rounds, &FollowRounds::roundEnded, [&](const FollowRound& round) { ended.push_back(round); });
    rounds.start(folder_, TextEncoding::utf8(), SafetyRule{}, TrackRule{}, at(2014, 3, 10, 13, 0), 5);
    EXPECT_TRUE(rounds.running());
    // The first round is running: another waits for it.
    EXPECT_FALSE(rounds.round());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 1; }, 10000));
    ASSERT_TRUE(ended[0].failure.isEmpty()) << ended[0].failure.toStdString();
    EXPECT_TRUE(ended[0].look.changed);
    // From W before the window's start: 12:30 to 14:00.
    EXPECT_EQ(ended[0].look.readings->readingCount, 91);
    EXPECT_EQ(ended[0].look.end, now_);
    EXPECT_EQ(ended[0].look.present.state, StopState::Clear);

    now_ = at(2014, 3, 10, 14, 1, 5);
    log_->add(at(2014, 3, 10, 14, 1));
    log_->writeAll();
    ASSERT_TRUE(paced.round());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 2; }, 10000));
    EXPECT_TRUE(ended[1].look.changed);
    EXPECT_EQ(ended[1].look.readings->readingCount, 92);
    EXPECT_EQ(ended[1].look.present.lastReading, at(2014, 3, 10, 14, 1));

    rounds.stop();
    EXPECT_FALSE(rounds.running());
    EXPECT_FALSE(paced.round());
    EXPECT_FALSE(rounds.round());
}

TEST_F(FollowTest, AWindowThatEndsBeforeThePresentIsNotFollowed)
{
    readingsEveryMinute(at(2014, 3, 10, 12, 0), at(2014, 3, 10, 14, 0));
    start();
    viewer_->setClock([this] { return now_; });
    viewer_->open(folder_, {at(2014, 3, 10, 12, 0), at(2014, 3, 10, 13, 0)});
    ASSERT_TRUE(waitForRead());
    auto* follow = viewer_->findChild<QCheckBox*>("follow");
    EXPECT_FALSE(follow->isEnabled());
    EXPECT_FALSE(follow->isChecked());
    EXPECT_FALSE(viewer_->following());
    EXPECT_EQ(viewer_->presentLine(), QString());
}

// What the Follow controller tells, without a window.
struct Told {
    int presents = 0;
    int notes = 0;
    int rounds = 0;
    std::vector<std::pair<SharedSeries, Instant>> grown;
    QStringList failures;
};

class FollowControllerTest : public FollowTest {
protected:
    void SetUp() override
    {
        FollowTest::SetUp();
        auto pacer = std::make_unique<ManualPacer>();
        pacer_ = pacer.get();
        follow_.setPacer(std::move(pacer));
        follow_.setClock([this] { return now_; });
        QObject::connect(&follow_, &FollowController::presentChanged, [this] { ++told_.presents; });
        QObject::connect(&follow_, &FollowController::notesChanged, [this] { ++told_.notes; });
        QObject::connect(&follow_, &FollowController::roundShown, [this] { ++told_.rounds; });
        QObject::connect(&follow_, &FollowController::grown,
                         [this](SharedSeries readings, Instant end) { told_.grown.emplace_back(readings, end); });
        QObject::connect(&follow_, &FollowController::failed,
                         [this](const QString& why) { told_.failures.append(why); });
    }

    // Asks for a round at the clock's time and waits until what it brought is told.
    bool roundTold()
    {
        const int before = told_.rounds;
        return pacer_->round() && QTest::qWaitFor([&] { return told_.rounds > before; }, 10000);
    }

    BackgroundWork work_;
    FollowController follow_{work_};
    Told told_;
};

const TimeRange followed{at(2014, 3, 10, 12, 0), at(2014, 3, 10, 14, 0)};

TEST_F(FollowControllerTest, EachRoundTellsThePresentItsNotesAndHowTheWindowGrows)
{
    readingsEveryMinute(followed.from, followed.to);
    EXPECT_TRUE(follow_.endsNow(at(2014, 3, 10, 14, 0)));
    EXPECT_FALSE(follow_.endsNow(at(2014, 3, 10, 13, 59)));
    EXPECT_EQ(follow_.presentLine(), QString());
    follow_.start(folder_, TextEncoding::utf8(), SafetyRule{}, TrackRule{}, followed, 5);
    ASSERT_TRUE(follow_.running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return told_.rounds == 1; }, 10000)) << "no first round";
    // The first round reads the whole window again, from W before its start.
    ASSERT_EQ(told_.grown.size(), 1u);
    ASSERT_NE(told_.grown[0].first, nullptr);
    EXPECT_EQ(told_.grown[0].first->readingCount, 121);
    EXPECT_EQ(told_.grown[0].second, now_);
    EXPECT_EQ(follow_.presentLine(), QStringLiteral("Clear since 12:00:00"));
    EXPECT_EQ(follow_.presentState(), StopState::Clear);
    EXPECT_EQ(told_.presents, 1);
    EXPECT_EQ(told_.notes, 0);

    // Nothing new, and less than a minute on: the window stays; a second ticks.
    now_ = at(2014, 3, 10, 14, 0, 35);
    ASSERT_TRUE(roundTold());
    EXPECT_EQ(told_.grown.size(), 1u);
    pacer_->tick();
    EXPECT_EQ(told_.presents, 3);
    // A minute on: the window grows with the time alone.
    now_ = at(2014, 3, 10, 14, 1, 6);
    ASSERT_TRUE(roundTold());
    ASSERT_EQ(told_.grown.size(), 2u);
    EXPECT_EQ(told_.grown[1].first, nullptr);
    EXPECT_EQ(told_.grown[1].second, now_);

    // A line refused: its note, in the present's line too, while it lasts.
    Reading refused;
    refused.date = "10/03/14";
    refused.time = "14:01:20";
    refused.level = "x";
    ASSERT_NO_FATAL_FAILURE(appendFile(folder_ + u'/' + dayFileName(now_), QByteArray::fromStdString(dataLine(refused))));
    now_ = at(2014, 3, 10, 14, 1, 30);
    ASSERT_TRUE(roundTold());
    EXPECT_EQ(told_.notes, 1);
    ASSERT_EQ(follow_.notes().size(), 1);
    EXPECT_TRUE(follow_.notes()[0].startsWith(QStringLiteral("KEP_DATA_100314.CSV, line ")))
        << follow_.notes()[0].toStdString();
    EXPECT_EQ(follow_.presentLine(), QStringLiteral("Clear since 12:00:00\nnote: ") + follow_.notes()[0]);

    // Held while another window is read: what a round brings is dropped.
    log_->add(at(2014, 3, 10, 14, 2));
    log_->writeAll();
    now_ = at(2014, 3, 10, 14, 2, 5);
    follow_.setHeld(true);
    const int presents = told_.presents;
    ASSERT_TRUE(pacer_->round());
    work_.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(told_.rounds, 4);
    EXPECT_EQ(told_.presents, presents);
    follow_.setHeld(false);
    now_ = at(2014, 3, 10, 14, 2, 10);
    ASSERT_TRUE(roundTold());
    EXPECT_EQ(told_.presents, presents + 1);

    // Stopped: the notes and the present go.
    follow_.stop();
    EXPECT_FALSE(follow_.running());
    EXPECT_EQ(told_.notes, 2);
    EXPECT_TRUE(follow_.notes().isEmpty());
    EXPECT_EQ(follow_.presentLine(), QString());
    EXPECT_FALSE(pacer_->round());
    EXPECT_TRUE(told_.failures.isEmpty()) << told_.failures.join(u' ').toStdString();
}

TEST_F(FollowControllerTest, ARoundThatFailsTellsWhy)
{
    readingsEveryMinute(followed.from, followed.to);
    follow_.start(folder_, TextEncoding::utf8(), SafetyRule{defaultStopRadiusKm, 30, 0}, TrackRule{}, followed, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told_.failures.isEmpty(); }, 10000));
    EXPECT_TRUE(told_.failures[0].startsWith(QStringLiteral("the safety log needs a gap of 1 to 1440 minutes")))
        << told_.failures[0].toStdString();
    EXPECT_EQ(told_.rounds, 0);
    EXPECT_EQ(follow_.presentLine(), QString());
}

// A day file written anew makes the round's look pause before it reads the
// file once more: the pause runs off this thread (the window's), which goes
// on meanwhile, and the round ends once it is over.
TEST_F(FollowControllerTest, ThePauseForAFileWrittenAnewRunsOffThisThread)
{
    readingsEveryMinute(followed.from, followed.to);
    follow_.start(folder_, TextEncoding::utf8(), SafetyRule{}, TrackRule{}, followed, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told_.rounds == 1; }, 10000)) << "no first round";
    EXPECT_EQ(pacer_->settles, 0);

    const QString day = folder_ + u'/' + dayFileName(now_);
    QFile file(day);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    writeFile(day, whole.left(whole.size() / 2));
    std::binary_semaphore pausing(0);
    std::binary_semaphore release(0);
    pacer_->onSettle = [&] {
        pausing.release();
        // Long enough for any machine; on this thread it would end the test, not hang it.
        release.try_acquire_for(std::chrono::seconds(30));
    };
    now_ = at(2014, 3, 10, 14, 0, 15);
    ASSERT_TRUE(pacer_->round());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pausing.try_acquire(); }, 10000)) << "no pause";
    // This thread goes on while the look pauses: the countdown ticks, the round is still under way.
    const int presents = told_.presents;
    pacer_->tick();
    EXPECT_EQ(told_.presents, presents + 1);
    EXPECT_EQ(told_.rounds, 1);
    release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return told_.rounds == 2; }, 10000));
    EXPECT_EQ(pacer_->settles, 1);
    EXPECT_EQ(pacer_->settlesOnItsThread, 0);
    pacer_->onSettle = {};
}

// The program's pacer: a pause that stop() cuts short, since what its look
// finds is dropped, so that closing the window waits for no pause.
TEST(FollowPacerTimers, StopEndsAPause)
{
    const std::unique_ptr<FollowPacer> pacer = timerPacer(std::chrono::minutes(2));
    pacer->start(5, [] {}, [] {});
    std::future<void> paused = std::async(std::launch::async, [&pacer] { pacer->settle(); });
    pacer->stop();
    EXPECT_EQ(paused.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

// What the alarms told, in order: the notifications and the sounds.
struct ToldAlarms {
    std::vector<std::pair<QString, QString>> notes;  // title, body
    int sounds = 0;
};

class ToldNotifier : public AlarmNotifier {
public:
    explicit ToldNotifier(ToldAlarms& told) : told_(told) {}
    void notify(const QString& title, const QString& body) override { told_.notes.emplace_back(title, body); }

private:
    ToldAlarms& told_;
};

class ToldSound : public AlarmSound {
public:
    explicit ToldSound(ToldAlarms& told) : told_(told) {}
    void play() override { ++told_.sounds; }

private:
    ToldAlarms& told_;
};

// A storm coming from the south-east at 60 km/h, 40 km away at 10:00, its
// flashes every 10 s until 10:25 (15 km): the approach alarm, a stop once
// a flash comes within R = 18.52 km (10:21:30), and its all-clear at
// 10:54:50, W = 30 minutes after the last. The viewer follows from 09:00, a round a
// minute; each change of the present is one notification, titled by it,
// whose text is the strip at that round, and one sound, until Mute sound is
// checked: then the notification and the tab's row still come, the sound not.
QString cell(const AlarmList& list, int row, int column)
{
    return list.rows().data(list.rows().index(row, column), Qt::DisplayRole).toString();
}

TEST_F(FollowTest, EachChangeOfThePresentIsNotifiedSoundedAndListed)
{
    const Instant storm = at(2014, 3, 10, 10, 0);
    const Instant stormEnds = at(2014, 3, 10, 10, 25);
    now_ = at(2014, 3, 10, 10, 0, 5);
    for (Instant t = at(2014, 3, 10, 9, 0); t < storm; t.seconds += 10)
        log_->add(t);
    log_->writeAll();
    ASSERT_NO_FATAL_FAILURE(follow({at(2014, 3, 10, 9, 0), storm}));
    ToldAlarms told;
    viewer_->alarms().setNotifier(std::make_unique<ToldNotifier>(told));
    viewer_->alarms().setSound(std::make_unique<ToldSound>(told));
    auto* strip = viewer_->findChild<QLabel*>("present");
    auto* mute = viewer_->findChild<QCheckBox*>("muteSound");
    QTabWidget* tabs = viewer_->tables().tabs();
    AlarmList& list = viewer_->alarmList();
    ASSERT_EQ(tabs->tabText(tabs->indexOf(list.table())), QStringLiteral("Alarms"));

    std::vector<QString> stripsTold;  // the strip at each round that told an alarm
    bool amberSeen = false;
    for (Instant minute = storm; minute < at(2014, 3, 10, 11, 0); minute.seconds += 60) {
        for (Instant t = minute; t.seconds < minute.seconds + 60; t.seconds += 10) {
            Reading fields;
            if (t < stormEnds) {
                const double km = 40 - 60 * double(t.seconds - storm.seconds) / 3600;
                fields.distance[0] = std::to_string(std::lround(km * 100));  // hundredths of a km
                fields.direction[0] = (t.seconds / 10) % 2 == 0 ? "133" : "137";
            }
            log_->add(t, fields);
        }
        log_->writeAll();
        now_ = Instant{minute.seconds + 60};
        const std::size_t before = told.notes.size();
        ASSERT_TRUE(roundRuns()) << minute.seconds;
        if (told.notes.size() > before)
            stripsTold.push_back(this->strip());
        if (viewer_->presentLine().startsWith(QStringLiteral("Approach alarm since "))) {
            amberSeen = true;
            EXPECT_TRUE(strip->styleSheet().contains(QStringLiteral("#ff8f00"))) << strip->styleSheet().toStdString();
            EXPECT_TRUE(strip->text().contains(QStringLiteral("from SE at 60 km/h, at ")))
                << strip->text().toStdString();
            // A look at the window: KEP_VIEWER_ALARMS_SHOT names a PNG file for its last approaching round.
            if (const QString shot = qEnvironmentVariable("KEP_VIEWER_ALARMS_SHOT"); !shot.isEmpty()) {
                tabs->setCurrentWidget(list.table());
                EXPECT_TRUE(viewer_->grab().save(shot));
            }
        }
        EXPECT_EQ(strip->accessibleDescription(), strip->text());
        // Muted once the stop is told: the all-clear still notified and listed,
        // not sounded. And T changed, which follows the folder afresh: the stop
        // running is not told again.
        if (told.notes.size() == 2 && !mute->isChecked()) {
            mute->click();
            const int shown = roundsShown_;
            viewer_->setTrack({30, 14});
            ASSERT_TRUE(QTest::qWaitFor([&] { return roundsShown_ > shown; }, 10000));
            ASSERT_EQ(told.notes.size(), 2u);
        }
    }
    EXPECT_TRUE(amberSeen);

    std::vector<QString> titles;
    for (const auto& note : told.notes)
        titles.push_back(note.first);
    EXPECT_EQ(titles, (std::vector<QString>{"Storm approaching", "Stop", "All clear"}));
    ASSERT_EQ(told.notes.size(), stripsTold.size());
    for (std::size_t i = 0; i < told.notes.size(); ++i)
        EXPECT_EQ(told.notes[i].second, stripsTold[i]) << i;
    EXPECT_TRUE(told.notes[0].second.contains(QStringLiteral("approaching from SE at")));
    EXPECT_TRUE(told.notes[1].second.startsWith(QStringLiteral("STOP since 10:21:30")));
    EXPECT_TRUE(told.notes[2].second.startsWith(QStringLiteral("Clear since 10:54:50")))
        << told.notes[2].second.toStdString();
    EXPECT_EQ(told.sounds, 2);
    EXPECT_TRUE(viewer_->kept().muted);

    // Newest first, each with its round's time, its event, the strip's sentence, not acknowledged.
    EXPECT_EQ(tabs->tabText(tabs->indexOf(list.table())), QStringLiteral("Alarms (3)"));
    EXPECT_EQ(list.table()->accessibleName(), QStringLiteral("Alarms (3)"));
    ASSERT_EQ(list.rows().rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const AlarmEntry& entry = list.entries()[std::size_t(2 - row)];
        EXPECT_EQ(cell(list, row, 0), QString::fromStdString(statusTime(entry.time))) << row;
        EXPECT_EQ(cell(list, row, 1), titles[std::size_t(2 - row)]) << row;
        EXPECT_EQ(cell(list, row, 2), told.notes[std::size_t(2 - row)].second) << row;
        EXPECT_EQ(cell(list, row, 3), QStringLiteral("no")) << row;
    }
    EXPECT_TRUE(cell(list, 0, 0).startsWith(QStringLiteral("2014-03-10 10:5")));
    EXPECT_LT(list.entries()[0].time, list.entries()[1].time);

    // Ctrl+K, wherever the focus is, acknowledges them all.
    QApplication::setActiveWindow(viewer_);
    viewer_->findChild<QLineEdit*>("folder")->setFocus();
    key(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(tabs->tabText(tabs->indexOf(list.table())), QStringLiteral("Alarms"));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(cell(list, row, 3), QStringLiteral("yes")) << row;
    EXPECT_FALSE(viewer_->findChild<QPushButton*>("acknowledgeAlarms")->isEnabled());
}

TEST(FollowWindow, EndsAtThePresentMinute)
{
    const Instant now = at(2014, 3, 10, 14, 0, 25);
    const struct {
        Instant end;
        bool atPresent;
    } rows[] = {
        {at(2014, 3, 10, 14, 0), true},  {at(2014, 3, 10, 14, 1), true},   {at(2014, 3, 10, 13, 59), false},
        {at(2014, 3, 10, 14, 2), false}, {at(2014, 3, 11, 0, 0), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(endsAtPresent(row.end, now), row.atPresent) << row.end.seconds;
}

} // namespace
} // namespace kep::test
