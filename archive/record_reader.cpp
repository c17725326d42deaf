#include "record_reader.h"

#include "file_bytes.h"
#include "record_parser.h"

namespace kep {

ArchiveSeries readArchive(const QString& folderPath, const QStringList& files, const TextEncoding& encoding,
                          ColumnSet columns, Instant t_start, Instant t_end)
{
    ArchiveSeries series;
    for (const QString& name : files) {
        const std::string bytes = readFileBytes(folderPath + name);
        try {
            appendSeries(series, parseRecords(bytes, encoding, columns, t_start, t_end));
        } catch (const RecordError& error) {
            throw ArchiveError(name.toStdString() + ", " + error.what());
        }
    }
    return series;
}

} // namespace kep
