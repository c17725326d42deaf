// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One read of a window for the storm viewer, off the window's thread: its
// status messages and progress come back as signals, a cancel stops it
// between files, and its result is handed back by value on the window's
// thread.

#include "actions/plot_actions.h"
#include "actions/plot_request.h"
#include "archive/record_reader.h"
#include "archive/text_encoding.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace kep {

class WindowRead : public QObject, private ReadWatch {
    Q_OBJECT

public:
    // Reads `request`'s archive folder over its window with every column
    // (ActionKind::View), starting at once.
    WindowRead(const PlotRequest& request, TextEncoding encoding, QObject* parent = nullptr);
    // Cancels a read still running and waits for its thread.
    ~WindowRead() override;

    const PlotRequest& request() const { return request_; }
    bool running() const { return running_; }
    // Stops the read before its next file; it then ends as cancelled, as
    // does a read that ended but whose result has not reached the window yet.
    void cancel() { cancelled_ = true; }

signals:
    void statusChanged(const QString& text);
    void progressed(int done, int total);
    void finished(const kep::ActionResult& result);

private:
    void filesRead(std::size_t done, std::size_t total) override;
    bool cancelled() const override { return cancelled_; }

    PlotRequest request_;
    std::atomic<bool> cancelled_{false};
    bool running_ = true;
    std::thread thread_;
};

} // namespace kep
