// SPDX-License-Identifier: GPL-3.0-or-later
// The settings loader on any bytes: it never fails, gives values the form
// can show, and what it gives survives a store and a second load unchanged.
// The detail flag may be any integer: only 1 writes the detail file.

#include "archive/failure.h"
#include "archive/text_numbers.h"
#include "settings/npy_header.h"
#include "settings/npy_text_array.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::cerr << "broken promise: " << what << '\n';
        std::abort();
    }
}

bool sameSettings(const kep::Settings& a, const kep::Settings& b)
{
    return a.Ilocval == b.Ilocval && a.Olocval == b.Olocval && a.plot_type == b.plot_type
           && a.plot_csv == b.plot_csv && a.maxrangeval == b.maxrangeval && a.deflines == b.deflines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // Bytes that are no text array make the loader fall back to the defaults
    // (any other exception escapes here as it would from the loader); only the
    // others are worth the slower trip through the file the loader reads.
    try {
        kep::decodeNpyTextArray(bytes);
    } catch (const kep::Failure&) {
        return 0;
    }

    // In memory where there is such a file system: the store syncs its file to disk.
    static const QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                          ? QStringLiteral("/dev/shm/kep-settings-fuzz-XXXXXX")
                                          : QDir::tempPath() + QStringLiteral("/kep-settings-fuzz-XXXXXX"));
    static const QString path = folder.filePath(QStringLiteral("lastconfig.npy"));
    static const QString again = folder.filePath(QStringLiteral("stored.npy"));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                "the input file can be written");
    }

    const kep::Settings loaded = kep::loadSettings(path);
    require(loaded.deflines == 0 || loaded.deflines == 1, "deflines is 0 or 1");
    if (!loaded.maxrangeval.isEmpty()) {
        const auto range = kep::parseReal(loaded.maxrangeval.toStdString());
        require(range && QString::fromStdString(kep::formatShortest(*range)) == loaded.maxrangeval,
                "the range text is the shortest text of its number");
    }

    require(!kep::storeSettings(loaded, again), "loaded settings can be stored");
    require(sameSettings(kep::loadSettings(again), loaded), "stored settings load back unchanged");
    return 0;
}
