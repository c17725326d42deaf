// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart file formats, each with its file extension (also how the
// settings file, the form and kep-plot's --format spell it) and the text of
// its option button in the window. A chart is asked for in a format, never
// by the extension of a path: text becomes a format only where it is read.

#include <QAnyStringView>
#include <QLatin1String>

#include <array>
#include <optional>

namespace kep {

enum class ChartFormat { Png, Jpeg, Pdf, Tiff };

struct ChartFormatName {
    ChartFormat format;
    QLatin1String extension;
    QLatin1String buttonText;
};

// In the order the window offers them.
inline constexpr std::array<ChartFormatName, 4> chartFormats{{
    {ChartFormat::Png, QLatin1String("png"), QLatin1String("PNG")},
    {ChartFormat::Jpeg, QLatin1String("jpeg"), QLatin1String("JPEG")},
    {ChartFormat::Pdf, QLatin1String("pdf"), QLatin1String("PDF")},
    {ChartFormat::Tiff, QLatin1String("tiff"), QLatin1String("TIFF")},
}};

// The extension of `format`, as the table spells it.
inline QLatin1String extensionOf(ChartFormat format)
{
    for (const ChartFormatName& name : chartFormats) {
        if (name.format == format)
            return name.extension;
    }
    return chartFormats.front().extension;
}

// The format whose extension is `extension`: spelled exactly as the table
// spells it, or in any letter case with Qt::CaseInsensitive; nothing for any
// other text.
inline std::optional<ChartFormat> chartFormatOfExtension(QAnyStringView extension,
                                                         Qt::CaseSensitivity letterCase = Qt::CaseSensitive)
{
    for (const ChartFormatName& name : chartFormats) {
        if (QAnyStringView::compare(extension, name.extension, letterCase) == 0)
            return name.format;
    }
    return std::nullopt;
}

} // namespace kep
