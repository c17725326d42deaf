// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/check_report.h"

#include "archive/counted.h"
#include "output/csv_rows.h"
#include "output/file_replacement.h"

#include <array>
#include <string>

namespace kep {

namespace {

// Lines named in a summary line before "...".
constexpr std::size_t placesShown = 3;

QString fileLabel(const FileFindings& file)
{
    return file.file.isEmpty() ? QStringLiteral("the window") : file.file;
}

QString place(const Finding& finding)
{
    if (finding.line > 0)
        return QString::number(finding.line);
    return finding.kind == FindingKind::Gap ? QStringLiteral("the window's end") : QStringLiteral("the whole file");
}

// "file: kind: count (places): detail", for the findings [begin, end) of one kind.
QString summaryLine(const FileFindings& file, std::vector<Finding>::const_iterator begin,
                    std::vector<Finding>::const_iterator end)
{
    const auto count = std::size_t(end - begin);
    QStringList places;
    for (auto f = begin; f != end && std::size_t(f - begin) < placesShown; ++f)
        places.append(place(*f));
    const bool lines = begin->line > 0;
    QString text = fileLabel(file) + ": " + QString::fromLatin1(kindName(begin->kind)) + ": "
                   + QString::number(count) + " (" + (lines ? (count == 1 ? "line " : "lines ") : "")
                   + places.join(", ") + (count > placesShown ? " ..." : "") + "): ";
    if (begin->kind == FindingKind::FieldCount && file.fieldCounts.lines > 0)
        return text + fieldCountsText(file.fieldCounts.fieldCounts) + " fields where its header has "
               + QString::number(file.fieldCounts.headerFields) + ": values may be shifted";
    return text + (count > 1 ? "first: " : "") + begin->detail;
}

// A cell as the locale's bytes, without the commas and line breaks that would
// move the cells after it.
std::string cell(QString text, const TextEncoding& encoding)
{
    text.replace(u',', u';').replace(u'\r', u' ').replace(u'\n', u' ');
    return encoding.encodeLenient(text);
}

} // namespace

QStringList checkSummary(const ArchiveCheck& check)
{
    QStringList lines;
    std::int64_t files = 0;
    std::int64_t filesWithFindings = 0;
    for (const FileFindings& file : check.files) {
        files += file.file.isEmpty() ? 0 : 1;
        filesWithFindings += file.findings.empty() || file.file.isEmpty() ? 0 : 1;
        for (auto begin = file.findings.begin(); begin != file.findings.end();) {
            auto end = begin;
            while (end != file.findings.end() && end->kind == begin->kind)
                ++end;
            lines.append(summaryLine(file, begin, end));
            begin = end;
        }
    }
    const std::int64_t findings = check.findingCount();
    lines.append(findings == 0 ? "total: no findings in " + counted(files, QLatin1String("file"), QLatin1String("files")) + " checked"
                               : "total: " + counted(findings, QLatin1String("finding"), QLatin1String("findings")) + " in "
                                     + QString::number(filesWithFindings) + " of "
                                     + counted(files, QLatin1String("file"), QLatin1String("files")) + " checked");
    return lines;
}

void writeCheckCsv(const ArchiveCheck& check, const QString& path, const TextEncoding& encoding)
{
    FileReplacement out(path, QStringLiteral("the check file"));
    CsvRows rows([&out](std::string_view bytes) { out.write(bytes); });
    rows.row({"file", "line", "kind", "detail"});
    for (const FileFindings& file : check.files) {
        const std::string name = cell(file.file, encoding);
        for (const Finding& finding : file.findings)
            rows.row(std::array<std::string, 4>{name, finding.line > 0 ? std::to_string(finding.line) : "",
                                                std::string(kindName(finding.kind)),
                                                cell(finding.detail, encoding)});
    }
    rows.finish();
    out.commit();
}

} // namespace kep
