// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/window_read.h"

#include <QMetaObject>

namespace kep {

WindowRead::WindowRead(const PlotRequest& request, TextEncoding encoding, QObject* parent)
    : QObject(parent), request_(request)
{
    thread_ = std::thread([this, encoding = std::move(encoding)] {
        // Each message reaches the window's thread in order, queued.
        StatusFunction status([this](const QString& text) {
            QMetaObject::invokeMethod(this, [this, text] { emit statusChanged(text); }, Qt::QueuedConnection);
        });
        ActionResult result = runAction(ActionKind::View, request_, status, {nullptr, encoding, this});
        // A cancel pressed after the last file was read but before the
        // result reached the window still cancels it.
        QMetaObject::invokeMethod(
            this,
            [this, result = std::move(result)]() mutable {
                running_ = false;
                if (cancelled_ && result.outcome == Outcome::Succeeded) {
                    result.outcome = Outcome::Refused;
                    result.cancelled = true;
                    result.readings.reset();
                }
                emit finished(result);
            },
            Qt::QueuedConnection);
    });
}

WindowRead::~WindowRead()
{
    cancel();
    // Whatever it still posts is dropped with this object.
    thread_.join();
}

void WindowRead::filesRead(std::size_t done, std::size_t total)
{
    QMetaObject::invokeMethod(
        this, [this, done, total] { emit progressed(int(done), int(total)); }, Qt::QueuedConnection);
}

} // namespace kep
