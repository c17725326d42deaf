// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look both charts share: page, fonts, panel frame, ticks and grid.

#include <qcustomplot.h>

#include <QSize>
#include <QString>

namespace kep {

// Charts are laid out in pixels of an 11 x 7 inch page at 100 dots per inch;
// the PDF page uses the same unit, so both formats get the same layout.
inline constexpr int chartDotsPerInch = 100;
inline constexpr QSize chartPageSize{11 * chartDotsPerInch, 7 * chartDotsPerInch};

// Sizes given in typographic points (1/72 inch) as page pixels.
constexpr double points(double pt)
{
    return pt * chartDotsPerInch / 72.0;
}

// Throws when no font at all is installed: Qt would then draw every text as
// empty boxes without a word of warning.
void requireChartFont();

// A fresh off-screen plot laid out on `canvas`: C locale numbers, no
// background (the file writer puts the page colour under the content).
void preparePlot(QCustomPlot& plot, QSize canvas);

// One layout pass, as drawing runs it: afterwards the axes map to the
// plot's viewport.
void layOutPlot(QCustomPlot& plot);

// Adds the layer `name` just above the data (QCustomPlot's "main" layer).
void addLayerAboveData(QCustomPlot& plot, const QString& name);

// Frame on all four sides, outward ticks with labels on the `labelled`
// axes, and the dotted light grey grid on their major ticks, beneath the data.
void stylePanel(QCPAxisRect& panel, QCPAxis::AxisTypes labelled = QCPAxis::atLeft | QCPAxis::atBottom);

// The font of tick labels, for texts that label a chart's lines.
QFont tickLabelFont();

// The dotted light grey pen of the grid.
QPen gridPen();

// Puts `text` above everything else, on as many lines as it holds, each
// centred over the plot area of `over` (and of the panels that share its
// left and right margins); the plot owns the title.
QCPTextElement* addChartTitle(QCustomPlot& plot, const QString& text, QCPAxisRect& over);

} // namespace kep
