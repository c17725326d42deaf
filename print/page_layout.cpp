// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kep {

namespace {

// 15 mm at the sides, a little more at the top and, for the footer, at the foot.
constexpr double marginLeft = 42.5;
constexpr double marginRight = 42.5;
constexpr double marginTop = 48;
constexpr double marginBottom = 60;
constexpr double footerBaseline = PageLayout::pageHeight - 36;
constexpr double contentWidth = PageLayout::pageWidth - marginLeft - marginRight;
// Space inside a table cell on either side, and between a label and its value.
constexpr double cellPadding = 3;
constexpr double factLabelWidth = 120;

constexpr int wrapping = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

} // namespace

PageLayout::PageLayout(QPaintDevice& device) : device_(device)
{
    pages_.emplace_back();
    y_ = marginTop;
}

QFont PageLayout::fontOf(Style style) const
{
    QFont font(QStringLiteral("DejaVu Sans"));
    switch (style) {
    case Style::Title: font.setPointSizeF(16); font.setBold(true); break;
    case Style::Heading: font.setPointSizeF(11); font.setBold(true); break;
    case Style::Body: font.setPointSizeF(9); break;
    case Style::Small: font.setPointSizeF(7.5); break;
    case Style::TableHead: font.setPointSizeF(7.5); font.setBold(true); break;
    case Style::TableCell: font.setPointSizeF(7.5); break;
    }
    // Any letter spacing, even this one that changes no advance, makes Qt
    // shape Latin text without ligatures: "fl" stays two letters, which a
    // PDF reader's search and text extraction find as written.
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    return font;
}

double PageLayout::heightOf(const QString& text, Style style, double width, int flags) const
{
    const QFontMetricsF metrics(fontOf(style), &device_);
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), flags, text).height();
}

void PageLayout::need(double height)
{
    if (y_ + height <= PageLayout::pageHeight - marginBottom || y_ == marginTop)
        return;
    pages_.emplace_back();
    y_ = marginTop;
}

void PageLayout::put(const QRectF& box, const QString& text, Style style, int flags)
{
    pages_.back().texts.push_back({box, text, flags, style});
}

void PageLayout::title(const QString& text)
{
    const double height = heightOf(text, Style::Title, contentWidth, wrapping);
    need(height);
    put({marginLeft, y_, contentWidth, height}, text, Style::Title, wrapping);
    y_ += height + 8;
}

void PageLayout::heading(const QString& text)
{
    const double height = heightOf(text, Style::Heading, contentWidth, wrapping);
    // The heading, a table's heading row and a first row go on one page.
    need(height + 60);
    y_ += 8;
    put({marginLeft, y_, contentWidth, height}, text, Style::Heading, wrapping);
    y_ += height + 4;
}

void PageLayout::paragraph(const QString& text, Style style)
{
    const double height = heightOf(text, style, contentWidth, wrapping);
    need(height);
    put({marginLeft, y_, contentWidth, height}, text, style, wrapping);
    y_ += height + 3;
}

void PageLayout::facts(const std::vector<std::pair<QString, QString>>& pairs)
{
    const int anywhere = Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop;
    for (const auto& [label, value] : pairs) {
        const double valueWidth = contentWidth - factLabelWidth;
        const double height = std::max(heightOf(label, Style::Body, factLabelWidth, wrapping),
                                       heightOf(value, Style::Body, valueWidth, anywhere));
        need(height);
        put({marginLeft, y_, factLabelWidth, height}, label, Style::Body, wrapping);
        put({marginLeft + factLabelWidth, y_, valueWidth, height}, value, Style::Body, anywhere);
        y_ += height + 2;
    }
}

double PageLayout::rowHeight(const std::vector<Column>& columns, const std::vector<QString>& cells, Style style) const
{
    double height = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
        height = std::max(height, heightOf(cells[i], style, columns[i].width - 2 * cellPadding, wrapping));
    return height + 2 * cellPadding;
}

double PageLayout::longestWord(const QString& text, Style style) const
{
    const QFontMetricsF metrics(fontOf(style), &device_);
    double widest = 0;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

std::vector<PageLayout::Column> PageLayout::fitted(std::vector<Column> columns,
                                                   const std::vector<std::vector<QString>>& rows) const
{
    // Each column's least width, its text measured in the fonts it is drawn
    // in: a cell stays on one line, a title on as many as at the width
    // wished, or more where a word of it is wider than that.
    const QFontMetricsF cellMetrics(fontOf(Style::TableCell), &device_);
    std::vector<double> least;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QString& title = columns[i].title;
        // A point more than measured: the drawn advance rounds on some devices.
        double unbroken = std::ceil(longestWord(title, Style::TableHead)) + 1;
        for (const std::vector<QString>& row : rows)
            unbroken = std::max(unbroken, std::ceil(cellMetrics.horizontalAdvance(row[i])) + 1);
        // The title's width as Qt wraps it, from the width wished down while it takes no more lines.
        double titled = std::max(unbroken, columns[i].width - 2 * cellPadding);
        const double lines = heightOf(title, Style::TableHead, titled, wrapping);
        while (titled - 1 >= unbroken && heightOf(title, Style::TableHead, titled - 1, wrapping) <= lines)
            titled -= 1;
        least.push_back(titled + 2 * cellPadding);
    }
    double wanted = 0;
    double slack = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        wanted += std::max(0.0, least[i] - columns[i].width);
        slack += std::max(0.0, columns[i].width - least[i]);
    }
    if (wanted == 0)
        return columns;
    // The room the narrow columns need, from the others in proportion to what they can spare.
    const double share = slack > 0 ? std::min(1.0, wanted / slack) : 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i].width = columns[i].width < least[i] ? least[i]
                                                       : columns[i].width - (columns[i].width - least[i]) * share;
    return columns;
}

void PageLayout::rowOf(const std::vector<Column>& columns, const std::vector<QString>& cells, Style style,
                       double height)
{
    double x = marginLeft;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int flags = Qt::TextWordWrap | Qt::AlignTop | (columns[i].right ? Qt::AlignRight : Qt::AlignLeft);
        put({x + cellPadding, y_ + cellPadding, columns[i].width - 2 * cellPadding, height - 2 * cellPadding},
            cells[i], style, flags);
        x += columns[i].width;
    }
    y_ += height;
}

void PageLayout::table(const std::vector<Column>& wished, const std::vector<std::vector<QString>>& rows,
                       const QString& none)
{
    if (rows.empty()) {
        paragraph(none);
        return;
    }
    const std::vector<Column> columns = fitted(wished, rows);
    const double width = std::accumulate(columns.begin(), columns.end(), 0.0,
                                         [](double sum, const Column& c) { return sum + c.width; });
    std::vector<QString> titles;
    for (const Column& column : columns)
        titles.push_back(column.title);
    const double headHeight = rowHeight(columns, titles, Style::TableHead);
    const auto headRow = [&] {
        rowOf(columns, titles, Style::TableHead, headHeight);
        pages_.back().rules.push_back({marginLeft, y_, marginLeft + width, y_});
    };
    need(headHeight + rowHeight(columns, rows.front(), Style::TableCell));
    pages_.back().rules.push_back({marginLeft, y_, marginLeft + width, y_});
    headRow();
    for (const std::vector<QString>& row : rows) {
        const double height = rowHeight(columns, row, Style::TableCell);
        if (y_ + height > PageLayout::pageHeight - marginBottom) {
            pages_.back().rules.push_back({marginLeft, y_, marginLeft + width, y_});
            pages_.emplace_back();
            y_ = marginTop;
            pages_.back().rules.push_back({marginLeft, y_, marginLeft + width, y_});
            headRow();
        }
        rowOf(columns, row, Style::TableCell, height);
    }
    pages_.back().rules.push_back({marginLeft, y_, marginLeft + width, y_});
    y_ += 4;
}

void PageLayout::writingLine(const std::vector<std::pair<QString, double>>& fields)
{
    const QFontMetricsF metrics(fontOf(Style::Body), &device_);
    // Room above the lines to write by hand.
    need(writingLineHeight);
    y_ += writingLineHeight - 4 - metrics.height();
    const double baseline = y_ + metrics.ascent() + 1;
    double x = marginLeft;
    for (const auto& [label, width] : fields) {
        const double labelWidth = metrics.horizontalAdvance(label) + 6;
        put({x, y_, labelWidth, metrics.height()}, label, Style::Body, Qt::AlignLeft | Qt::AlignTop);
        pages_.back().rules.push_back({x + labelWidth, baseline, x + labelWidth + width, baseline});
        x += labelWidth + width + 18;
    }
    y_ += metrics.height() + 4;
}

void PageLayout::space(double points)
{
    y_ += points;
}

bool PageLayout::draw(QPainter& painter, const QString& footer, const std::function<bool()>& newPage) const
{
    const QFontMetricsF footerMetrics(fontOf(Style::Small), &device_);
    for (std::size_t n = 0; n < pages_.size(); ++n) {
        if (n > 0 && !newPage())
            return false;
        const Page& page = pages_[n];
        painter.setPen(QPen(Qt::black, 0.5));
        for (const QLineF& rule : page.rules)
            painter.drawLine(rule);
        for (const Text& text : page.texts) {
            painter.setFont(fontOf(text.style));
            painter.drawText(text.box, text.flags, text.text);
        }
        painter.setFont(fontOf(Style::Small));
        const QRectF foot(marginLeft, footerBaseline - footerMetrics.ascent(), contentWidth, footerMetrics.height());
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignTop, footer);
        painter.drawText(foot, Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("Page %1 of %2").arg(n + 1).arg(pages_.size()));
    }
    return true;
}

} // namespace kep
