// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/numpy_peer.h"

#include <QJsonDocument>
#include <QProcess>

#include <stdexcept>

QJsonObject runNumpy(const QString& script, const QStringList& arguments)
{
    QProcess python;
    python.start("/usr/bin/python3",
                 QStringList{"-c", "import json, sys\nimport numpy as np\n" + script} + arguments);
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        throw std::runtime_error("/usr/bin/python3 with numpy failed: " + python.errorString().toStdString() + "\n"
                                 + python.readAllStandardError().toStdString());
    QJsonParseError error;
    const QJsonDocument output = QJsonDocument::fromJson(python.readAllStandardOutput(), &error);
    if (!output.isObject())
        throw std::runtime_error("numpy script printed no JSON object: " + error.errorString().toStdString());
    return output.object();
}
