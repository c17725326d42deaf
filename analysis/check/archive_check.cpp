// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/archive_check.h"

#include "file_check.h"
#include "timeline_check.h"

#include "archive/failure.h"
#include "archive/file_bytes.h"
#include "archive/file_workers.h"
#include "archive/selection.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace kep {

namespace {

// By kind in their order, then by line, a finding about the whole file (or
// the window's end) after those of lines; one finding per kind and line,
// their details joined.
std::vector<Finding> inOrder(std::vector<Finding> findings)
{
    const auto key = [](const Finding& f) {
        return std::pair(int(f.kind), f.line == 0 ? std::numeric_limits<std::int64_t>::max() : f.line);
    };
    std::stable_sort(findings.begin(), findings.end(),
                     [&](const Finding& a, const Finding& b) { return key(a) < key(b); });
    std::vector<Finding> merged;
    for (Finding& finding : findings) {
        if (!merged.empty() && key(merged.back()) == key(finding))
            merged.back().detail += "; " + finding.detail;
        else
            merged.push_back(std::move(finding));
    }
    return merged;
}

} // namespace

std::string_view kindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::NoHeader: return "no-header";
    case FindingKind::HeaderNames: return "header-names";
    case FindingKind::FieldCount: return "field-count";
    case FindingKind::Unreadable: return "unreadable";
    case FindingKind::NotText: return "not-text";
    case FindingKind::LongLine: return "long-line";
    case FindingKind::UnendedLine: return "unended-line";
    case FindingKind::OutOfOrder: return "out-of-order";
    case FindingKind::RepeatedSecond: return "repeated-second";
    case FindingKind::RepeatedAcrossFiles: return "repeated-across-files";
    case FindingKind::WrongDay: return "wrong-day";
    case FindingKind::Implausible: return "implausible";
    case FindingKind::Gap: return "gap";
    case FindingKind::MixedLineEnds: return "mixed-line-ends";
    case FindingKind::CarriageReturnEnds: return "cr-line-ends";
    }
    return "unknown";
}

std::int64_t ArchiveCheck::findingCount() const
{
    std::int64_t count = 0;
    for (const FileFindings& file : files)
        count += std::int64_t(file.findings.size());
    return count;
}

bool onlyEmptyFiles(const ArchiveCheck& check)
{
    return std::all_of(check.files.begin(), check.files.end(),
                       [](const FileFindings& file) { return file.empty || file.file.isEmpty(); });
}

ArchiveCheck checkArchive(const QString& Ilocval, const std::optional<TimeWindow>& window, int gapMinutes,
                          const TextEncoding& encoding, std::optional<Instant> now)
{
    const QString folderPath = Ilocval + u'/';
    const Candidates candidates = scanCandidates(folderPath);
    const QStringList names
        = window ? selectFiles(candidates, window->t_start, window->t_end) : candidates.CSVfiles;
    QHash<QString, QString> keyTexts;
    for (qsizetype i = 0; i < candidates.CSVfiles.size(); ++i)
        keyTexts.insert(candidates.CSVfiles[i], candidates.keyTexts[i]);

    const std::size_t count = std::size_t(names.size());
    std::vector<FileCheck> checks(count);
    forEachFileOnEveryCore(count, [&](std::size_t i, FileBuffer& buffer) {
        const QString& name = names[qsizetype(i)];
        std::string_view bytes;
        try {
            bytes = readFileBytes(folderPath + name, buffer);
        } catch (const Failure& failure) {
            checks[i].findings.push_back({FindingKind::Unreadable, 0, QString::fromStdString(failure.what())});
            return;
        }
        checks[i] = checkFileBytes(bytes, encoding, dayOfKey(keyTexts.value(name)), now && mayBeWritten(name, *now));
    });

    std::vector<std::vector<Finding>> findings(count);
    for (std::size_t i = 0; i < count; ++i)
        findings[i] = std::move(checks[i].findings);
    std::vector<Finding> noFile;
    addTimelineFindings(checks, names, window, std::int64_t(gapMinutes) * 60, findings, noFile);

    ArchiveCheck check;
    check.candidateCount = candidates.CSVfiles.size();
    for (std::size_t i = 0; i < count; ++i) {
        FileFindings file{names[qsizetype(i)], inOrder(std::move(findings[i])), std::move(checks[i].fieldCounts),
                          checks[i].empty};
        file.fieldCounts.file = file.file;
        check.files.push_back(std::move(file));
    }
    if (!noFile.empty())
        check.files.push_back({QString(), std::move(noFile), {}, false});
    return check;
}

} // namespace kep
