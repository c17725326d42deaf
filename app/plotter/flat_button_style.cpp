// SPDX-License-Identifier: GPL-3.0-or-later
#include "flat_button_style.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace kep {

FlatButtonStyle::FlatButtonStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void FlatButtonStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (element != PE_PanelButtonCommand) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const bool pressed = option->state & (State_Sunken | State_On);
    const bool keyboardFocus = option->state & State_HasFocus && option->state & State_KeyboardFocusChange;
    const QColor face = option->palette.color(QPalette::Button);
    // The frame as the styles draw it: darker than the window, the selection colour while the keyboard is on it.
    const QColor frame = keyboardFocus ? option->palette.color(QPalette::Highlight)
                                       : option->palette.color(QPalette::Window).darker(140);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(frame);
    painter->setBrush(pressed ? face.darker(115) : face);
    painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter->restore();
}

} // namespace kep
