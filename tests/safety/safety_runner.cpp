// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the safety log and the storm report on an archive folder the way the
// batch command's actions read it, from W minutes before the window's start,
// for the independent reading in Python to check (independent_safety.py):
//
//   safety_runner safety|report --archive DIR --output DIR --start "YYYY MM DD hh mn"
//                 --end "YYYY MM DD hh mn" [--radius KM] [--wait-minutes W] [--gap-minutes G]
//
// Prints the status line, and the safety log's tables as kep-plot does.

#include "batch/safety_table.h"

#include "archive/failure.h"
#include "archive/record_reader.h"
#include "archive/selection.h"
#include "archive/text_numbers.h"
#include "report/storm_report_file.h"
#include "safety/safety_log_files.h"

#include <QStringList>

#include <iostream>
#include <map>
#include <string>

namespace {

kep::Instant instantOfText(const std::string& text)
{
    const QStringList words = QString::fromStdString(text).split(u' ', Qt::SkipEmptyParts);
    if (words.size() != 5)
        throw kep::Failure("a time needs five numbers: \"" + text + "\"");
    const auto number = [&](int i) { return int(*kep::parseInteger(words[i].toStdString())); };
    return *kep::instantOf({number(0), number(1), number(2), number(3), number(4), 0});
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2 || argc % 2 != 0) {
        std::cerr << "usage: safety_runner safety|report --option value...\n";
        return 64;
    }
    const std::string action = argv[1];
    std::map<std::string, std::string> options;
    for (int i = 2; i + 1 < argc; i += 2)
        options[argv[i]] = argv[i + 1];
    try {
        kep::SafetyRule rule;
        if (options.contains("--radius"))
            rule.radiusKm = *kep::parseReal(options["--radius"]);
        if (options.contains("--wait-minutes"))
            rule.waitMinutes = int(*kep::parseInteger(options["--wait-minutes"]));
        if (options.contains("--gap-minutes"))
            rule.gapMinutes = int(*kep::parseInteger(options["--gap-minutes"]));
        const kep::Instant t_start = instantOfText(options.at("--start"));
        const kep::Instant t_end = instantOfText(options.at("--end"));
        const QString archive = QString::fromStdString(options.at("--archive")) + u'/';
        const QString output = QString::fromStdString(options.at("--output"));

        const kep::Instant from = kep::readingStart(t_start, rule);
        const QStringList files = kep::selectFiles(kep::scanCandidates(archive), from, t_end);
        const kep::ArchiveSeries readings =
            kep::readArchive(archive, files, kep::TextEncoding::utf8(), kep::ColumnSet::Both, from, t_end);
        if (action == "safety") {
            const kep::SafetyLog log = kep::writeSafetyLog(readings, t_start, t_end, rule, output);
            std::cout << "Safety log complete (" << log.episodes.size() << " episodes, " << log.periods.size()
                      << " periods)\n";
            kep::printSafetyTables(log, rule, std::cout);
        } else {
            const kep::StormReport report = kep::writeStormReport(readings, t_start, t_end, rule, output);
            std::cout << "Report complete (" << report.dayCount() << " days)\n";
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    return 0;
}
