// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline_check.h"

#include "archive/selection.h"

#include <algorithm>
#include <tuple>

namespace kep {

namespace {

// The seconds a file holds twice: each reading after the first of its second.
void repeatedSeconds(const FileCheck& file, std::vector<Finding>& findings)
{
    if (file.increasing)
        return;
    std::vector<std::pair<Instant, std::int64_t>> readings;  // time and line, in file order
    for (const ReadingRun& run : file.readings.runs())
        for (std::int64_t k = 0; k < run.count; ++k)
            readings.emplace_back(run.timeAt(k), run.lineAt(k));
    std::stable_sort(readings.begin(), readings.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::int64_t firstLine = 0;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        if (i == 0 || readings[i].first != readings[i - 1].first) {
            firstLine = readings[i].second;
            continue;
        }
        findings.push_back({FindingKind::RepeatedSecond, readings[i].second,
                            secondText(readings[i].first) + " stands on line " + QString::number(firstLine) + " too"});
    }
}

// The seconds of a file that a file counting before it (originalsFirst)
// holds too; for each line of the later file, the first line of each
// earlier file that holds its second.
void repeatedAcrossFiles(const std::vector<FileCheck>& checks, const QStringList& names,
                         std::vector<std::vector<Finding>>& findings)
{
    const std::vector<std::size_t> order = originalsFirst(names);
    for (std::size_t l = 1; l < order.size(); ++l) {
        const std::size_t later = order[l];
        for (std::size_t e = 0; e < l; ++e) {
            const std::size_t earlier = order[e];
            std::vector<std::tuple<std::int64_t, std::int64_t, Instant>> shared;  // line in the later, in the earlier
            for (const CommonRun& common : commonReadings(checks[earlier].readings, checks[later].readings))
                for (std::int64_t k = 0; k < common.inB.count; ++k)
                    shared.emplace_back(common.inB.lineAt(k), common.inA.lineAt(k), common.inB.timeAt(k));
            std::sort(shared.begin(), shared.end());
            for (std::size_t i = 0; i < shared.size(); ++i) {
                const auto& [line, earlierLine, time] = shared[i];
                if (i > 0 && std::get<0>(shared[i - 1]) == line)
                    continue;
                findings[later].push_back({FindingKind::RepeatedAcrossFiles, line,
                                           secondText(time) + " stands in " + names[qsizetype(earlier)]
                                               + " too (line " + QString::number(earlierLine) + ")"});
            }
        }
    }
}

// Readings of one file no more than the gap length apart: from `first` to
// `last`, the first on `firstLine`.
struct Span {
    Instant first;
    Instant last;
    std::size_t file;
    std::int64_t firstLine;
};

// The spans of every file's readings, in the window when there is one.
std::vector<Span> spansOf(const std::vector<FileCheck>& checks, const std::optional<TimeWindow>& window,
                          std::int64_t gapSeconds)
{
    std::vector<Span> spans;
    for (std::size_t file = 0; file < checks.size(); ++file) {
        for (const ReadingRun& run : checks[file].readings.runs()) {
            std::int64_t from = 0;
            std::int64_t to = run.count - 1;
            if (window) {
                if (run.last() < window->t_start || window->t_end < run.first)
                    continue;
                // A run of more than one reading has a step above 0.
                if (run.first < window->t_start)
                    from = (window->t_start.seconds - run.first.seconds + run.step - 1) / run.step;
                if (window->t_end < run.last())
                    to = (window->t_end.seconds - run.first.seconds) / run.step;
                if (from > to)
                    continue;
            }
            if (run.step <= gapSeconds) {
                spans.push_back({run.timeAt(from), run.timeAt(to), file, run.lineAt(from)});
                continue;
            }
            for (std::int64_t k = from; k <= to; ++k)
                spans.push_back({run.timeAt(k), run.timeAt(k), file, run.lineAt(k)});
        }
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return std::tie(a.first, a.file, a.firstLine) < std::tie(b.first, b.file, b.firstLine);
    });
    return spans;
}

QString gapText(Instant from, Instant to)
{
    return "no reading from " + secondText(from) + " to " + secondText(to) + " ("
           + QString::number(to.seconds - from.seconds) + " s)";
}

void gaps(const std::vector<FileCheck>& checks, const std::optional<TimeWindow>& window, std::int64_t gapSeconds,
          std::vector<std::vector<Finding>>& findings, std::vector<Finding>& noFile)
{
    const std::vector<Span> spans = spansOf(checks, window, gapSeconds);
    // Readings are there up to `covered`, the last of them in `coveredFile`.
    std::optional<Instant> covered;
    if (window)
        covered = window->t_start;
    std::optional<std::size_t> coveredFile;
    for (const Span& span : spans) {
        if (covered && span.first.seconds - covered->seconds > gapSeconds)
            findings[span.file].push_back({FindingKind::Gap, span.firstLine, gapText(*covered, span.first)});
        if (!coveredFile || *covered < span.last) {
            covered = std::max(covered.value_or(span.last), span.last);
            coveredFile = span.file;
        }
    }
    if (!window || window->t_end.seconds - covered->seconds <= gapSeconds)
        return;
    const Finding atEnd{FindingKind::Gap, 0, gapText(*covered, window->t_end)};
    if (coveredFile)
        findings[*coveredFile].push_back(atEnd);
    else
        noFile.push_back(atEnd);
}

} // namespace

void addTimelineFindings(const std::vector<FileCheck>& checks, const QStringList& names,
                         const std::optional<TimeWindow>& window, std::int64_t gapSeconds,
                         std::vector<std::vector<Finding>>& findings, std::vector<Finding>& noFile)
{
    for (std::size_t file = 0; file < checks.size(); ++file)
        repeatedSeconds(checks[file], findings[file]);
    repeatedAcrossFiles(checks, names, findings);
    gaps(checks, window, gapSeconds, findings, noFile);
}

} // namespace kep
