// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/check_command.h"

#include "batch/batch_options.h"

#include "actions/status_messages.h"
#include "archive/failure.h"
#include "output/output_guard.h"
#include "archive/text_encoding.h"
#include "check/check_report.h"

namespace kep {

int runCheckCommand(const QString& Ilocval, const std::optional<TimeWindow>& window, int gapMinutes,
                    const std::optional<QString>& csvPath, std::optional<Instant> now, std::ostream& out,
                    std::ostream& err)
{
    const TextEncoding encoding = TextEncoding::fromLocale();
    const auto print = [&encoding](std::ostream& stream, const QString& line) {
        stream << encoding.encodeLenient(line) << std::endl;
    };
    if (gapMinutes < 1 || gapMinutes > 1440)
        return printUsageError(err, QStringLiteral("kep-plot check: --gap-minutes wants a whole number from 1 to 1440"));
    if (window && window->t_end <= window->t_start)
        return printUsageError(err, QStringLiteral("kep-plot check: the window must end after its start"));
    if (csvPath)
        if (const auto clash = archiveClash(*csvPath, Ilocval))
            return printUsageError(err, "kep-plot check: --csv " + *clash);
    ArchiveCheck check;
    try {
        check = checkArchive(Ilocval, window, gapMinutes, encoding, now);
    } catch (const Failure& failure) {
        print(err, "kep-plot check: " + QString::fromStdString(failure.what()));
        return 2;
    }
    // Without a file to read, the actions' own words say why.
    if (check.candidateCount == 0)
        print(out, messages::noCandidates);
    else if (window && onlyEmptyFiles(check))
        print(out, messages::noFilesForWindow);
    for (const QString& line : checkSummary(check))
        print(out, line);
    if (csvPath) {
        try {
            writeCheckCsv(check, *csvPath, encoding);
        } catch (const Failure& failure) {
            print(err, "kep-plot check: " + QString::fromStdString(failure.what()));
            return 2;
        }
    }
    return check.findingCount() > 0 ? 1 : 0;
}

} // namespace kep
