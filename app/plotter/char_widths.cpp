// SPDX-License-Identifier: GPL-3.0-or-later
#include "char_widths.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

namespace kep {

namespace {

int charsWide(const QWidget* widget, int chars)
{
    return chars * widget->fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

} // namespace

CharWidthEdit::CharWidthEdit(int chars, QWidget* parent) : QLineEdit(parent), chars_(chars) {}

QSize CharWidthEdit::sizeHint() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins text = textMargins();
    // 2 pixels each side: the gap the line edit keeps between its frame and the text.
    const QSize content(charsWide(this, chars_) + 4 + text.left() + text.right(), QLineEdit::sizeHint().height());
    const int width = style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, this).width();
    return {width, QLineEdit::sizeHint().height()};
}

void setWidthInChars(QPushButton* button, int chars)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QSize content(charsWide(button, chars), button->fontMetrics().height());
    button->setMinimumWidth(button->style()->sizeFromContents(QStyle::CT_PushButton, &option, content, button).width());
}

void setWidthInChars(QLabel* label, int chars)
{
    label->setFixedWidth(charsWide(label, chars) + 2 * (label->frameWidth() + label->margin()));
}

} // namespace kep
