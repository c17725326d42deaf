// Joining the two pages Qt's PDF writer draws into one page with placed marks.

#include "chart_pdf/pdf_mark_page.h"
#include "chart_pdf/pdf_objects.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <string>
#include <string_view>

namespace kep {
namespace {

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
            painter.drawText(QPointF(50, 50), QStringLiteral("page %1").arg(page + 1));
        }
    }
    return bytes.data();
}

std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

const MarkStyle flashLook{QColor(0x8A, 0x2B, 0xE2), QColor(0x69, 0x69, 0x69), 0.7, 4.2, 0.65};

TEST(PdfMarkPage, JoinsTwoPagesIntoOneThatReadsBack)
{
    const std::vector<MarkRun> runs{
        {flashLook, 0.65, QRectF(10, 10, 200, 100), {{20, 30, 1}, {40.25f, 50, 3}}},
        {flashLook, 0.65, std::nullopt, {{60, 70, 1}}}};
    const auto joined = pageWithPlacedMarks(qtPdf(2), runs, 0.72);
    ASSERT_TRUE(joined);
    const auto objects = PdfObjects::read(view(*joined));
    ASSERT_TRUE(objects);
    const auto pages = referenceOf(objects->object(objects->root()), "/Pages");
    ASSERT_TRUE(pages);
    const auto kids = referencesIn(objects->object(*pages), "/Kids");
    ASSERT_TRUE(kids);
    ASSERT_EQ(kids->size(), 1u);
    const std::string_view page = objects->object(kids->front());
    EXPECT_NE(page.find("/Below"), std::string_view::npos);
    EXPECT_NE(page.find("/Marks"), std::string_view::npos);
    EXPECT_NE(page.find("/Above"), std::string_view::npos);
    // One mark shape for the one style; one graphics state per stacked opacity.
    EXPECT_NE(view(*joined).find("/m0 "), std::string_view::npos);
    EXPECT_EQ(view(*joined).find("/m1 "), std::string_view::npos);
    EXPECT_NE(view(*joined).find("/ca 0.65 /CA 0.65"), std::string_view::npos);
    EXPECT_NE(view(*joined).find("/ca 0.95713 /CA 0.95713"), std::string_view::npos);  // 1 - 0.35^3
}

struct Malformed {
    const char* name;
    QByteArray (*pdf)();  // made in the test: Qt's PDF writer needs the application's fonts
};

class PdfMarkPageRefuses : public ::testing::TestWithParam<Malformed> {};

// Anything but the two pages as Qt writes them gives nothing, and the chart
// writer then lets Qt draw the marks.
TEST_P(PdfMarkPageRefuses, WhatIsNotTwoQtPages)
{
    EXPECT_FALSE(pageWithPlacedMarks(GetParam().pdf(), {}, 0.72));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfMarkPageRefuses,
    ::testing::Values(
        Malformed{"empty", [] { return QByteArray(); }}, Malformed{"one_page", [] { return qtPdf(1); }},
        Malformed{"three_pages", [] { return qtPdf(3); }},
        Malformed{"cut_in_half", [] { return qtPdf(2).left(qtPdf(2).size() / 2); }},
        Malformed{"no_cross_reference", [] { return qtPdf(2).replace("startxref", "startXref"); }},
        Malformed{"offset_past_the_end", [] { return qtPdf(2).replace("startxref\n", "startxref\n99999999"); }},
        Malformed{"absurd_object_count", [] { return qtPdf(2).replace("xref\n0 ", "xref\n0 99999999"); }},
        Malformed{"object_not_where_listed", [] { return qtPdf(2).replace("1 0 obj", "7 0 obj"); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kep
