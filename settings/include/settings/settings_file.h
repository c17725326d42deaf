// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file "lastconfig.npy": the folders and options remembered between runs.

#include "chart_interface/chart_format.h"

#include "archive/failure.h"

#include <QString>

#include <optional>

namespace kep {

// The form's fields that are remembered, with their initial values.
struct Settings {
    QString Ilocval;                            // archive folder: where the detector's CSV files are
    QString Olocval;                            // output folder: where charts and the flash detail file go
    ChartFormat plot_type = ChartFormat::Png;   // chart format, in the file as its extension
    int plot_csv = 1;                           // 1: write the flash detail file
    QString maxrangeval;                        // the fixed range in km, as typed
    int deflines = 1;                           // 1: draw the standard distance thresholds
};

// The file's name, in the working directory.
inline const QString settingsFileName = QStringLiteral("lastconfig.npy");

// Reads the settings file; the defaults for anything it cannot read.
Settings loadSettings(const QString& path);

// Writes the settings file, replacing the old one only once the new one is
// complete. The reason when it could not be written: the plot actions pass
// over it (the settings are a convenience, and the action's own message
// stands), the storm viewer tells it of its own file.
std::optional<Failure> storeSettings(const Settings& settings, const QString& path);

} // namespace kep
