// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a fuzz target once on every file of the folders (or the files) named on
// the command line: the seed corpus and the inputs that once made it fail.
// Used where libFuzzer is not available, so that the normal build replays them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void runOne(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char* argv[])
{
    std::size_t inputs = 0;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::filesystem::path path(argv[i]);
            if (!std::filesystem::is_directory(path)) {
                runOne(path);
                ++inputs;
                continue;
            }
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (!entry.is_regular_file())
                    continue;
                std::cout << entry.path().filename().string() << std::endl;
                runOne(entry.path());
                ++inputs;
            }
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    std::cout << inputs << " inputs replayed\n";
    // A replay that finds nothing to run is a mistake in the test's set-up, not a pass.
    return inputs > 0 ? 0 : 1;
}
