// SPDX-License-Identifier: GPL-3.0-or-later
// A fake --on-change command for the tests:
//   kep-change-recorder FILE [ARGUMENT...]
// appends to FILE a line "arg TEXT" for each argument, then "env NAME=VALUE"
// for each KEP_ variable of its environment in name order, then "end".

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

int main(int argc, char* argv[])
{
    if (argc < 2)
        return 2;
    std::ofstream out(argv[1], std::ios::app | std::ios::binary);
    for (int i = 2; i < argc; ++i)
        out << "arg " << argv[i] << '\n';
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        if (std::string(*variable).starts_with("KEP_"))
            variables.emplace_back(*variable);
    std::ranges::sort(variables);
    for (const std::string& variable : variables)
        out << "env " << variable << '\n';
    out << "end\n";
    return out ? 0 : 1;
}
