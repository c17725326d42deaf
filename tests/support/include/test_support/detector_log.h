// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A detector logging into an archive folder while a test reads it: a day
// file per day of its clock (KEP_DATA_DDMMYY.CSV), made with a title line
// and the header at its first reading, and a line per reading, written whole
// or in pieces cut at any byte.

#include "test_support/archive_text.h"

#include "archive/instant.h"

#include <QString>

#include <cstddef>
#include <deque>
#include <string>

namespace kep::test {

// The wall clock's second, as a detector logging beside a running program
// stamps its readings (UTC: the program under test runs with TZ=UTC).
Instant wallNow();

// "KEP_DATA_DDMMYY.CSV" of the day of `t`.
QString dayFileName(Instant t);

class DetectorLog {
public:
    explicit DetectorLog(QString folder);

    // Adds the line of a reading at `at` (its date and time replace those of
    // `fields`) to what is still to be written, after the lines added before.
    void add(Instant at, Reading fields = {});
    // Appends the next `bytes` bytes still to be written (fewer when fewer
    // are left), cutting a line wherever they end; the calling test fails
    // when a file cannot be written. Returns the bytes written.
    std::size_t write(std::size_t bytes);
    void writeAll() { write(pendingBytes()); }
    std::size_t pendingBytes() const;

private:
    struct Piece {
        QString file;
        std::string bytes;
    };

    QString folder_;
    std::deque<Piece> pending_;
    QString lastFile_;  // the day file of the last reading added
};

} // namespace kep::test
