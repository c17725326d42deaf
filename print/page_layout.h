// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text laid out on A4 portrait pages, in points: headings, paragraphs that
// wrap, tables whose heading row comes again on each page they run onto,
// and lines to write on; a footer with the page number on each page.

#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QPaintDevice;
class QPainter;

namespace kep {

class PageLayout {
public:
    enum class Style { Title, Heading, Body, Small, TableHead, TableCell };

    struct Column {
        QString title;
        double width = 0;  // points, as wished: widened to its widest cell or title word
        bool right = false;  // aligned right, as numbers are
    };

    // The page size in points.
    static constexpr double pageWidth = 595.28;
    static constexpr double pageHeight = 841.89;

    // `device` gives the fonts' metrics; it is the device the pages are drawn on.
    explicit PageLayout(QPaintDevice& device);

    void title(const QString& text);
    // A heading kept on the page of what follows it.
    void heading(const QString& text);
    void paragraph(const QString& text, Style style = Style::Body);
    // Label and value pairs, the labels in a column of their own.
    void facts(const std::vector<std::pair<QString, QString>>& pairs);
    // A table of `rows` (as many cells as `columns` each); `none` alone when
    // there is no row. A column narrower than a word of its title or one of
    // its cells is widened to it, at the cost of the columns that can spare it.
    void table(const std::vector<Column>& columns, const std::vector<std::vector<QString>>& rows, const QString& none);
    // Labels each followed by a line to write on, of the width given in points, side by side.
    void writingLine(const std::vector<std::pair<QString, double>>& fields);
    void space(double points);
    // What follows, `height` points of it, goes on one page.
    void keepTogether(double height) { need(height); }

    // The height writingLine takes.
    static constexpr double writingLineHeight = 38;

    // Draws every page with `footer` at its foot on the left and "Page N of
    // M" on the right, each page after the first begun with `newPage`
    // (which returns false when the device could not start it).
    bool draw(QPainter& painter, const QString& footer, const std::function<bool()>& newPage) const;

    std::size_t pageCount() const { return pages_.size(); }

private:
    struct Text {
        QRectF box;
        QString text;
        int flags;
        Style style;
    };
    struct Page {
        std::vector<Text> texts;
        std::vector<QLineF> rules;
    };

    QFont fontOf(Style style) const;
    double heightOf(const QString& text, Style style, double width, int flags) const;
    // Room for `height` more points on this page, or a new page.
    void need(double height);
    void put(const QRectF& box, const QString& text, Style style, int flags);
    void rowOf(const std::vector<Column>& columns, const std::vector<QString>& cells, Style style, double height);
    double rowHeight(const std::vector<Column>& columns, const std::vector<QString>& cells, Style style) const;
    // The width of the longest word of `text`, which a cell cannot wrap, in points.
    double longestWord(const QString& text, Style style) const;
    // `columns` each at least as wide as its widest cell and its title's
    // longest word, its title in no more lines than at the width wished, the
    // room for that taken from the columns wider than they need.
    std::vector<Column> fitted(std::vector<Column> columns, const std::vector<std::vector<QString>>& rows) const;

    QPaintDevice& device_;
    std::vector<Page> pages_;
    double y_ = 0;
};

} // namespace kep
