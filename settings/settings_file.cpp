// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include "archive/file_names.h"
#include "output/file_replacement.h"
#include "archive/text_numbers.h"
#include "settings/npy_header.h"
#include "settings/npy_text_array.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

namespace kep {

namespace {

// Far more than six folder paths need: a larger file is no settings file, and
// is not read whole into memory.
constexpr qint64 largestSettingsFile = qint64(1) << 20;

// The entries of the settings file; nothing when it cannot be read or is no text array.
std::optional<QStringList> readEntries(const QString& path)
{
    try {
        const std::filesystem::path file = fsPath(path);
        // Only a regular file: opening a FIFO of that name would wait for a writer forever.
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            return std::nullopt;
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return std::nullopt;
        QByteArray bytes(largestSettingsFile + 1, Qt::Uninitialized);
        in.read(bytes.data(), bytes.size());
        if (in.bad() || in.gcount() > largestSettingsFile)
            return std::nullopt;
        bytes.truncate(in.gcount());
        return decodeNpyTextArray(bytes);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// The flash detail flag: any decimal integer the form can hold. Only 1 writes
// the detail file; one other than 0 and 1 chooses neither radio button.
int integerOf(const QString& entry, int fallback)
{
    const std::optional<std::int64_t> value = parseInteger(entry.toStdString());
    return value && std::in_range<int>(*value) ? int(*value) : fallback;
}

// The threshold flag: only "0" and "1" (as integers) mean something to its radio group.
int flagOf(const QString& entry, int fallback)
{
    const std::optional<std::int64_t> value = parseInteger(entry.toStdString());
    return value == 0 || value == 1 ? int(*value) : fallback;
}

// The range as the shortest text of its number ("50" shows as "50.0"); empty when it is no number.
QString rangeTextOf(const QString& entry)
{
    const std::optional<double> value = parseReal(entry.toStdString());
    return value ? QString::fromStdString(formatShortest(*value)) : QString();
}

} // namespace

Settings loadSettings(const QString& path)
{
    Settings settings;
    const std::optional<QStringList> configarray = readEntries(path);
    if (!configarray)
        return settings;
    // An entry missing from a short array reads as empty text, which keeps the
    // field's default, as does a graph format the form does not offer, a
    // detail flag that is no integer or a threshold flag other than 0 and 1.
    // Entries after the sixth are ignored.
    settings.Ilocval = configarray->value(0);
    settings.Olocval = configarray->value(1);
    settings.plot_type = chartFormatOfExtension(configarray->value(2)).value_or(settings.plot_type);
    settings.plot_csv = integerOf(configarray->value(3), settings.plot_csv);
    settings.maxrangeval = rangeTextOf(configarray->value(4));
    settings.deflines = flagOf(configarray->value(5), settings.deflines);
    return settings;
}

std::optional<Failure> storeSettings(const Settings& settings, const QString& path)
{
    const QStringList configarray = {
        settings.Ilocval,    settings.Olocval,
        extensionOf(settings.plot_type), QString::number(settings.plot_csv),
        settings.maxrangeval, QString::number(settings.deflines),
    };
    const QByteArray bytes = encodeNpyTextArray(configarray);
    try {
        replaceFile(path, QStringLiteral("the settings file"),
                    std::string_view(bytes.constData(), std::size_t(bytes.size())));
    } catch (const Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

} // namespace kep
