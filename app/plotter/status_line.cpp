// SPDX-License-Identifier: GPL-3.0-or-later
#include "status_line.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace kep {

namespace {

// X11 "dark red": the text of a line whose action failed.
const QColor failedText(0x8B, 0x00, 0x00);

// The warning sign's side in pixels: the height of a line of text.
int signSize(const QWidget* line)
{
    return line->fontMetrics().height();
}

const QString viewerHint = QStringLiteral("Double-click to open the chart in the storm viewer");

// What assistive tools see of a status line: a label's text, and the press
// action while the line holds a chart, so that they can open it as a
// double-click does.
class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(StatusLine* line) : QAccessibleWidget(line, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && line()->accessibleName().isEmpty())
            return line()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return line()->heldChart() ? QStringList{pressAction()} : QStringList{};
    }

    QString localizedActionDescription(const QString& name) const override
    {
        return name == pressAction() ? QStringLiteral("Opens the chart in the storm viewer") : QString();
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction())
            line()->openInViewer();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    StatusLine* line() const { return static_cast<StatusLine*>(widget()); }
};

QAccessibleInterface* statusLineAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(StatusLine::staticMetaObject.className()) && object && object->isWidgetType())
        return new StatusLineAccessible(static_cast<StatusLine*>(object));
    return nullptr;
}

} // namespace

StatusLine::StatusLine(const QString& description, const QColor& background, QWidget* parent)
    : QLabel(parent), description_(description)
{
    // Before anything below announces a change: that would make and keep a
    // plain label's accessible interface for this line.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(statusLineAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    // A description, not a name: an accessible name would hide the text itself.
    setAccessibleDescription(description_);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMargin(2);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    plainIndent_ = indent();
}

void StatusLine::showStatus(const QString& text)
{
    if (failed_) {
        failed_ = false;
        setIndent(plainIndent_);
        setPalette(plainColours_);
        setToolTip(QString());
        setAccessibleDescription(description_);
    }
    setText(text);
}

void StatusLine::markFailed(const QString& reason)
{
    if (!failed_) {
        failed_ = true;
        plainColours_ = palette();
        QPalette colours = plainColours_;
        colours.setColor(QPalette::WindowText, failedText);
        setPalette(colours);
        // Room for the sign before the text.
        setIndent(margin() + signSize(this) + fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    }
    setToolTip(reason);
    setAccessibleDescription(reason);
}

void StatusLine::holdChart(std::optional<DrawnChart> drawn)
{
    drawn_ = std::move(drawn);
    setToolTip(drawn_ ? viewerHint : QString());
}

bool StatusLine::openInViewer()
{
    if (!drawn_)
        return false;
    emit viewerRequested(*drawn_);
    return true;
}

void StatusLine::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && openInViewer())
        return;
    QLabel::mouseDoubleClickEvent(event);
}

void StatusLine::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!failed_)
        return;
    const int side = signSize(this);
    const QRect area = contentsRect();
    const QRect sign(area.left() + margin(), area.top() + (area.height() - side) / 2, side, side);
    QPainter painter(this);
    style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).paint(&painter, sign);
}

} // namespace kep
