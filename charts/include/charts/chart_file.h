#pragma once
// Writing a chart to a PNG, JPEG, TIFF or PDF file, trimmed to its content.

#include <QSize>
#include <QString>

#include <optional>

class QCustomPlot;

namespace kep {

enum class ChartFormat { Png, Jpeg, Tiff, Pdf };

// The format the extension of `path` names (png, jpeg, tiff or pdf, in any
// letter case); nothing for any other extension.
std::optional<ChartFormat> chartFormatOf(const QString& path);

// Writes `plot`, laid out on `canvas` page pixels, to `path`: raster formats
// at 100 dots per inch, PDF as a vector page of the same layout. The file
// shows the drawn content plus 0.1 inch on every side. It is written next to
// the target and then replaces it, so a failure leaves an existing file as it
// was. Returns nothing on success, else why it failed.
std::optional<QString> writeChartFile(QCustomPlot& plot, QSize canvas, const QString& path);

} // namespace kep
