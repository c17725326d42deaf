// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/flash_detail_file.h"

#include "archive/failure.h"
#include "archive/file_replacement.h"
#include "archive/text_numbers.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace kep {

namespace {

// Names 14 columns, matching the 14 values of each row below in order; a column added to one must
// be added to the other.
constexpr char header[] =
    "YYYY,MM,DD,HH,MN,SS,Distance,Direction,Distance2,Direction2,Distance3,Direction3,Distance4,Direction4,\r\n";

// Rows are handed on in pieces of about this many bytes, so that a
// year of flashes never sits in memory as one text.
constexpr std::size_t pieceSize = 1 << 20;

// Every field is written as a double, whole numbers included ("2014.0").
void appendRow(std::string& bytes, std::initializer_list<double> fields)
{
    const char* separator = "";
    for (double field : fields) {
        bytes += separator;
        appendShortest(bytes, field);
        separator = ",";
    }
    bytes += "\r\n";
}

// Hands the whole file's bytes to `write`, piece by piece.
template <typename Write>
void writeFlashDetail(const ArchiveSeries& series, Write write)
{
    const std::size_t n = series.size();
    for (std::size_t columnSize : {series.distance.size(), series.distance2.size(), series.distance3.size(),
                                   series.distance4.size(), series.direction.size(), series.direction2.size(),
                                   series.direction3.size(), series.direction4.size()})
        if (columnSize != n)
            throw Failure("flash detail rows need a series read with the flash columns");

    std::string piece(header);
    piece.reserve(pieceSize + 1024);
    for (std::size_t i = 0; i < n; ++i) {
        if (series.distance[i] == 0)
            continue;
        const CalendarTime t = calendarOf(series.datelist[i]);
        appendRow(piece, {double(t.year), double(t.month), double(t.day), double(t.hour), double(t.minute),
                          double(t.second), series.distance[i], series.direction[i], series.distance2[i],
                          series.direction2[i], series.distance3[i], series.direction3[i], series.distance4[i],
                          series.direction4[i]});
        if (piece.size() >= pieceSize) {
            write(std::string_view(piece));
            piece.clear();
        }
    }
    write(std::string_view(piece));
}

} // namespace

QString flashDetailPath(const QString& Olocval, Instant t_start)
{
    return Olocval + QStringLiteral("/KEP5XX CSV extracted flashes ") + formatInstant(t_start, "%d-%m-%Y")
           + QStringLiteral(".csv");
}

// Uses the same writer as the draft, so the bytes in memory and in the file cannot differ.
QByteArray flashDetailBytes(const ArchiveSeries& series)
{
    QByteArray bytes;
    writeFlashDetail(series, [&bytes](std::string_view piece) { bytes.append(piece.data(), qsizetype(piece.size())); });
    return bytes;
}

// Does not throw a Failure from creating the file: it is kept for commit(), and `written_` stays
// invalid, which the destructor checks.
FlashDetailDraft::FlashDetailDraft(const ArchiveSeries& series, Instant t_start, const QString& Olocval)
{
    try {
        file_ = std::make_unique<FileReplacement>(flashDetailPath(Olocval, t_start),
                                                  QStringLiteral("the flash detail file"));
    } catch (const Failure&) {
        // Reported by commit(), after the chart has been saved.
        failure_ = std::current_exception();
        return;
    }
    // Only this thread touches the file until commit() has waited for it.
    written_ = std::async(std::launch::async, [&series, file = file_.get()] {
        // A failure while writing is held by the future and surfaces in commit().
        writeFlashDetail(series, [file](std::string_view piece) { file->write(piece); });
    });
}

// The writing thread uses the file and the series, so it must end before either goes. wait() does
// not rethrow, so a failed write cannot throw from here.
FlashDetailDraft::~FlashDetailDraft()
{
    if (written_.valid())
        written_.wait();  // the replacement then removes what it wrote
}

// May be called once, as get() empties the future. The stored failure comes first because there is
// then neither a future nor a file to use.
void FlashDetailDraft::commit()
{
    if (failure_)
        std::rethrow_exception(failure_);
    // Waits for the thread and rethrows its failure, so the old file is replaced only after every
    // row was written.
    written_.get();
    file_->commit();
}

void writeFlashDetailFile(const ArchiveSeries& series, Instant t_start, const QString& Olocval)
{
    FlashDetailDraft(series, t_start, Olocval).commit();
}

} // namespace kep
