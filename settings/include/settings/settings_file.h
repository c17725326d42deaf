#pragma once
// The settings file "lastconfig.npy": the folders and options remembered between runs.

#include "archive/failure.h"

#include <QString>

#include <optional>

namespace kep {

struct Settings {
    QString Ilocval;
    QString Olocval;
    QString plot_type = QStringLiteral("png");
    int plot_csv = 1;
    QString maxrangeval;
    int deflines = 1;
};

inline const QString settingsFileName = QStringLiteral("lastconfig.npy");

// Reads the settings file; the defaults for anything it cannot read.
Settings loadSettings(const QString& path);

// Writes the settings file, replacing the old one only once the new one is
// complete. The reason when it could not be written (callers ignore it: the
// settings are a convenience, and the action's own message stands).
std::optional<Failure> storeSettings(const Settings& settings, const QString& path);

} // namespace kep
