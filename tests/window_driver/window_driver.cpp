// SPDX-License-Identifier: GPL-3.0-or-later
// kep-window-driver [Qt options] STEP...
//
// Starts the main window as the program does (the settings file, icon and
// logo of the working directory, the real charts), then takes each STEP in
// turn: "NAME=TEXT" types TEXT into the entry NAME, "NAME" clicks the button
// NAME (an option button, plotW, plotF). Prints every text each status line
// was given, one "Wstatus: ..." or "Fstatus: ..." line each, in UTF-8, then
// closes the window. Exit status 0, or 1 for a widget the window lacks.

#include "charts/chart_factory.h"
#include "plotter/main_window.h"
#include "plotter/program.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <iostream>

namespace {

// The window, recording each status text as the actions set it.
class RecordingWindow : public kep::MainWindow {
public:
    using MainWindow::MainWindow;

    void statusChanged(kep::Side side) override
    {
        const bool warnings = side == kep::Side::W;
        lines_ += (warnings ? QStringLiteral("Wstatus: ") : QStringLiteral("Fstatus: "))
                  + (warnings ? form().Wstatus : form().Fstatus) + u'\n';
        MainWindow::statusChanged(side);
    }

    const QString& lines() const { return lines_; }

private:
    QString lines_;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const std::unique_ptr<kep::ChartMaker> charts = kep::makeChartMaker();
    RecordingWindow window(kep::startupSetup(), *charts);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::cerr << "kep-window-driver: the window was not shown\n";
        return 1;
    }
    // Qt took its own options out; the arguments are UTF-16 on Windows too.
    for (const QString& step : QCoreApplication::arguments().mid(1)) {
        const qsizetype equals = step.indexOf(u'=');
        const QString name = equals < 0 ? step : step.first(equals);
        if (equals >= 0) {
            auto* entry = window.findChild<QLineEdit*>(name);
            if (!entry) {
                std::cerr << "kep-window-driver: no entry " << name.toStdString() << '\n';
                return 1;
            }
            QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(entry, Qt::Key_Delete);
            for (const QChar c : step.sliced(equals + 1)) {
                // QTest knows the keys of ASCII only; a key of its own gives any other character.
                if (c.unicode() < 0x80)
                    QTest::keyClick(entry, char(c.unicode()));
                else
                    QTest::sendKeyEvent(QTest::Click, entry, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        } else {
            auto* button = window.findChild<QAbstractButton*>(name);
            if (!button) {
                std::cerr << "kep-window-driver: no button " << name.toStdString() << '\n';
                return 1;
            }
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    std::cout << window.lines().toUtf8().toStdString() << std::flush;
    window.close();
    return 0;
}
