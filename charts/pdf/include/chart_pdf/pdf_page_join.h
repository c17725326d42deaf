// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Several chart pages laid out on one page, each kept as it was drawn.

#include <QByteArray>
#include <QPointF>
#include <QSizeF>

#include <vector>

namespace kep {

// One page of `size` points holding each one-page PDF file of `pages`
// unchanged (a PDF form each), drawn `scale` times its size, its lower left
// corner at `places[i]`, in points from the page's lower left corner; the
// file is written compressed. Throws Failure (archive/failure.h), with qpdf's
// reason, when a page is no readable PDF file of one page.
QByteArray pagesOnOnePage(const std::vector<QByteArray>& pages, const std::vector<QPointF>& places, QSizeF size,
                          double scale = 1);

} // namespace kep
