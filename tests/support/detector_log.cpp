// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/detector_log.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace kep::test {

Instant wallNow()
{
    using namespace std::chrono;
    return Instant{floor<seconds>(system_clock::now().time_since_epoch()).count()};
}

QString dayFileName(Instant t)
{
    return formatInstant(t, "KEP_DATA_%d%m%y.CSV");
}

DetectorLog::DetectorLog(QString folder) : folder_(std::move(folder)) {}

void DetectorLog::add(Instant at, Reading fields)
{
    fields.date = formatInstant(at, "%d/%m/%y").toStdString();
    fields.time = formatInstant(at, "%H:%M:%S").toStdString();
    const QString file = dayFileName(at);
    std::string bytes;
    // The detector starts a day file when its clock passes midnight.
    if (file != lastFile_ && !QFile::exists(folder_ + "/" + file))
        bytes = "KEP-5XX log\r\n" + headerLine();
    lastFile_ = file;
    bytes += dataLine(fields);
    if (!pending_.empty() && pending_.back().file == file)
        pending_.back().bytes += bytes;
    else
        pending_.push_back({file, bytes});
}

std::size_t DetectorLog::write(std::size_t bytes)
{
    std::size_t written = 0;
    while (written < bytes && !pending_.empty()) {
        Piece& piece = pending_.front();
        const std::size_t size = std::min(bytes - written, piece.bytes.size());
        QFile file(folder_ + "/" + piece.file);
        EXPECT_TRUE(file.open(QIODevice::Append)) << file.fileName().toStdString();
        EXPECT_EQ(file.write(piece.bytes.data(), qint64(size)), qint64(size)) << file.fileName().toStdString();
        piece.bytes.erase(0, size);
        written += size;
        if (piece.bytes.empty())
            pending_.pop_front();
    }
    return written;
}

std::size_t DetectorLog::pendingBytes() const
{
    std::size_t bytes = 0;
    for (const Piece& piece : pending_)
        bytes += piece.bytes.size();
    return bytes;
}

} // namespace kep::test
