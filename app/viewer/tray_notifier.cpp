// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/alarm_outputs.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

namespace kep {

namespace {

class TrayNotifier : public AlarmNotifier {
public:
    explicit TrayNotifier(QWidget* window) : window_(window) {}

    void notify(const QString& title, const QString& body) override
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return;
        // Made at the first alarm: no icon in the tray of a viewer that never alarmed.
        if (!icon_) {
            icon_ = std::make_unique<QSystemTrayIcon>(window_ ? window_->windowIcon() : QIcon());
            icon_->setToolTip(QStringLiteral("KEP-5XX Storm Viewer"));
            icon_->show();
        }
        icon_->showMessage(title, body, QSystemTrayIcon::Warning);
    }

private:
    QPointer<QWidget> window_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};

} // namespace

std::unique_ptr<AlarmNotifier> trayNotifier(QWidget* window)
{
    return std::make_unique<TrayNotifier>(window);
}

} // namespace kep
