// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_file.h"

#include "chart_render.h"
#include "chart_interface/chart_format.h"
#include "charts/chart_style.h"
#include "chart_marks/mark_sink.h"
#include "split_drawing.h"
#include "archive/failure.h"
#include "archive/file_replacement.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>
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

std::optional<QString> writeRaster(const QImage& canvas, const QRect& box, const ChartFormatName& format,
                                   const QString& path)
{
    QImage page = largeImage(box.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    const int dotsPerMetre = qRound(chartDotsPerInch / 0.0254);
    page.setDotsPerMeterX(dotsPerMetre);
    page.setDotsPerMeterY(dotsPerMetre);
    {
        QPainter painter(&page);
        painter.drawImage(-box.topLeft(), canvas);
    }

    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    // Qt's image writers take the extensions as format names.
    QImageWriter writer(&encoded, QByteArray(format.extension.data(), format.extension.size()));
    if (format.format == ChartFormat::Jpeg)
        writer.setQuality(90);
    if (format.format == ChartFormat::Tiff)
        writer.setCompression(1);  // LZW: an uncompressed page would weigh megabytes
    if (!writer.write(page))
        return cannotWrite(path, writer.errorString());
    return putInPlace(path, encoded.data());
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

SaveReport writePdf(QCustomPlot& plot, QSize canvas, const QRect& box, const QString& path, PdfPageJoin join)
{
    std::optional<QString> note;
    if (!pointLayersOf(plot).empty()) {
        MarkSink sink;
        QByteArray twoPages;
        if (auto failure = drawPdf(plot, canvas, box, &sink, twoPages, path))
            return {std::move(failure), {}};
        try {
            return {putInPlace(path, join(twoPages, sink.runs(), 72.0 / chartDotsPerInch)), {}};
        } catch (const Failure& failure) {
            // Not expected: the page could not be joined. Qt then draws every mark itself.
            note = QStringLiteral("The chart's marks are drawn one by one in %1: %2")
                       .arg(path, QString::fromStdString(failure.what()));
        }
    }
    QByteArray onePage;
    if (auto failure = drawPdf(plot, canvas, box, nullptr, onePage, path))
        return {std::move(failure), {}};
    return {putInPlace(path, onePage), std::move(note)};
}

} // namespace

SaveReport writeChartFile(QCustomPlot& plot, QSize canvas, const QString& path, PdfPageJoin join)
{
    const std::optional<ChartFormatName> format = chartFormatOfExtension(QFileInfo(path).suffix());
    if (!format)
        return {cannotWrite(path, QStringLiteral("the extension names none of the formats png, jpeg, pdf and tiff")),
                {}};
    // The trimmed box comes from a raster render of the layout in every
    // format: a vector page has no cheaper way to measure its text.
    const QImage canvasImage = renderCanvas(plot, canvas);
    const QRect box = trimmedBox(canvasImage);
    if (format->format == ChartFormat::Pdf)
        return writePdf(plot, canvas, box, path, join);
    return {writeRaster(canvasImage, box, *format, path), {}};
}

} // namespace kep
