// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/spoken_text.h"

#include <QAccessible>
#include <QLabel>
#include <QTextDocumentFragment>

namespace kep {

void describeAccessibly(QWidget& widget, const QString& text)
{
    if (widget.accessibleDescription() == text)
        return;
    widget.setAccessibleDescription(text);
    // Qt 6.4 tells no change of a description itself.
    QAccessibleEvent changed(&widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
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
