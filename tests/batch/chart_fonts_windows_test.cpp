// SPDX-License-Identifier: GPL-3.0-or-later
// On Windows kep-plot draws its charts off screen with the fonts beside the
// program (the folder "fonts", which the build tree and the setup program
// hold) when nothing names another folder: the chart is the one drawn with
// the build machine's DejaVu fonts, byte for byte, and nothing is said on
// standard error. Without a font it draws nothing and says where fonts come from.

#include "test_support/archive_text.h"
#include "test_support/child_process.h"
#include "test_support/files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kep::test::ChildRun;

class ChartFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("archive"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("no fonts"));
        using kep::test::dataLine;
        kep::test::writeFile(dir.filePath("archive/KEP_DATA_050314.CSV"),
                             QByteArray::fromStdString(kep::test::headerLine()
                                                       + dataLine({"05/03/14", "10:15:30", "3", "8", {"1234", "0", "0", "0"}})));
    }

    // The warnings chart kep-plot draws with QT_QPA_FONTDIR at `fonts`, or unset when empty.
    QByteArray chartWith(const QString& fonts, const QString& name, ChildRun* run = nullptr)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_QPA_FONTDIR");
        if (!fonts.isEmpty())
            environment.insert("QT_QPA_FONTDIR", fonts);
        const QString out = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(out));
        const ChildRun r = kep::test::runChild(KEP_PLOT_PATH,
                                               {"warnings", "--archive", dir.filePath("archive"), "--output", out,
                                                "--start", "2014 03 05 10 00", "--end", "2014 03 05 12 00"},
                                               dir.path(), environment);
        if (run)
            *run = r;
        QFile chart(out + "/KEP5XX_warning_flags_05-03-2014.png");
        return chart.open(QIODevice::ReadOnly) ? chart.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

int darkPixels(const QByteArray& png)
{
    const QImage image = QImage::fromData(png).convertToFormat(QImage::Format_RGB32);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    return dark;
}

TEST_F(ChartFonts, ComeFromBesideTheProgramWhenNothingNamesAFolder)
{
    ChildRun run;
    const QByteArray beside = chartWith({}, "beside", &run);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.errors.toStdString(), "");
    const QByteArray dejaVu = chartWith(QDir::toNativeSeparators("Z:/usr/share/fonts/truetype/dejavu"), "dejavu");
    ASSERT_FALSE(beside.isEmpty());
    EXPECT_EQ(beside, dejaVu);
    EXPECT_GT(darkPixels(beside), 1000);
}

TEST_F(ChartFonts, NoneIsAFailureThatSaysWhereTheyComeFrom)
{
    ChildRun run;
    EXPECT_TRUE(chartWith(QDir::toNativeSeparators(dir.filePath("no fonts")), "none", &run).isEmpty());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors.toStdString(), "Plot warnings failed: No font is installed, so the chart texts cannot be "
                                        "drawn (the folder fonts beside the program holds them: install the program "
                                        "again).\n");
}

} // namespace
