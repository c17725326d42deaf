#include "export/flash_detail_file.h"

#include "archive/failure.h"
#include "archive/text_numbers.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

#include <initializer_list>
#include <string>

namespace kep {

namespace {

constexpr char header[] =
    "YYYY,MM,DD,HH,MN,SS,Distance,Direction,Distance2,Direction2,Distance3,Direction3,Distance4,Direction4,\r\n";

// Rows are handed to the device in pieces of about this many bytes, so that a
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

bool writeAll(QIODevice& out, const std::string& bytes)
{
    return out.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// Writes the whole file's bytes to `out`; false when `out` refused some.
bool writeFlashDetail(const ArchiveSeries& series, QIODevice& out)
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
                          double(t.second), series.distance[i], double(series.direction[i]),
                          series.distance2[i], double(series.direction2[i]), series.distance3[i],
                          double(series.direction3[i]), series.distance4[i], double(series.direction4[i])});
        if (piece.size() >= pieceSize) {
            if (!writeAll(out, piece))
                return false;
            piece.clear();
        }
    }
    return writeAll(out, piece);
}

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw Failure(QStringLiteral("Cannot write the flash detail file \"%1\": %2")
                          .arg(QDir::toNativeSeparators(path), reason)
                          .toStdString());
}

} // namespace

QString flashDetailPath(const QString& Olocval, Instant t_start)
{
    return Olocval + QStringLiteral("/KEP5XX CSV extracted flashes ") + formatInstant(t_start, "%d-%m-%Y")
           + QStringLiteral(".csv");
}

QByteArray flashDetailBytes(const ArchiveSeries& series)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeFlashDetail(series, buffer);
    return bytes;
}

FlashDetailDraft::FlashDetailDraft(const ArchiveSeries& series, Instant t_start, const QString& Olocval)
    : path_(flashDetailPath(Olocval, t_start)), file_(std::make_unique<QSaveFile>(path_))
{
    if (!file_->open(QIODevice::WriteOnly))
        return;
    // Flush before committing: commit() alone misses a last flush that wrote
    // only part of the data (disk full) and would put the truncated file in place.
    // Only this thread touches the file until commit() has waited for it.
    written_ = std::async(std::launch::async,
                          [&series, file = file_.get()] { return writeFlashDetail(series, *file) && file->flush(); });
}

FlashDetailDraft::~FlashDetailDraft()
{
    if (written_.valid())
        written_.wait();  // the save file then removes what it wrote
}

void FlashDetailDraft::commit()
{
    if (!written_.valid() || !written_.get() || !file_->commit())
        fail(path_, file_->errorString());
}

void writeFlashDetailFile(const ArchiveSeries& series, Instant t_start, const QString& Olocval)
{
    FlashDetailDraft(series, t_start, Olocval).commit();
}

} // namespace kep
