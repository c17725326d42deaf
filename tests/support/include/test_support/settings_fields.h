// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A settings value as a list of texts, which compare and print readably in tests.

#include "settings/settings_file.h"

#include <string>
#include <vector>

inline std::vector<std::string> fieldsOf(const kep::Settings& s)
{
    return {s.Ilocval.toStdString(),     s.Olocval.toStdString(),
            QString(extensionOf(s.plot_type)).toStdString(), std::to_string(s.plot_csv),
            s.maxrangeval.toStdString(), std::to_string(s.deflines)};
}
