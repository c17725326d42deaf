// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fixture that starts the real window with its settings file in a fresh
// folder and drives it with QTest events.

#include "plotter/main_window.h"

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path of `name` inside the window's folder.
    QString inWorkDir(const QString& name) const;

    // Starts the window with the real charts, its settings file in the
    // window's folder, and shows it.
    kep::MainWindow& startWindow(const QIcon& icon = {}, const QPixmap& logo = {});

    template <typename T>
    T* widget(const char* name) const
    {
        T* found = window_->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Replaces the entry's text by typing, as a user does.
    void type(const char* entry, const QString& text);
    void click(const char* button);
    // Fills in both folders and the window 2014-03-05 10:00 to 12:00.
    void fillInForm(const QString& archiveFolder, const QString& outputFolder);

    // The window manager's close request: handled now, or at the next event processing.
    void sendCloseRequest();
    void postCloseRequest();

    // Two day files, KEP_DATA_040314.CSV and KEP_DATA_050314.CSV, in a new folder
    // of the window's folder; returns its path. Flashes in the 10:00-12:00
    // window of 5 March: 5 km, 12 km (with a second one at 30 km) and 25 km.
    QString writeArchive();

    // Starts the window and fills it in with a new archive (writeArchive)
    // and a new, empty output folder "out".
    void startFilledIn();

    QString archive_;  // set by startFilledIn
    QString output_;

    QTemporaryDir workDir_;
    std::unique_ptr<kep::ChartMaker> charts_;
    std::unique_ptr<kep::MainWindow> window_;
};

// Records the text a label showed each time it was painted.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel* label);
    const QStringList& texts() const { return texts_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label_;
    QStringList texts_;
};

// Names a row of a case table after its `name`, blanks turned into underscores.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    }
};

// Readable failure messages for the Qt values the tests compare.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QRect& rect, std::ostream* out);
void PrintTo(const QSize& size, std::ostream* out);
void PrintTo(const QColor& colour, std::ostream* out);
void PrintTo(const QImage& image, std::ostream* out);
