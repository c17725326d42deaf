#include "status_line.h"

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

} // namespace

StatusLine::StatusLine(const QString& description, const QColor& background, QWidget* parent)
    : QLabel(parent), description_(description)
{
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
