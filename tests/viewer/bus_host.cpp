// SPDX-License-Identifier: GPL-3.0-or-later
// The storm viewer on a small archive for a screen reader's view of it
// through the accessibility bus (atspi_test.py): a detector logs into a
// folder of its own on a clock of this program's, the viewer follows the
// last two hours, and each line on standard input is a step:
//   flash   a close flash at the next second, read by a Follow round
// It prints "ready" once the window is shown, and each step's present.
//   kep-viewer-bus-host <folder>

#include "viewer/storm_viewer.h"

#include "archive/text_encoding.h"
#include "test_support/detector_log.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Rounds when a step asks for one.
class StepPacer : public kep::FollowPacer {
public:
    void start(int, std::function<void()> round, std::function<void()>) override { round_ = std::move(round); }
    void stop() override { round_ = {}; }
    void settle() override {}
    bool round()
    {
        if (round_)
            round_();
        return bool(round_);
    }

private:
    std::function<void()> round_;
};

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "Usage: kep-viewer-bus-host <folder>\n";
        return 64;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    kep::Instant now = *kep::instantOf({2014, 3, 10, 14, 0, 0});
    // Two hours of readings a minute apart, on the 9th (a day file) and the 10th.
    kep::test::DetectorLog log(folder);
    for (kep::Instant t{*kep::instantOf({2014, 3, 9, 23, 0, 0})}; t <= now; t.seconds += 60)
        log.add(t);
    log.writeAll();

    kep::StormViewer viewer({kep::TextEncoding::utf8(), QString(), {}});
    viewer.setAttribute(Qt::WA_DeleteOnClose, false);
    viewer.setClock([&now] { return now; });
    auto pacer = std::make_unique<StepPacer>();
    StepPacer* steps = pacer.get();
    viewer.setFollowPacer(std::move(pacer));
    viewer.resize(1400, 950);
    viewer.show();
    // Each round's present once it is shown: the first tells the window is ready.
    bool ready = false;
    bool stepping = false;
    QObject::connect(&viewer, &kep::StormViewer::followRoundShown, &viewer, [&] {
        if (viewer.presentLine().isEmpty())
            return;
        if (!ready) {
            ready = true;
            say(QStringLiteral("ready ") + viewer.presentLine());
        } else if (stepping) {
            stepping = false;
            say(QStringLiteral("present ") + viewer.presentLine());
        }
    });
    viewer.open(folder, {*kep::instantOf({2014, 3, 10, 12, 0, 0}), now});
    // Follow's first round comes when it starts.
    QObject::connect(&viewer, &kep::StormViewer::tablesShown, &viewer, [&] {
        if (!ready && viewer.following())
            steps->round();
    });

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &viewer, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            app.quit();
            return;
        }
        if (line == "flash") {
            kep::test::Reading flash;
            flash.distance[0] = "550";  // hundredths of a km
            flash.direction[0] = "225";
            now.seconds += 30;
            log.add(now, flash);
            log.writeAll();
            now.seconds += 1;
            stepping = true;
            steps->round();
        }
    });
    // Never longer than the test allows.
    QTimer::singleShot(120000, &app, [&app] { app.exit(3); });
    return app.exec();
}
