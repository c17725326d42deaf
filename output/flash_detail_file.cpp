// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/flash_detail_file.h"

#include "output/csv_rows.h"
#include "archive/failure.h"
#include "output/file_replacement.h"
#include "output/output_names.h"

#include <functional>
#include <string_view>

namespace kep {

namespace {

constexpr char header[] =
    "YYYY,MM,DD,HH,MN,SS,Distance,Direction,Distance2,Direction2,Distance3,Direction3,Distance4,Direction4,\r\n";

// Hands the whole file's bytes to `write`, piece by piece.
void writeFlashDetail(const ArchiveSeries& series, const std::function<void(std::string_view)>& write)
{
    const std::size_t n = series.size();
    for (std::size_t columnSize : {series.distance.size(), series.distance2.size(), series.distance3.size(),
                                   series.distance4.size(), series.direction.size(), series.direction2.size(),
                                   series.direction3.size(), series.direction4.size()})
        if (columnSize != n)
            throw Failure("flash detail rows need a series read with the flash columns");

    CsvRows rows(write);
    rows.raw(header);
    for (std::size_t i = 0; i < n; ++i) {
        if (series.distance[i] == 0)
            continue;
        // Every field is written as a double, whole numbers included ("2014.0").
        const CalendarTime t = calendarOf(series.datelist[i]);
        rows.numberRow({double(t.year), double(t.month), double(t.day), double(t.hour), double(t.minute),
                        double(t.second), series.distance[i], series.direction[i], series.distance2[i],
                        series.direction2[i], series.distance3[i], series.direction3[i], series.distance4[i],
                        series.direction4[i]});
    }
    rows.finish();
}

} // namespace

QString flashDetailPath(const QString& Olocval, Instant t_start)
{
    return outputPath(Olocval, OutputFile::FlashDetail, t_start, u"csv");
}

QByteArray flashDetailBytes(const ArchiveSeries& series)
{
    QByteArray bytes;
    writeFlashDetail(series, [&bytes](std::string_view piece) { bytes.append(piece.data(), qsizetype(piece.size())); });
    return bytes;
}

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
    written_.emplace([&series, file = file_.get()] {
        writeFlashDetail(series, [file](std::string_view piece) { file->write(piece); });
    });
}

void FlashDetailDraft::commit()
{
    if (failure_)
        std::rethrow_exception(failure_);
    written_->finish();
    file_->commit();
}

void writeFlashDetailFile(const ArchiveSeries& series, Instant t_start, const QString& Olocval)
{
    FlashDetailDraft(series, t_start, Olocval).commit();
}

} // namespace kep
