// SPDX-License-Identifier: GPL-3.0-or-later
// Joining the two pages Qt's PDF writer draws into one page with placed marks,
// read back with poppler's tools and with qpdf.

#include "chart_pdf/pdf_mark_page.h"
#include "chart_pdf/pdf_page_join.h"

#include "archive/failure.h"
#include "chart_test_support.h"

#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <string>

namespace kep {
namespace {

// Qt's PDF of `pages` pages at 100 dots per inch, page n showing "page n" at
// a height of its own, so that the text of every page shows on one page.
QByteArray qtPdf(int pages)
{
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&bytes);
        pdf.setResolution(100);
        QPainter painter(&pdf);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                pdf.newPage();
            painter.drawText(QPointF(50, 250 + 40 * page), QStringLiteral("page %1").arg(page + 1));
        }
    }
    return bytes.data();
}

const MarkStyle flashLook{QColor(0x8A, 0x2B, 0xE2), QColor(0x69, 0x69, 0x69), 0.7, 8, 0.65};
const MarkStyle warningLook{QColor(0xFF, 0xA5, 0x00), std::nullopt, 0, 7, 1.0};

// One page pixel is 0.72 PDF points: drawn at 100 dots per inch, a page
// pixel is an image pixel.
constexpr double pointsPerPixel = 0.72;

const std::vector<MarkRun> someRuns{
    {flashLook, 0.65, QRectF(10, 10, 200, 100), {{40, 30, 1}, {100, 50, 3}, {300, 50, 1}}},
    {warningLook, 1.0, std::nullopt, {{60, 150, 1}}}};

class JoinedPage : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        bytes = pageWithPlacedMarks(qtPdf(2), someRuns, pointsPerPixel);
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    QString path() const { return folder.filePath(QStringLiteral("joined.pdf")); }

    QImage rendered() const
    {
        return test::pdfPage(path(), folder);
    }

    QTemporaryDir folder;
    QByteArray bytes;
};

TEST_F(JoinedPage, ShowsBothPagesAndTheMarksBetween)
{
    const QString info = test::runTool(QStringLiteral("pdfinfo"), {path()});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    const QString text = test::runTool(QStringLiteral("pdftotext"), {path(), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("page 1")) && text.contains(QStringLiteral("page 2"))) << text.toStdString();

    const QImage page = rendered();
    ASSERT_FALSE(page.isNull());
    // One translucent mark over white, three stacked ones darker, none
    // outside the run's clip, an opaque orange one where no clip applies.
    const QColor one = page.pixelColor(40, 30), three = page.pixelColor(100, 50);
    EXPECT_NEAR(one.red(), 0x8A * 0.65 + 255 * 0.35, 6) << one.name().toStdString();
    EXPECT_NEAR(one.blue(), 0xE2 * 0.65 + 255 * 0.35, 6) << one.name().toStdString();
    EXPECT_NEAR(three.red(), 0x8A * 0.957 + 255 * 0.043, 6) << three.name().toStdString();
    EXPECT_EQ(page.pixelColor(300, 50), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(60, 150), QColor(0xFF, 0xA5, 0x00));
    EXPECT_EQ(page.pixelColor(60, 170), QColor(Qt::white));
}

// Each mark is a reference to one form per style; the page's own streams are compressed.
TEST_F(JoinedPage, PlacesOneFormPerStyleByReference)
{
    QPDF pdf;
    pdf.processMemoryFile("joined", bytes.constData(), std::size_t(bytes.size()));
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(pages.size(), 1u);
    QPDFObjectHandle xobjects = pages[0].getAttribute("/Resources", false).getKey("/XObject");
    EXPECT_EQ(xobjects.getKeys(), (std::set<std::string>{"/Above", "/Below", "/Marks"}));
    QPDFObjectHandle marks = xobjects.getKey("/Marks");
    EXPECT_EQ(marks.getDict().getKey("/Resources").getKey("/XObject").getKeys(),
              (std::set<std::string>{"/m0", "/m1"}));
    EXPECT_EQ(marks.getDict().getKey("/Filter").getName(), "/FlateDecode");
    const std::shared_ptr<Buffer> data = marks.getStreamData(qpdf_dl_generalized);
    const std::string placed(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    std::size_t references = 0;
    for (std::size_t at = placed.find(" Do"); at != std::string::npos; at = placed.find(" Do", at + 1))
        ++references;
    EXPECT_EQ(references, 4u) << placed;
}

struct Malformed {
    const char* name;
    QByteArray (*pdf)();  // made in the test: Qt's PDF writer needs the application's fonts
    const char* reason;   // how the refusal starts
};

const char* const unread = "qpdf could not read Qt's PDF pages back: ";

class PdfMarkPageRefuses : public ::testing::TestWithParam<Malformed> {};

// Anything but two readable pages is refused with the reason, and the chart
// writer then lets Qt draw the marks: qpdf's own, or what the pages lack.
TEST_P(PdfMarkPageRefuses, WhatIsNotTwoReadablePages)
{
    try {
        pageWithPlacedMarks(GetParam().pdf(), someRuns, pointsPerPixel);
        ADD_FAILURE() << "joined";
    } catch (const Failure& failure) {
        EXPECT_TRUE(std::string_view(failure.what()).starts_with(GetParam().reason)) << failure.what();
        if (GetParam().reason == unread) {
            EXPECT_GT(std::string_view(failure.what()).size(), std::string_view(unread).size() + 5) << failure.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfMarkPageRefuses,
    ::testing::Values(
        Malformed{"empty", [] { return QByteArray(); }, unread},
        Malformed{"not_a_pdf", [] { return QByteArray("chart"); }, unread},
        Malformed{"one_page", [] { return qtPdf(1); }, "Qt's PDF writer gave 1 pages where two were drawn"},
        Malformed{"three_pages", [] { return qtPdf(3); }, "Qt's PDF writer gave 3 pages where two were drawn"},
        Malformed{"cut_in_half", [] { return qtPdf(2).left(qtPdf(2).size() / 2); }, unread},
        Malformed{"no_cross_reference", [] { return qtPdf(2).replace("startxref", "startXref"); }, unread},
        Malformed{"offset_past_the_end", [] { return qtPdf(2).replace("startxref\n", "startxref\n99999999"); },
                  unread}),
    [](const auto& info) { return std::string(info.param.name); });

// A page to join that qpdf cannot read is refused with qpdf's reason.
TEST(PagesOnOnePage, RefusesAPageQpdfCannotRead)
{
    try {
        pagesOnOnePage({qtPdf(1), QByteArray("chart")}, {QPointF(0, 0), QPointF(0, 300)}, QSizeF(600, 600));
        ADD_FAILURE() << "joined";
    } catch (const Failure& failure) {
        EXPECT_TRUE(std::string_view(failure.what()).starts_with("qpdf could not join the chart pages: "))
            << failure.what();
    }
}

} // namespace
} // namespace kep
