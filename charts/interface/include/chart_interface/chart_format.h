// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart file formats, each with its file extension (also the form's
// plot_type) and the text of its option button in the window.

#include <QLatin1String>
#include <QStringView>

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

// The row whose extension is `extension`, in any letter case; nothing for any other text.
inline std::optional<ChartFormatName> chartFormatOfExtension(QStringView extension)
{
    for (const ChartFormatName& name : chartFormats) {
        if (extension.compare(name.extension, Qt::CaseInsensitive) == 0)
            return name;
    }
    return std::nullopt;
}

} // namespace kep
