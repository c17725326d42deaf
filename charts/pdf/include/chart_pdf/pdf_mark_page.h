// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chart page with its marks written once and placed by reference.

#include "chart_marks/mark_sink.h"

#include <QByteArray>

#include <vector>

namespace kep {

// Qt's PDF writer turns every translucent mark into filled outlines of its
// own, some 200 bytes each. Here the chart is drawn by Qt on two pages, what
// lies beneath the marks on the first and what lies above them on the
// second, and this joins them into one page: the first page, then the marks,
// each a reference to one drawn mark of its style at its place (a PDF form
// XObject), then the second page. Page pixels are `pointsPerPixel` PDF
// points; the page's streams are written compressed.
//
// Throws Failure (archive/failure.h), with qpdf's reason, when `twoPages` is
// no readable PDF file of two pages.
QByteArray pageWithPlacedMarks(const QByteArray& twoPages, const std::vector<MarkRun>& runs, double pointsPerPixel);

} // namespace kep
