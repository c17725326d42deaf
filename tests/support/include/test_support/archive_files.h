// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hand-made archive folders for tests: day files of a few readings each,
// written as the detector writes them (archive_text.h).

#include <QString>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

namespace kep::test {

// One data line: the level and the four flash slots; the flag is 0.
struct ArchiveLine {
    std::string date;  // "DD/MM/YY"
    std::string time;  // "hh:mm:ss"
    std::string level;
    std::array<std::string, 4> distance{"0", "0", "0", "0"};  // hundredths of a km
    std::array<std::string, 4> direction{"0", "0", "0", "0"};
};

struct ArchiveFile {
    std::string name;
    std::vector<ArchiveLine> lines;
};

// Writes each file into `folder`: a title line, the header, its lines, CRLF
// line ends. Returns the names in the order given, the order to read them.
QStringList writeArchiveFiles(const QString& folder, const std::vector<ArchiveFile>& files);

} // namespace kep::test
