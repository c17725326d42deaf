// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/child_process.h"

#include "test_support/platform_text.h"

#include <QProcess>

namespace kep::test {

ChildRun runChild(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                  const QProcessEnvironment& environment, int timeoutMs)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ChildRun result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished)
        process.kill();
    process.waitForFinished();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.lines = printedText(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    result.errorBytes = process.readAllStandardError();
    result.errors = printedText(result.errorBytes);
    if (process.error() == QProcess::FailedToStart)
        result.errors += process.errorString();
    return result;
}

} // namespace kep::test
