// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixel helpers and poppler's view of PDF files shared by the chart tests,
// and the readings of test_support/series.h.

#include "archive/archive_series.h"
#include "archive/instant.h"
#include "test_support/series.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace kep::test {

// The rendered canvas as it appears on the white page of a file.
inline QImage onWhite(const QImage& canvas)
{
    QImage page(canvas.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, canvas);
    return page;
}

// `colour` at `opacity` over white.
inline QColor overWhite(const QColor& colour, double opacity)
{
    auto mix = [opacity](int c) { return static_cast<int>(std::lround(c * opacity + 255 * (1 - opacity))); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

inline bool nearColour(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

inline int countPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& match)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += match(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

inline std::function<bool(QColor)> closeTo(const QColor& colour, int tolerance = 40)
{
    return [colour, tolerance](QColor c) { return nearColour(c, colour, tolerance); };
}

// Standard output of a command-line tool, or a note why it did not run.
inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The first page of `pdf` drawn at 100 dpi, as the raster files are, by
// poppler, through a file in `folder`.
inline QImage pdfPage(const QString& pdf, const QTemporaryDir& folder)
{
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                         QStringLiteral("-singlefile"), pdf, folder.filePath(QStringLiteral("fromPdf"))});
    return QImage(folder.filePath(QStringLiteral("fromPdf.png"))).convertToFormat(QImage::Format_RGB32);
}

// A word of a PDF's first page as poppler extracts it, its box in points
// from the page's top left corner.
struct PdfWord {
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

inline std::vector<PdfWord> pdfWords(const QString& pdf)
{
    const QString html = runTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                  QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    EXPECT_FALSE(words.empty()) << html.toStdString();
    return words;
}

// One page, no picture of the chart on it.
inline void expectOneVectorPage(const QString& pdf)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    const QStringList images =
        runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2) << images.join('\n').toStdString();  // the list's two heading lines
}

// Pixels that `is` picks in the PNG, in the PDF's page, and in both at one place.
struct Overlap {
    int inPng = 0;
    int inPdf = 0;
    int inBoth = 0;
    QRect pngBox;  // around the pixels picked
    QRect pdfBox;
};

inline Overlap overlap(const QImage& fromPng, const QImage& fromPdf, const std::function<bool(const QColor&)>& is)
{
    Overlap counts;
    const int width = std::min(fromPng.width(), fromPdf.width());
    const int height = std::min(fromPng.height(), fromPdf.height());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool png = is(fromPng.pixelColor(x, y)), pdf = is(fromPdf.pixelColor(x, y));
            counts.inPng += png;
            counts.inPdf += pdf;
            counts.inBoth += png && pdf;
            if (png)
                counts.pngBox |= QRect(x, y, 1, 1);
            if (pdf)
                counts.pdfBox |= QRect(x, y, 1, 1);
        }
    }
    return counts;
}

} // namespace kep::test
