#pragma once
// The command line of kep-plot, turned into a filled-in form.

#include "actions/form.h"

#include <string>
#include <vector>

namespace kep {

struct BatchCommand {
    bool help = false;
    bool warnings = true;  // warnings or flashes
    bool timings = false;  // print the time of each phase to standard error
    Form form;
    std::string error;     // a usage error, empty when the line is sound
};

BatchCommand parseBatchArguments(const std::vector<std::string>& arguments);

extern const char* const batchUsage;

} // namespace kep
