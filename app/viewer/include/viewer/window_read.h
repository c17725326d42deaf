// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One read of a window for the storm viewer, off the window's thread: its
// status messages and progress come back as signals, a cancel stops it
// between files, and its result is handed back by value on the window's
// thread.

#include "viewer/background_work.h"

#include "actions/plot_actions.h"
#include "actions/plot_request.h"
#include "archive/text_encoding.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kep {

class WindowRead : public QObject {
    Q_OBJECT

public:
    // Reads `request`'s archive folder over its window with every column
    // (ActionKind::View) as a step of `work`, starting at once.
    WindowRead(BackgroundWork& work, const PlotRequest& request, TextEncoding encoding, QObject* parent = nullptr);
    // Cancels a read still running, which ends off the window's thread
    // before its next file and whose result is dropped.
    ~WindowRead() override;

    const PlotRequest& request() const { return request_; }
    // Stops the read before its next file; it then ends as cancelled, as
    // does a read that ended but whose result has not reached the window yet.
    void cancel();

signals:
    void statusChanged(const QString& text);
    void progressed(int done, int total);
    void finished(const kep::ActionResult& result);

private:
    struct Watch;

    PlotRequest request_;
    std::shared_ptr<Watch> watch_;  // shared with the read, which may end after this object
};

// The message line after a read that shows nothing new: cancelled, or
// refused with `told` (the read's last status message) or failed with its
// reason, the read's notes beneath; nothing after a read that succeeded.
std::optional<QString> unshownReadMessage(const ActionResult& result, const QString& told);

} // namespace kep
