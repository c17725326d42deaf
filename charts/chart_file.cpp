// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_file.h"

#include "chart_render.h"
#include "chart_interface/chart_format.h"
#include "charts/chart_style.h"
#include "chart_marks/mark_sink.h"
#include "split_drawing.h"
#include "chart_pdf/pdf_page_join.h"
#include "archive/failure.h"
#include "output/file_replacement.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>
#include <utility>
#include <vector>

namespace kep {

namespace {

const QString chartFileKind = QStringLiteral("the chart file");

QString cannotWrite(const QString& path, const QString& why)
{
    return QStringLiteral("Cannot write %1 \"%2\": %3").arg(chartFileKind, QDir::toNativeSeparators(path), why);
}

// Replaces the file at `path` with `bytes`. The chart is encoded in memory
// first: an image writer may ignore a write that a full disk cut short, so
// every byte is written and checked here.
std::optional<QString> putInPlace(const QString& path, const QByteArray& bytes)
{
    try {
        replaceFile(path, chartFileKind, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    } catch (const Failure& failure) {
        return QString::fromStdString(failure.what());
    }
    return std::nullopt;
}

// The page in the raster `format`, at 100 dots per inch; nothing when the
// encoder refused it. The page comes moved in: setting its dots per metre
// while another image shares it would copy it whole.
std::optional<QByteArray> encodedRaster(QImage page, ChartFormat format, QString& why)
{
    const int dotsPerMetre = qRound(chartDotsPerInch / 0.0254);
    page.setDotsPerMeterX(dotsPerMetre);
    page.setDotsPerMeterY(dotsPerMetre);
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    // Qt's image writers take the extensions as format names.
    const QLatin1String extension = extensionOf(format);
    QImageWriter writer(&encoded, QByteArray(extension.data(), extension.size()));
    if (format == ChartFormat::Jpeg)
        writer.setQuality(90);
    if (format == ChartFormat::Tiff)
        writer.setCompression(1);  // LZW: an uncompressed page would weigh megabytes
    if (!writer.write(page)) {
        why = writer.errorString();
        return std::nullopt;
    }
    return encoded.data();
}

// A white page of `box`'s size with the part `box` of `canvas` on it.
QImage pageOf(const QImage& canvas, const QRect& box)
{
    QImage page = largeImage(box.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.drawImage(-box.topLeft(), canvas);
    }
    return page;
}

std::optional<QString> writeRaster(QImage page, ChartFormat format, const QString& path)
{
    QString why;
    const std::optional<QByteArray> bytes = encodedRaster(std::move(page), format, why);
    if (!bytes)
        return cannotWrite(path, why);
    return putInPlace(path, *bytes);
}

// The chart as Qt's PDF writer draws it into `pdf`. Without a sink, on one
// page. With one, the marks are handed to the sink, and what lies above them
// is drawn on a second page. Marks are cut at the plot area, so they could
// only cover the inner half of the frame line, which stays beneath them.
std::optional<QString> drawPdf(QCustomPlot& plot, QSize canvas, const QRect& box, MarkSink* sink, QByteArray& pdf,
                               const QString& path)
{
    QBuffer encoded(&pdf);
    encoded.open(QIODevice::WriteOnly);
    // One page unit is one page pixel, as in the raster files; the page
    // is exactly the trimmed box.
    QPdfWriter writer(&encoded);
    writer.setResolution(chartDotsPerInch);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!writer.setPageSize(
            QPageSize(QSizeF(box.size()) / chartDotsPerInch, QPageSize::Inch, QString(), QPageSize::ExactMatch)))
        return cannotWrite(path, QStringLiteral("the PDF page size was refused"));
    QCPPainter painter;
    if (!painter.begin(&writer))
        return cannotWrite(path, QStringLiteral("the PDF could not be started"));
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setMode(QCPPainter::pmNonCosmetic);
    painter.fillRect(QRect(QPoint(0, 0), box.size()), Qt::white);
    painter.translate(-box.topLeft());
    if (!sink) {
        plot.toPainter(&painter, canvas.width(), canvas.height());
    } else {
        SplitDrawing split(plot, *sink);
        split.show(SplitDrawing::Part::BeneathMarks);
        plot.toPainter(&painter, canvas.width(), canvas.height());
        writer.newPage();
        split.show(SplitDrawing::Part::AboveMarks);
        plot.toPainter(&painter, canvas.width(), canvas.height());
    }
    if (!painter.end())
        return cannotWrite(path, QStringLiteral("the PDF could not be completed"));
    return std::nullopt;
}

// The chart as one PDF page in `pdf`, its marks placed by reference where
// the page can be joined; a note says so when it could not.
std::optional<QString> pdfPage(QCustomPlot& plot, QSize canvas, const QRect& box, const QString& path, PdfPageJoin join,
                               QByteArray& pdf, std::optional<QString>& note)
{
    if (!pointLayersOf(plot).empty()) {
        MarkSink sink;
        QByteArray twoPages;
        if (auto failure = drawPdf(plot, canvas, box, &sink, twoPages, path))
            return failure;
        try {
            pdf = join(twoPages, sink.runs(), 72.0 / chartDotsPerInch);
            return std::nullopt;
        } catch (const Failure& failure) {
            // Not expected: the page could not be joined. Qt then draws every mark itself.
            note = QStringLiteral("The chart's marks are drawn one by one in %1: %2")
                       .arg(path, QString::fromStdString(failure.what()));
        }
    }
    return drawPdf(plot, canvas, box, nullptr, pdf, path);
}

SaveReport writePdf(QCustomPlot& plot, QSize canvas, const QRect& box, const QString& path, PdfPageJoin join)
{
    std::optional<QString> note;
    QByteArray pdf;
    if (auto failure = pdfPage(plot, canvas, box, path, join, pdf, note))
        return {std::move(failure), std::move(note)};
    return {putInPlace(path, pdf), std::move(note)};
}

} // namespace

SaveReport writeChartFile(QCustomPlot& plot, QSize canvas, const QString& path, ChartFormat format,
                          PdfPageJoin join)
{
    // The trimmed box comes from a raster render of the layout in every
    // format: a vector page has no cheaper way to measure its text.
    const QImage canvasImage = renderCanvas(plot, canvas);
    const QRect box = trimmedBox(canvasImage);
    if (format == ChartFormat::Pdf)
        return writePdf(plot, canvas, box, path, join);
    return {writeRaster(pageOf(canvasImage, box), format, path), {}};
}

SaveReport writeChartPage(const std::vector<std::vector<PagePart>>& columns, const QString& path,
                          ChartFormat format, std::optional<QSizeF> paper)
{
    // Each chart trimmed as its file would be; the columns side by side, each
    // column's charts one under the other, the columns centred in the page's height.
    struct Placed {
        const PagePart* part;
        QImage canvas;
        QRect box;
        QPoint place;
    };
    std::vector<Placed> placed;
    QSize page;
    std::vector<int> heights;
    for (const std::vector<PagePart>& column : columns) {
        int width = 0, height = 0;
        for (const PagePart& part : column) {
            QImage canvas = renderCanvas(*part.plot, part.canvas);
            const QRect box = trimmedBox(canvas);
            placed.push_back({&part, std::move(canvas), box, QPoint(page.width(), height)});
            width = std::max(width, box.width());
            height += box.height();
        }
        heights.push_back(height);
        page = QSize(page.width() + width, std::max(page.height(), height));
    }
    std::size_t next = 0;
    for (std::size_t c = 0; c < columns.size(); ++c)
        for (std::size_t i = 0; i < columns[c].size(); ++i)
            placed[next++].place.ry() += (page.height() - heights[c]) / 2;

    if (format != ChartFormat::Pdf) {
        QImage image(page, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            for (const Placed& p : placed) {
                // A trimmed box may reach beyond its canvas: blank page there.
                painter.setClipRect(QRect(p.place, p.box.size()));
                painter.drawImage(p.place - p.box.topLeft(), p.canvas);
            }
        }
        return {writeRaster(std::move(image), format, path), {}};
    }
    // Each chart as its own vector page, then the pages on one: PDF places them from the lower left, in points.
    std::vector<QByteArray> pdfs(placed.size());
    std::vector<QPointF> places;
    std::optional<QString> note;
    const double pointsPerPixel = 72.0 / chartDotsPerInch;
    const QSizeF content = QSizeF(page) * pointsPerPixel;
    // On paper: scaled to fit within the margins, centred.
    constexpr double margin = 36;  // points
    const QSizeF sheet = paper.value_or(content);
    const double scale = paper ? std::min((sheet.width() - 2 * margin) / content.width(),
                                          (sheet.height() - 2 * margin) / content.height())
                               : 1;
    const QPointF corner((sheet.width() - content.width() * scale) / 2, (sheet.height() - content.height() * scale) / 2);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        if (auto failure = pdfPage(*p.part->plot, p.part->canvas, p.box, path, pageWithPlacedMarks, pdfs[i], note))
            return {std::move(failure), std::move(note)};
        places.push_back(corner + QPointF(p.place.x(), page.height() - p.place.y() - p.box.height()) * pointsPerPixel * scale);
    }
    try {
        return {putInPlace(path, pagesOnOnePage(pdfs, places, sheet, scale)), std::move(note)};
    } catch (const Failure& failure) {
        return {cannotWrite(path, QString::fromStdString(failure.what())), std::move(note)};
    }
}

} // namespace kep
