// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a step could not be done: the one error of the libraries. It is thrown
// where the step cannot go on and returned where the caller may go on without
// it (the settings store). Only the window and the batch command show it.

#include <QString>

#include <stdexcept>
#include <string>

namespace kep {

class Failure : public std::runtime_error {
public:
    // One sentence naming what could not be done and where: the file or
    // folder, the line and the field, the text that could not be read and the
    // system's reason, as far as they are known where it happens.
    explicit Failure(const std::string& message) : std::runtime_error(message) {}

    // The same failure in the file `name`, named in front ("name, line 12: ..."):
    // a parser knows the line, its caller the file.
    Failure inFile(const QString& name) const { return Failure(name.toStdString() + ", " + what()); }
};

} // namespace kep
