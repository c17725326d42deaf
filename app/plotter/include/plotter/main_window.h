// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one window (`root`): the form with its folder fields and
// Browse buttons, the time window, the option buttons, the two action buttons
// and their status lines. Button presses run the plot actions on this thread.

#include "chart_interface/chart_maker.h"
#include "actions/form.h"
#include "actions/plot_actions.h"
#include "archive/text_encoding.h"

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace kep {

struct OptionField;
class StatusLine;

// Asks the user for a folder; empty text when the user cancels.
using FolderChooser = std::function<QString(QWidget* parent)>;

// What the program's start-up hands to the window.
struct WindowSetup {
    TextEncoding encoding;  // archive lines are decoded with it
    QString settingsPath;   // read once now, written at the end of each action
    QIcon icon;
    QPixmap logo;
    QString viewerSettingsPath;  // the storm viewer's settings file; empty: the viewer keeps none
};

class MainWindow : public QWidget, public FormHost {
    Q_OBJECT

public:
    // Runs the start-up steps that follow the reading of the start-up files:
    // title and icon, settings loaded into the form, then the widgets. The
    // actions draw with `charts`, which must outlive the window.
    MainWindow(WindowSetup setup, ChartMaker& charts);
    ~MainWindow() override;

    Form& form() override { return form_; }
    void statusChanged(Side side) override;

    // Replaces the platform's folder dialog used by the Browse buttons.
    void setFolderChooser(FolderChooser chooser);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* addEntry(QGridLayout* grid, const char* name, const char* accessibleName, QString Form::*field,
                        int row, int column, int columnSpan = 1);
    void addOptionGroup(QGridLayout* grid, const char* name, const char* rowLabel, const QStringList& texts,
                        const QStringList& values, const OptionField& field, int row);
    StatusLine* addStatusLine(QGridLayout* grid, const char* name, const char* description, const char* colour,
                              int row);
    void browse(QLineEdit* entry, QString Form::*field);
    void runAction(Side side);
    void openViewer(const DrawnChart& drawn);

    TextEncoding encoding_;
    QString settingsPath_;
    QString viewerSettingsPath_;
    ChartMaker& charts_;
    Form form_;
    FolderChooser chooseFolder_;
    StatusLine* Wstatus_ = nullptr;  // shows form_.Wstatus
    StatusLine* Fstatus_ = nullptr;  // shows form_.Fstatus
    bool actionRunning_ = false;
    bool closeRequested_ = false;  // a close request arrived while an action ran
};

} // namespace kep
