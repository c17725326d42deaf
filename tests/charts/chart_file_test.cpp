// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_factory.h"
#include "test_support/files.h"
#include "charts/chart_file.h"
#include "charts/chart_style.h"
#include "charts/plot_chart.h"
#include "chart_interface/chart_format.h"
#include "chart_marks/point_layer.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashSeed>
#include <QImageReader>
#include <QRegularExpression>
#include "archive/failure.h"

#include <QTemporaryDir>

#include <qcustomplot.h>

#include <random>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

namespace kep {
namespace {

using test::at;
using test::expectOneVectorPage;
using test::overlap;
using test::Overlap;
using test::pdfPage;
using test::runTool;

const Instant windowStart = at(2014, 3, 5, 6, 30);
const Instant windowEnd = at(2014, 3, 9, 6, 30);

std::unique_ptr<Chart> warningsChart()
{
    return makeChartMaker()->drawWarnings(
        std::make_shared<const ArchiveSeries>(test::warningSeries({{at(2014, 3, 6, 1, 0), 3, 8}})), windowStart,
        windowEnd);
}

std::unique_ptr<Chart> flashChart()
{
    return makeChartMaker()->drawFlashes(
        std::make_shared<const ArchiveSeries>(test::flashSeries({{at(2014, 3, 6, 1, 0), {1500, 0, 700, 0}}})),
        windowStart, windowEnd, FlashChartOptions{});
}

std::unique_ptr<Chart> flashMap()
{
    return makeChartMaker()->drawFlashMap(
        std::make_shared<const ArchiveSeries>(
            test::flashSeries({{at(2014, 3, 6, 1, 0), {1500, 0, 700, 0}, {30, 0, 200, 0}}})),
        windowStart, windowEnd, FlashMapOptions{});
}

bool isWhite(QColor c)
{
    return c.red() == 255 && c.green() == 255 && c.blue() == 255;
}

// Rows of `image` from the top (or bottom) before the first one that is not all white.
int whiteRows(const QImage& image, bool fromTop)
{
    for (int i = 0; i < image.height(); ++i) {
        const int y = fromTop ? i : image.height() - 1 - i;
        for (int x = 0; x < image.width(); ++x)
            if (!isWhite(image.pixelColor(x, y)))
                return i;
    }
    return image.height();
}

int whiteColumns(const QImage& image, bool fromLeft)
{
    return whiteRows(image.transformed(QTransform().rotate(fromLeft ? 90 : -90)), true);
}

struct FormatCase {
    const char* name;
    const char* extension;
    const char* readerFormat;  // nothing for PDF
    std::unique_ptr<Chart> (*draw)();
    int smallestWidth = 900;   // pixels of the trimmed page: the square map with its bar is narrower
};

void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.name;
}

// Qt seeds its hash tables anew in every run; a chart that followed a hash
// table's order (QCustomPlot lists an axis rect's axes from one) would draw
// its grids in another order, and their crossings would differ by a shade.
TEST(ChartFile, SameChartSameBytesWhateverTheHashSeed)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chart.png"));
    const auto bytesOf = [&path](const std::unique_ptr<Chart>& chart) {
        return !chart->save(path, ChartFormat::Png).failure ? test::fileBytes(path) : QByteArray();
    };
    using Draw = std::unique_ptr<Chart> (*)();
    for (const auto& [name, draw] : {std::pair<const char*, Draw>{"warnings", warningsChart},
                                     std::pair<const char*, Draw>{"flashes", flashChart},
                                     std::pair<const char*, Draw>{"flash map", flashMap}}) {
        QHashSeed::setDeterministicGlobalSeed();
        const QByteArray first = bytesOf(draw());
        EXPECT_FALSE(first.isEmpty()) << name;
        for (int seed = 0; seed < 12; ++seed) {
            QHashSeed::resetRandomGlobalSeed();
            EXPECT_TRUE(bytesOf(draw()) == first) << name << ", seed " << seed;
        }
    }
    QHashSeed::resetRandomGlobalSeed();
}

class SavedFile : public testing::TestWithParam<FormatCase> {
protected:
    QTemporaryDir folder;
};

TEST_P(SavedFile, IsAReadableFileOfTheTrimmedChart)
{
    const FormatCase& c = GetParam();
    ASSERT_TRUE(folder.isValid());
    const std::unique_ptr<Chart> chart = c.draw();
    ASSERT_NE(chart, nullptr);
    const QString path = folder.filePath(QStringLiteral("chart.") + c.extension);
    ASSERT_EQ(chart->save(path, *chartFormatOfExtension(QLatin1String(c.extension))).failure, std::nullopt);

    if (c.readerFormat) {
        QImageReader reader(path);
        EXPECT_EQ(reader.format().toStdString(), c.readerFormat);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        // An 11 x 7 inch page at 100 dpi, trimmed to its content plus 0.1 inch.
        EXPECT_GE(image.width(), c.smallestWidth);
        EXPECT_LE(image.width(), 1120);
        EXPECT_GE(image.height(), 500);
        EXPECT_LE(image.height(), 820);
        return;
    }

    // Vector page: the text is text in an embedded font, and there is no picture of the chart.
    expectOneVectorPage(path);
    const QStringList fonts = runTool(QStringLiteral("pdffonts"), {path}).split('\n', Qt::SkipEmptyParts);
    EXPECT_GE(fonts.size(), 3) << fonts.join('\n').toStdString();
    const QString text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Time from"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SavedFile,
    testing::Values(FormatCase{"warnings_png", "png", "png", warningsChart},
                    FormatCase{"warnings_jpeg", "jpeg", "jpeg", warningsChart},
                    FormatCase{"warnings_tiff", "tiff", "tiff", warningsChart},
                    FormatCase{"warnings_pdf", "pdf", nullptr, warningsChart},
                    FormatCase{"flashes_png", "png", "png", flashChart},
                    FormatCase{"flashes_jpeg", "jpeg", "jpeg", flashChart},
                    FormatCase{"flashes_tiff", "tiff", "tiff", flashChart},
                    FormatCase{"flashes_pdf", "pdf", nullptr, flashChart},
                    FormatCase{"flash_map_png", "png", "png", flashMap, 750},
                    FormatCase{"flash_map_jpeg", "jpeg", "jpeg", flashMap, 750},
                    FormatCase{"flash_map_tiff", "tiff", "tiff", flashMap, 750},
                    FormatCase{"flash_map_pdf", "pdf", nullptr, flashMap, 750}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

struct PdfTextCase {
    const char* name;
    std::unique_ptr<Chart> (*draw)();
    std::vector<const char*> lines;  // each a whole line of the extracted text
};

void PrintTo(const PdfTextCase& c, std::ostream* out)
{
    *out << c.name;
}

class PdfText : public testing::TestWithParam<PdfTextCase> {};

// A PDF viewer finds "flags" only where the page holds the letters f and l,
// not a ligature glyph that poppler extracts as U+FB02.
TEST_P(PdfText, TitlesAndLabelsExtractAsWritten)
{
    const PdfTextCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("chart.pdf"));
    ASSERT_EQ(c.draw()->save(path, ChartFormat::Pdf).failure, std::nullopt);
    const QString text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QStringList lines = text.split('\n');
    for (QString& line : lines)
        line = line.trimmed();
    for (const char* expected : c.lines)
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << " in:\n" << text.toStdString();
    const QRegularExpression ligature(QStringLiteral("[\\x{FB00}-\\x{FB06}]"));
    EXPECT_FALSE(text.contains(ligature)) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Charts, PdfText,
    testing::Values(PdfTextCase{"warnings",
                                warningsChart,
                                {"KEP-500 Warning levels and flags", "Between 05/03/2014 - 06:30 and 09/03/2014 - 06:30",
                                 "Warning Level", "Warning Flag", "Time from 06:30 05/03/2014"}},
                    PdfTextCase{"flashes",
                                flashChart,
                                {"KEP-5XX CSV derived flash distances with time", "Distance (km)",
                                 "Time from 05/03/2014"}},
                    PdfTextCase{"flash_map",
                                flashMap,
                                {"KEP-5XX flash map", "05/03/2014 06:30 to 09/03/2014 06:30, 2 flashes",
                                 "Time from 06:30 05/03/2014", "18.52 km", "N"}}),
    [](const testing::TestParamInfo<PdfTextCase>& info) { return std::string(info.param.name); });

// `chart` saved as chart.png and chart.pdf in `folder`: the PNG, and the PDF
// page; null images when a save failed.
std::pair<QImage, QImage> savedAsPngAndPdf(Chart& chart, const QTemporaryDir& folder)
{
    const QString png = folder.filePath(QStringLiteral("chart.png"));
    const QString pdf = folder.filePath(QStringLiteral("chart.pdf"));
    if (chart.save(png, ChartFormat::Png).failure || chart.save(pdf, ChartFormat::Pdf).failure)
        return {};
    return {QImage(png).convertToFormat(QImage::Format_RGB32), pdfPage(pdf, folder)};
}

TEST(ChartFile, PngAndPdfShowTheSameContentWithATenthOfAnInchAround)
{
    for (const auto draw : {flashChart, flashMap}) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const std::unique_ptr<Chart> chart = draw();
        ASSERT_NE(chart, nullptr);
        const auto [fromPng, fromPdf] = savedAsPngAndPdf(*chart, folder);
        ASSERT_FALSE(fromPng.isNull());
        ASSERT_FALSE(fromPdf.isNull());
        EXPECT_NEAR(fromPdf.width(), fromPng.width(), 2);
        EXPECT_NEAR(fromPdf.height(), fromPng.height(), 2);

        // 10 white pixels, then content (one more where the outermost content is faint).
        for (const QImage* image : {&fromPng, &fromPdf}) {
            for (const int white : {whiteRows(*image, true), whiteRows(*image, false), whiteColumns(*image, true),
                                    whiteColumns(*image, false)}) {
                EXPECT_GE(white, 9);
                EXPECT_LE(white, 12);
            }
        }
    }
}

// Many flashes in storms, with runs of readings that land on the same page spot.
std::unique_ptr<Chart> denseFlashChart()
{
    std::vector<test::FlashReading> readings;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> distance(200, 9000), jitter(-300, 300);
    for (int minute = 0; minute < 4 * 24 * 60; minute += 2) {
        const double centre = distance(random);
        const Instant t = Instant{windowStart.seconds + minute * 60};
        readings.push_back({t, {centre, minute % 3 ? 0.0 : centre + jitter(random), 0, 0}});
        if (minute % 7 == 0)
            readings.push_back({Instant{t.seconds + 1}, {centre, 0, 0, 0}});  // stacks on the one before
    }
    return makeChartMaker()->drawFlashes(std::make_shared<const ArchiveSeries>(test::flashSeries(readings)),
                                         windowStart, windowEnd, FlashChartOptions{});
}

// The flash marks and the red threshold line of the dense flash chart stand
// in the PDF's page where they stand in the PNG; the PDF's count of mark
// pixels lies within `markPixels` of the PNG's.
void expectTheMarksAndLinesOfThePng(const QImage& fromPng, const QImage& fromPdf, double markPixels)
{
    ASSERT_FALSE(fromPng.isNull());
    ASSERT_FALSE(fromPdf.isNull());
    // Where the PNG shows a mark, the PDF shows one too, as many and in the same places.
    const Overlap marks = overlap(fromPng, fromPdf, [](const QColor& c) { return c.blue() > c.green() + 60; });
    EXPECT_GT(marks.inPng, 20000);
    EXPECT_NEAR(double(marks.inPdf) / marks.inPng, 1.0, markPixels);
    // Renderers differ on the partly covered pixels at a mark's rim: the page Qt
    // draws itself overlaps the PNG's marks by 0.65, marks one pixel off by 0.45.
    EXPECT_GT(double(marks.inBoth) / marks.inPng, 0.6);
    // The red threshold line (9.26 km) lies above the marks, across the plot
    // area and no farther, as in the PNG.
    const Overlap redLine = overlap(fromPng, fromPdf, [](const QColor& c) {
        return c.red() > 235 && c.green() > 130 && c.green() < 175 && std::abs(c.green() - c.blue()) < 12;
    });
    EXPECT_GT(redLine.inPng, 1000);
    EXPECT_NEAR(double(redLine.inPdf) / redLine.inPng, 1.0, 0.1);
    EXPECT_GT(double(redLine.inBoth) / redLine.inPng, 0.8);
    EXPECT_NEAR(redLine.pdfBox.left(), redLine.pngBox.left(), 2);
    EXPECT_NEAR(redLine.pdfBox.right(), redLine.pngBox.right(), 2);
}

// The PDF writes each mark once and places it by reference: a few bytes a
// mark, and the page shows what the PNG shows, reference lines above the marks.
TEST(ChartFile, PdfPlacesEachMarkByReferenceAndLooksLikeThePng)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::unique_ptr<Chart> chart = denseFlashChart();
    ASSERT_NE(chart, nullptr);
    const auto [fromPng, fromPdf] = savedAsPngAndPdf(*chart, folder);
    ASSERT_FALSE(fromPdf.isNull());
    const QString pdfPath = folder.filePath(QStringLiteral("chart.pdf"));
    EXPECT_LT(QFileInfo(pdfPath).size(), 60000);  // about 4,700 marks; drawn by Qt they take about 1 MB
    expectOneVectorPage(pdfPath);
    expectTheMarksAndLinesOfThePng(fromPng, fromPdf, 0.15);
}

// Should the page join fail, Qt draws every mark itself: the file still shows
// what the PNG shows, on one vector page, and the report's note says so.
TEST(ChartFile, WhenThePageJoinFailsQtDrawsEveryMarkAndANoteSaysSo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::unique_ptr<Chart> chart = denseFlashChart();
    auto* plotChart = dynamic_cast<PlotChart*>(chart.get());
    ASSERT_NE(plotChart, nullptr);
    const QString png = folder.filePath(QStringLiteral("chart.png"));
    const QString pdf = folder.filePath(QStringLiteral("chart.pdf"));
    ASSERT_EQ(chart->save(png, ChartFormat::Png).failure, std::nullopt);

    const PdfPageJoin failingJoin = [](const QByteArray&, const std::vector<MarkRun>&, double) -> QByteArray {
        throw Failure("the pages could not be read back");
    };
    const SaveReport report = writeChartFile(plotChart->plot(), plotChart->canvas(), pdf, ChartFormat::Pdf, failingJoin);
    EXPECT_EQ(report.failure, std::nullopt);
    ASSERT_TRUE(report.note);
    EXPECT_TRUE(report.note->contains(pdf)) << report.note->toStdString();
    EXPECT_TRUE(report.note->endsWith("the pages could not be read back")) << report.note->toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 200000);  // each mark drawn on its own
    expectOneVectorPage(pdf);
    // Poppler draws the outlines Qt writes for each mark a little smaller at
    // the rim: 0.77 of the PNG's mark pixels on this chart.
    expectTheMarksAndLinesOfThePng(QImage(png).convertToFormat(QImage::Format_RGB32), pdfPage(pdf, folder), 0.3);
}

// The settings file and --format spell a format exactly as the table does;
// a name typed in the viewer's save dialog ends in it in any letter case.
TEST(ChartFile, FormatOfAnExtension)
{
    struct Case {
        const char* extension;
        std::optional<ChartFormat> exactly;
        std::optional<ChartFormat> inAnyCase;
    };
    const Case cases[] = {
        {"png", ChartFormat::Png, ChartFormat::Png},   {"jpeg", ChartFormat::Jpeg, ChartFormat::Jpeg},
        {"tiff", ChartFormat::Tiff, ChartFormat::Tiff}, {"pdf", ChartFormat::Pdf, ChartFormat::Pdf},
        {"PNG", std::nullopt, ChartFormat::Png},        {"Pdf", std::nullopt, ChartFormat::Pdf},
        {"jpg", std::nullopt, std::nullopt},            {"tif", std::nullopt, std::nullopt},
        {"gif", std::nullopt, std::nullopt},            {"png.bak", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString extension = QString::fromUtf8(c.extension);
        EXPECT_EQ(chartFormatOfExtension(extension), c.exactly) << c.extension;
        EXPECT_EQ(chartFormatOfExtension(extension, Qt::CaseInsensitive), c.inAnyCase) << c.extension;
    }
    for (const ChartFormatName& name : chartFormats)
        EXPECT_EQ(chartFormatOfExtension(extensionOf(name.format)), name.format) << name.extension.data();
}

// A line that cannot be drawn on a page, only on an image (the raster render
// that measures the content).
class LineFailingOnPages : public QCPItemLine {
public:
    using QCPItemLine::QCPItemLine;

protected:
    void draw(QCPPainter* painter) override
    {
        if (painter->device()->devType() != QInternal::Image)
            throw std::runtime_error("no line on this page");
        QCPItemLine::draw(painter);
    }
};

// A PDF save hands the marks to a sink and hides layers while it draws; when
// drawing fails beneath the marks ("grid") or above them ("above"), the plot
// is left as it was.
class FailedPdfSave : public testing::TestWithParam<const char*> {};

// Visibility of every layer and of every layerable on it, in layer order.
std::vector<bool> visibilityOf(const QCustomPlot& plot)
{
    std::vector<bool> visible;
    for (int i = 0; i < plot.layerCount(); ++i) {
        visible.push_back(plot.layer(i)->visible());
        for (const QCPLayerable* layerable : plot.layer(i)->children())
            visible.push_back(layerable->visible());
    }
    return visible;
}

TEST_P(FailedPdfSave, LeavesNoLayerHiddenAndNoSinkSet)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QCustomPlot plot;
    preparePlot(plot, chartPageSize);
    plot.addLayer(QStringLiteral("above"), plot.layer(QStringLiteral("main")), QCustomPlot::limAbove);
    plot.layer(QStringLiteral("legend"))->setVisible(false);  // a hidden layer stays hidden
    QCPAxisRect& panel = *plot.axisRect();
    auto* points = new PointLayer(panel.axis(QCPAxis::atBottom), panel.axis(QCPAxis::atLeft),
                                  MarkStyle{Qt::red, std::nullopt, 0, 5, 0.5},
                                  [](const QCPRange&, PointSink& sink) { sink.add(0.5, 0.5); });
    auto* line = new LineFailingOnPages(&plot);
    ASSERT_TRUE(line->setLayer(QString::fromUtf8(GetParam())));
    const std::vector<bool> visibleBefore = visibilityOf(plot);

    const QString path = folder.filePath(QStringLiteral("chart.pdf"));
    EXPECT_THROW(writeChartFile(plot, chartPageSize, path, ChartFormat::Pdf), std::runtime_error);
    EXPECT_EQ(visibilityOf(plot), visibleBefore);
    EXPECT_EQ(points->markSink(), nullptr);
    EXPECT_FALSE(QFile::exists(path));
}

INSTANTIATE_TEST_SUITE_P(DrawingFails, FailedPdfSave, testing::Values("grid", "above"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A good file that a failed save must leave exactly as it was.
class FailedSave : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        chart = warningsChart();
        ASSERT_NE(chart, nullptr);
    }

    QTemporaryDir folder;
    std::unique_ptr<Chart> chart;
};

// The format asked for is the file's, whatever its name ends in.
TEST_F(FailedSave, TheFileIsInTheFormatAskedForWhateverItsName)
{
    const struct {
        ChartFormat format;
        const char* name;
        QByteArray magic;  // the file's first bytes
    } rows[] = {{ChartFormat::Png, "chart.gif", "\x89PNG\r\n"},
                {ChartFormat::Jpeg, "chart.png", "\xff\xd8\xff"},
                {ChartFormat::Tiff, "chart", "II*"},
                {ChartFormat::Pdf, "chart.PNG", "%PDF-"}};
    for (const auto& row : rows) {
        const QString path = folder.filePath(QLatin1String(row.name));
        ASSERT_EQ(chart->save(path, row.format).failure, std::nullopt) << row.name;
        EXPECT_TRUE(test::fileBytes(path).startsWith(row.magic)) << row.name;
    }
}

TEST_F(FailedSave, MissingFolder)
{
    for (const char* extension : {"png", "pdf"}) {
        const QString path = folder.filePath(QStringLiteral("missing/chart.") + extension);
        EXPECT_TRUE(chart->save(path, *chartFormatOfExtension(QLatin1String(extension))).failure) << extension;
        EXPECT_FALSE(QFile::exists(path)) << extension;
        EXPECT_FALSE(QDir(folder.filePath(QStringLiteral("missing"))).exists()) << extension;
    }
}

TEST_F(FailedSave, FolderInPlaceOfTheFile)
{
    for (const char* extension : {"png", "jpeg", "tiff", "pdf"}) {
        const QString path = folder.filePath(QStringLiteral("chart.") + extension);
        EXPECT_TRUE(QDir(folder.path()).mkpath(path)) << extension;
        {
            QFile inside(path + QStringLiteral("/keep.txt"));
            EXPECT_TRUE(inside.open(QIODevice::WriteOnly) && inside.write("kept") == 4) << extension;
        }
        EXPECT_TRUE(chart->save(path, *chartFormatOfExtension(QLatin1String(extension))).failure) << extension;
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_EQ(test::fileBytes(path + QStringLiteral("/keep.txt")), QByteArray("kept"));
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 0) << extension;
    }
}

TEST_F(FailedSave, ASuccessfulSaveReplacesTheFileWhole)
{
    const QString path = folder.filePath(QStringLiteral("chart.png"));
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("an older chart");
    }
    ASSERT_EQ(chart->save(path, ChartFormat::Png).failure, std::nullopt);
    EXPECT_FALSE(QImage(path).isNull());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("chart.png")});
}

} // namespace
} // namespace kep
