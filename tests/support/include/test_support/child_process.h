// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program run as a child process: a crash or a hang fails one case, not the
// test run.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kep::test {

struct ChildRun {
    bool finished = false;
    int exitCode = -1;  // -1: crashed or killed
    QStringList lines;  // standard output, one line each, empty lines left out
    QString errors;     // standard error
    QByteArray errorBytes;  // standard error as printed, in whatever encoding

    QString lastLine() const { return lines.value(lines.size() - 1); }
};

// Runs `program` in `workingDirectory` and waits at most `timeoutMs` (a
// watchdog, not a timing) before killing it.
ChildRun runChild(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                  int timeoutMs = 300000);

} // namespace kep::test
