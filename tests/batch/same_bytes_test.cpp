// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot run again and again on one input: the same files every time.

#include "test_support/archive_text.h"
#include "test_support/child_process.h"
#include "test_support/files.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// `pdf` as qpdf writes it back without its creation date and with a fixed
// document ID: the chart writer derives the ID from all the bytes, the date too.
QByteArray withoutCreationDate(const QByteArray& pdf)
{
    QPDF document;
    document.processMemoryFile("chart", pdf.constData(), static_cast<std::size_t>(pdf.size()));
    QPDFObjectHandle trailer = document.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    EXPECT_TRUE(info.isDictionary() && info.hasKey("/CreationDate"));
    if (info.isDictionary())
        info.removeKey("/CreationDate");
    trailer.removeKey("/ID");
    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.setStaticID(true);
    writer.write();
    const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(written->getBuffer()), static_cast<qsizetype>(written->getSize()));
}

// Each process draws its own hash seed unless QT_HASH_SEED is 0, and the
// order of a hash table once decided the order in which grids were drawn.
// The day is busy enough for the marks to be blended on several threads.
// PNG, JPEG and TIFF files are the same byte for byte; PDF files differ in
// their creation date alone.
TEST(KepPlotRuns, SameInputGivesTheSameFilesInEveryRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("archive"));
    kep::test::writeFile(dir.filePath("archive/KEP_DATA_050314.CSV"),
                         QByteArray::fromStdString(kep::test::busyDay("05/03/14")));

    QProcessEnvironment fixedSeed = QProcessEnvironment::systemEnvironment();
    fixedSeed.insert("QT_HASH_SEED", "0");
    QProcessEnvironment ownSeed = QProcessEnvironment::systemEnvironment();
    ownSeed.remove("QT_HASH_SEED");
    const QProcessEnvironment runs[] = {fixedSeed, ownSeed, ownSeed};

    for (const char* action : {"warnings", "flashes"}) {
        for (const char* format : {"png", "jpeg", "tiff", "pdf"}) {
            QByteArray first;
            for (int run = 0; run < 3; ++run) {
                const QString out = dir.filePath(QStringLiteral("out-%1-%2-%3").arg(action, format).arg(run));
                ASSERT_TRUE(QDir().mkpath(out));
                const kep::test::ChildRun r = kep::test::runChild(
                    KEP_PLOT_PATH,
                    {action, "--archive", dir.filePath("archive"), "--output", out, "--start", "2014 03 05 00 00",
                     "--end", "2014 03 06 00 00", "--format", format, "--csv", "no"},
                    dir.path(), runs[run]);
                ASSERT_EQ(r.exitCode, 0) << action << " " << format << ": " << r.errors.toStdString();
                const QStringList files = QDir(out).entryList(QDir::Files);
                ASSERT_EQ(files.size(), 1) << action << " " << format;
                QByteArray bytes = kep::test::fileBytes(QDir(out).filePath(files.front()));
                ASSERT_FALSE(bytes.isEmpty()) << action << " " << format;
                if (QByteArray(format) == "pdf")
                    bytes = withoutCreationDate(bytes);
                if (run == 0)
                    first = bytes;
                else
                    EXPECT_TRUE(bytes == first) << action << " " << format << ", run " << run;
            }
        }
    }
}

} // namespace
