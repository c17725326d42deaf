// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/window_read.h"

#include "archive/record_reader.h"

#include <atomic>

namespace kep {

// What the read tells and asks while it runs, on the reading threads.
struct WindowRead::Watch : ReadWatch {
    Watch(BackgroundWork& work, WindowRead* read) : work(work), read(read) {}

    void filesRead(std::size_t done, std::size_t total) override
    {
        work.post(read, [read = read, done, total] { emit read->progressed(int(done), int(total)); });
    }
    bool cancelled() const override { return cancel; }

    BackgroundWork& work;
    const QPointer<WindowRead> read;
    std::atomic<bool> cancel{false};
};

WindowRead::WindowRead(BackgroundWork& work, const PlotRequest& request, TextEncoding encoding, QObject* parent)
    : QObject(parent), request_(request), watch_(std::make_shared<Watch>(work, this))
{
    work.start([watch = watch_, request, encoding = std::move(encoding)] {
        // Each message reaches the window's thread in order, queued.
        StatusFunction status([watch](const QString& text) {
            watch->work.post(watch->read, [read = watch->read, text] { emit read->statusChanged(text); });
        });
        ActionResult result = runAction(ActionKind::View, request, status, {nullptr, encoding, watch.get()});
        watch->work.post(watch->read, [watch, result = std::move(result)]() mutable {
            // A cancel pressed after the last file was read but before the
            // result reached the window still cancels it.
            if (watch->cancel && result.outcome == Outcome::Succeeded) {
                result.outcome = Outcome::Refused;
                result.cancelled = true;
                result.readings.reset();
            }
            emit watch->read->finished(result);
        });
    }, StepThread::EndsWithStep);
}

WindowRead::~WindowRead()
{
    cancel();
}

void WindowRead::cancel()
{
    watch_->cancel = true;
}

std::optional<QString> unshownReadMessage(const ActionResult& result, const QString& told)
{
    if (result.outcome == Outcome::Succeeded && !result.cancelled)
        return std::nullopt;
    QStringList lines;
    if (result.cancelled)
        lines.append(QStringLiteral("Reading cancelled: the views show what they showed before"));
    else if (result.outcome == Outcome::Failed)
        lines.append(failureLine(ActionKind::View, result.reason));
    else
        lines.append(told);
    for (const QString& note : result.notes)
        lines.append(QStringLiteral("note: ") + note);
    return lines.join(u'\n');
}

} // namespace kep
