// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Push buttons drawn in one flat colour, their palette's Button colour, over
// the application's style: some styles draw a gradient from that colour
// instead, or ignore it altogether.

#include <QProxyStyle>

namespace kep {

class FlatButtonStyle : public QProxyStyle {
public:
    // Draws everything else as the application's style does now.
    FlatButtonStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

} // namespace kep
