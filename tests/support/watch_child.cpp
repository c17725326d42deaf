// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/watch_child.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

namespace kep::test {

WatchChild::WatchChild(const QString& program, const QStringList& arguments, int ignored)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TZ", "UTC");
    process_.setProcessEnvironment(environment);
    if (ignored != 0)
        process_.setChildProcessModifier([ignored] { ::signal(ignored, SIG_IGN); });
    process_.start(program, arguments);
    EXPECT_TRUE(process_.waitForStarted()) << process_.errorString().toStdString();
}

WatchChild::~WatchChild()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}

QString WatchChild::out()
{
    process_.waitForReadyRead(1);
    out_ += QString::fromUtf8(process_.readAllStandardOutput());
    return out_;
}

QString WatchChild::errors()
{
    process_.setReadChannel(QProcess::StandardError);
    process_.waitForReadyRead(1);
    process_.setReadChannel(QProcess::StandardOutput);
    errors_ += QString::fromUtf8(process_.readAllStandardError());
    return errors_;
}

void WatchChild::signal(int number)
{
    ::kill(pid_t(process_.processId()), number);
}

int WatchChild::exitCode()
{
    if (!process_.waitForFinished(watchWatchdogMs))
        return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

bool waitUntil(const std::function<bool()>& done, const std::function<void()>& tick, int tickMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 nextTick = 0;
    while (!done()) {
        if (elapsed.elapsed() > watchWatchdogMs)
            return false;
        if (tick && elapsed.elapsed() >= nextTick) {
            tick();
            nextTick += tickMs;
        }
        QThread::msleep(10);
    }
    return true;
}

} // namespace kep::test
