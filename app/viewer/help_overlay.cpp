// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/help_overlay.h"

#include "viewer/spoken_text.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kep {

namespace {

QString controlsTable()
{
    QString html = QStringLiteral("<h3>KEP-5XX Storm Viewer: mouse and keys</h3>"
                                  "<table cellspacing='0' cellpadding='4'>"
                                  "<tr><th align='left'>To</th><th align='left'>Mouse</th>"
                                  "<th align='left'>Keys</th></tr>");
    for (const ViewerControl& control : viewerControls)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(QLatin1String(control.what).toString().toHtmlEscaped(),
                         QLatin1String(control.mouse).toString().toHtmlEscaped(),
                         QLatin1String(control.keys).toString().toHtmlEscaped());
    return html + QStringLiteral("</table><p>Press any key or click to close.</p>");
}

} // namespace

HelpOverlay::HelpOverlay(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("help"));
    setAccessibleName(QStringLiteral("Help"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(controlsTable(), this);
    text_->setObjectName(QStringLiteral("helpText"));
    text_->setAutoFillBackground(true);
    text_->setMargin(16);
    text_->setFrameShape(QFrame::Box);
    layout->addWidget(text_, 0, Qt::AlignCenter);
    // Read as text: a screen reader speaks no markup.
    setAccessibleDescription(plainTextOf(text_->text()));
    text_->setAccessibleName(QStringLiteral("Help"));
    text_->setAccessibleDescription(accessibleDescription());
    window->installEventFilter(this);
    hide();
}

void HelpOverlay::setShown(bool shown)
{
    if (shown == isVisible())
        return;
    if (shown) {
        focusBefore_ = window()->focusWidget();
        setGeometry(parentWidget()->rect());
        raise();
        show();
        setFocus(Qt::OtherFocusReason);
    } else {
        hide();
        if (focusBefore_)
            focusBefore_->setFocus(Qt::OtherFocusReason);
    }
}

bool HelpOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // Over the whole window, however it is resized.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void HelpOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 0x70));
}

void HelpOverlay::mousePressEvent(QMouseEvent*)
{
    setShown(false);
}

bool HelpOverlay::event(QEvent* event)
{
    // Any key closes the help, Tab too; F1 is the window's shortcut, which toggles it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) {
        setShown(false);
        return true;
    }
    return QWidget::event(event);
}

} // namespace kep
