// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flash detail file: one CSV row per reading of the window with a flash in slot 1.

#include "archive/archive_series.h"
#include "archive/instant.h"

#include "output/file_replacement.h"
#include "parallel/parallel_steps.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace kep {

// Path of the detail file: Olocval + "/KEP5XX CSV extracted flashes " + start as %d-%m-%Y + ".csv".
QString flashDetailPath(const QString& Olocval, Instant t_start);

// The whole file's bytes: header line, then the rows, CRLF line ends, UTF-8 without BOM.
// The series must hold the flash columns (ColumnSet::Flashes); Failure (archive/failure.h) otherwise.
QByteArray flashDetailBytes(const ArchiveSeries& series);

// The detail file, written on a thread of its own next to its final place
// while the caller goes on (the action saves the chart meanwhile). It
// replaces the file at its path only on commit(), so a failed write never
// leaves a truncated file where a good one was, and a draft dropped without
// commit() leaves nothing behind. `series` must outlive the draft.
class FlashDetailDraft {
public:
    FlashDetailDraft(const ArchiveSeries& series, Instant t_start, const QString& Olocval);
    FlashDetailDraft(const FlashDetailDraft&) = delete;
    FlashDetailDraft& operator=(const FlashDetailDraft&) = delete;

    // Waits for the rows, then puts the file in place. Throws Failure
    // naming the path and the reason when it cannot be written.
    void commit();

private:
    std::unique_ptr<FileReplacement> file_;
    std::exception_ptr failure_;  // the file could not be created
    // Writes every row; none when the file could not be created. Last: a
    // draft dropped waits for it before the replacement removes what it wrote.
    std::optional<StepAside> written_;
};

// Writes the detail file at once: a draft committed straight away.
void writeFlashDetailFile(const ArchiveSeries& series, Instant t_start, const QString& Olocval);

} // namespace kep
