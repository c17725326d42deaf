// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a chart to a PNG, JPEG, TIFF or PDF file, trimmed to its content.

#include "chart_interface/chart_maker.h"
#include "chart_pdf/pdf_mark_page.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QCustomPlot;

namespace kep {

// Writes `plot`, laid out on `canvas` page pixels, to `path` in `format`:
// raster formats at 100 dots per inch, PDF as a vector page of the same
// layout. The file shows the drawn content plus 0.1 inch on every side. It is
// written next to the target and then replaces it, so a failure leaves an
// existing file as it was.
//
// A PDF chart with point layers is drawn on two pages that `join` makes one
// page of, the marks placed between them; should that fail, Qt draws every
// mark itself, and the report's note says so, with the join's reason.
using PdfPageJoin = QByteArray (*)(const QByteArray& twoPages, const std::vector<MarkRun>& runs, double pointsPerPixel);
SaveReport writeChartFile(QCustomPlot& plot, QSize canvas, const QString& path, ChartFormat format,
                          PdfPageJoin join = pageWithPlacedMarks);

// A chart on a page of several: its plot, laid out on `canvas` page pixels.
struct PagePart {
    QCustomPlot* plot;
    QSize canvas;
};

// Writes charts on one page: `columns` side by side, each column's charts
// one under the other and the columns centred in the page's height; each
// chart trimmed as writeChartFile trims it, at 100 dots per inch, and in a
// PDF a vector page of its own with its marks placed by reference. A PDF
// with `paper` (points, as 842 by 595 for A4 landscape) is on a page of that
// size, the charts scaled to fit within half an inch of its edges and
// centred; without, the page is the charts' own size.
SaveReport writeChartPage(const std::vector<std::vector<PagePart>>& columns, const QString& path,
                          ChartFormat format, std::optional<QSizeF> paper = std::nullopt);

} // namespace kep
