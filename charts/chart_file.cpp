#include "chart_file.h"

#include "chart_render.h"
#include "chart_style.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

namespace kep {

namespace {

QString cannotWrite(const QString& path, const QString& why)
{
    return QStringLiteral("Cannot write the chart file %1: %2").arg(path, why);
}

const char* rasterFormatName(ChartFormat format)
{
    switch (format) {
    case ChartFormat::Png: return "png";
    case ChartFormat::Jpeg: return "jpeg";
    case ChartFormat::Tiff: return "tiff";
    case ChartFormat::Pdf: break;
    }
    return nullptr;
}

// Puts `bytes` in a file next to `path`, then replaces `path` with it. The
// chart is encoded in memory first: an image writer may ignore a write that a
// full disk cut short, and QSaveFile then commits the truncated file, so every
// byte is written and checked here.
std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotWrite(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        return cannotWrite(path, file.errorString());
    return std::nullopt;
}

std::optional<QString> writeRaster(const QImage& canvas, const QRect& box, ChartFormat format, const QString& path)
{
    QImage page(box.size(), QImage::Format_RGB32);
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
    QImageWriter writer(&encoded, rasterFormatName(format));
    if (format == ChartFormat::Jpeg)
        writer.setQuality(90);
    if (format == ChartFormat::Tiff)
        writer.setCompression(1);  // LZW: an uncompressed page would weigh megabytes
    if (!writer.write(page))
        return cannotWrite(path, writer.errorString());
    return replaceFile(path, encoded.data());
}

std::optional<QString> writePdf(QCustomPlot& plot, QSize canvas, const QRect& box, const QString& path)
{
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    {
        // One page unit is one page pixel, as in the raster files; the page
        // is exactly the trimmed box.
        QPdfWriter pdf(&encoded);
        pdf.setResolution(chartDotsPerInch);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!pdf.setPageSize(QPageSize(QSizeF(box.size()) / chartDotsPerInch, QPageSize::Inch, QString(),
                                       QPageSize::ExactMatch)))
            return cannotWrite(path, QStringLiteral("the PDF page size was refused"));
        QCPPainter painter;
        if (!painter.begin(&pdf))
            return cannotWrite(path, QStringLiteral("the PDF could not be started"));
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        painter.setMode(QCPPainter::pmNonCosmetic);
        painter.fillRect(QRect(QPoint(0, 0), box.size()), Qt::white);
        painter.translate(-box.topLeft());
        plot.toPainter(&painter, canvas.width(), canvas.height());
        if (!painter.end())
            return cannotWrite(path, QStringLiteral("the PDF could not be completed"));
    }
    return replaceFile(path, encoded.data());
}

} // namespace

std::optional<ChartFormat> chartFormatOf(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"png")
        return ChartFormat::Png;
    if (extension == u"jpeg")
        return ChartFormat::Jpeg;
    if (extension == u"tiff")
        return ChartFormat::Tiff;
    if (extension == u"pdf")
        return ChartFormat::Pdf;
    return std::nullopt;
}

std::optional<QString> writeChartFile(QCustomPlot& plot, QSize canvas, const QString& path)
{
    const std::optional<ChartFormat> format = chartFormatOf(path);
    if (!format)
        return cannotWrite(path, QStringLiteral("the extension names none of the formats png, jpeg, pdf and tiff"));
    // The trimmed box comes from a raster render of the layout in every
    // format: a vector page has no cheaper way to measure its text.
    const QImage canvasImage = renderCanvas(plot, canvas);
    const QRect box = trimmedBox(canvasImage);
    if (*format == ChartFormat::Pdf)
        return writePdf(plot, canvas, box, path);
    return writeRaster(canvasImage, box, *format, path);
}

} // namespace kep
