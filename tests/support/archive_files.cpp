// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/archive_files.h"

#include "test_support/archive_text.h"
#include "test_support/files.h"

#include <QDir>

namespace kep::test {

QStringList writeArchiveFiles(const QString& folder, const std::vector<ArchiveFile>& files)
{
    QStringList names;
    for (const ArchiveFile& file : files) {
        std::string bytes = "KEP-5XX log\r\n" + headerLine();
        for (const ArchiveLine& line : file.lines) {
            Reading reading;
            reading.date = line.date;
            reading.time = line.time;
            reading.level = line.level;
            reading.distance = line.distance;
            reading.direction = line.direction;
            bytes += dataLine(reading);
        }
        const QString name = QString::fromStdString(file.name);
        writeFile(QDir(folder).filePath(name), QByteArray::fromStdString(bytes));
        names << name;
    }
    return names;
}

} // namespace kep::test
