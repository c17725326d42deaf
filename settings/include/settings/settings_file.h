#pragma once
// The settings file "lastconfig.npy": the folders and options remembered between runs.

#include <QString>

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
// complete. False when it could not be written; callers ignore failures.
bool storeSettings(const Settings& settings, const QString& path);

} // namespace kep
