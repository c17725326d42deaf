// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// numpy as the peer that settings files are exchanged with.

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Runs `script` under /usr/bin/python3 after "import json, sys" and "import
// numpy as np"; `arguments` become sys.argv[1:]. The script prints one JSON
// object, which is returned. Throws std::runtime_error with Python's message
// when Python, numpy or the script fails, so the calling test fails loudly.
QJsonObject runNumpy(const QString& script, const QStringList& arguments = {});
