// SPDX-License-Identifier: GPL-3.0-or-later
// The storm viewer on a real X server (Xvfb): a screenshot of the screen,
// taken from the server, shows the window with its charts drawn.

#include "viewer/storm_viewer.h"

#include "archive/text_encoding.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <set>

namespace {

TEST(ViewerOnScreen, AScreenshotShowsTheChartsDrawn)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run";
    kep::StormViewer viewer({kep::TextEncoding::utf8(), QString(), {}});
    viewer.setAttribute(Qt::WA_DeleteOnClose, false);
    viewer.resize(1280, 900);
    viewer.move(0, 0);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    viewer.open(QStringLiteral(KEP_SAMPLE_ARCHIVE),
                {*kep::instantOf({2014, 3, 6, 0, 0, 0}), *kep::instantOf({2014, 3, 7, 0, 0, 0})});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.reading() && viewer.tables().tables(); }, 30000))
        << viewer.message().toStdString();
    QTest::qWait(500);

    // What the X server shows, not what the widgets would paint.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(screen.isNull());
    const QPoint origin = viewer.mapToGlobal(QPoint(0, 0));
    const QRect flashes(viewer.view(kep::ChartKind::Flashes).mapTo(&viewer, QPoint(0, 0)) + origin,
                        viewer.view(kep::ChartKind::Flashes).size());
    ASSERT_TRUE(screen.rect().contains(flashes)) << "the view lies off the screen";
    std::set<QRgb> colours;
    int dark = 0;
    int purple = 0;  // the flash marks' colour, blended
    for (int y = flashes.top(); y <= flashes.bottom(); ++y) {
        for (int x = flashes.left(); x <= flashes.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            colours.insert(c.rgb());
            dark += qGray(c.rgb()) < 80 ? 1 : 0;
            purple += c.blue() > c.green() + 60 && c.red() > c.green() + 20 ? 1 : 0;
        }
    }
    // Text and frame lines in black, the marks in purple, the thresholds in colour: far from blank.
    EXPECT_GT(colours.size(), 50u);
    EXPECT_GT(dark, 2000);
    EXPECT_GT(purple, 200);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    return RUN_ALL_TESTS();
}
