// SPDX-License-Identifier: GPL-3.0-or-later
// The real window as a program of its own, for tests that run it as another
// user. Started like the program, in the working directory with the settings
// file there, it sets each entry given as name=text, presses each button given
// as press=name, then prints every entry, every chosen option button and both
// status lines, one "name=text" a line.
//
//   window_probe [name=text | press=button]...

#include "plotter/main_window.h"
#include "charts/chart_factory.h"
#include "settings/settings_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <iostream>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const auto charts = kep::makeChartMaker();
    kep::MainWindow window({kep::TextEncoding::fromLocale(), kep::settingsFileName, {}, {}, {}}, *charts);
    window.show();

    for (const QString& argument : QApplication::arguments().mid(1)) {
        const QString name = argument.section(u'=', 0, 0);
        const QString value = argument.section(u'=', 1);
        if (name == QLatin1String("press")) {
            auto* button = window.findChild<QAbstractButton*>(value);
            if (!button) {
                std::cerr << "no button " << value.toStdString() << '\n';
                return 64;
            }
            button->click();
        } else if (auto* entry = window.findChild<QLineEdit*>(name)) {
            entry->setText(value);
        } else {
            std::cerr << "no entry " << name.toStdString() << '\n';
            return 64;
        }
    }

    for (const QLineEdit* entry : window.findChildren<QLineEdit*>())
        std::cout << entry->objectName().toStdString() << '=' << entry->text().toStdString() << '\n';
    for (const QRadioButton* option : window.findChildren<QRadioButton*>()) {
        if (option->isChecked())
            std::cout << "chosen=" << option->objectName().toStdString() << '\n';
    }
    for (const char* status : {"Wstatus", "Fstatus"})
        std::cout << status << '=' << window.findChild<QLabel*>(QLatin1String(status))->text().toStdString() << '\n';
    return 0;
}
