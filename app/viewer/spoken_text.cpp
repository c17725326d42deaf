// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/spoken_text.h"

#include <QLabel>
#include <QTextDocumentFragment>

namespace kep {

void describeAccessibly(QWidget& widget, const QString& text)
{
    if (widget.accessibleDescription() == text)
        return;
    // Qt announces it (QAccessible::DescriptionChanged), which AT-SPI passes
    // on as object:property-change:accessible-description.
    widget.setAccessibleDescription(text);
}

void showSpokenText(QLabel& label, const QString& text)
{
    label.setText(text);
    describeAccessibly(label, text);
}

QString plainTextOf(const QString& richText)
{
    return QTextDocumentFragment::fromHtml(richText).toPlainText();
}

} // namespace kep
