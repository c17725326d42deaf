// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window's icon and logo come from: the first folder that holds a
// readable image of the name, else the copy built into the program.

#include "plotter/window_images.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

enum class Holds { Nothing, Image, Garbage, Folder };

void put(const QString& folder, const QString& fileName, Holds what, const QImage& image)
{
    const QString path = folder + '/' + fileName;
    switch (what) {
    case Holds::Nothing: break;
    case Holds::Image: ASSERT_TRUE(image.save(path, "png")); break;
    case Holds::Garbage: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image\n");
        break;
    }
    case Holds::Folder: ASSERT_TRUE(QDir(folder).mkdir(fileName)); break;
    }
}

TEST(WindowImages, FirstReadableFolderThenBuiltIn)
{
    enum class From { Working, Data, BuiltIn };
    const struct {
        const char* name;
        Holds working;
        Holds data;
        From expected;
    } rows[] = {
        {"both hold it: the working directory's", Holds::Image, Holds::Image, From::Working},
        {"only the data folder", Holds::Nothing, Holds::Image, From::Data},
        {"unreadable in the working directory", Holds::Garbage, Holds::Image, From::Data},
        {"a folder of that name in the working directory", Holds::Folder, Holds::Image, From::Data},
        {"neither", Holds::Nothing, Holds::Nothing, From::BuiltIn},
        {"unreadable in both", Holds::Garbage, Holds::Garbage, From::BuiltIn},
    };
    QImage workingImage(10, 4, QImage::Format_ARGB32);
    workingImage.fill(Qt::red);
    QImage dataImage(7, 3, QImage::Format_ARGB32);
    dataImage.fill(Qt::blue);
    for (const QString& fileName : {kep::iconFileName, kep::logoFileName}) {
        const QImage builtIn = kep::builtInImage(fileName);
        EXPECT_FALSE(builtIn.isNull()) << fileName.toStdString();
        for (const auto& row : rows) {
            QTemporaryDir working;
            QTemporaryDir data;
            put(working.path(), fileName, row.working, workingImage);
            put(data.path(), fileName, row.data, dataImage);
            const QImage expected = row.expected == From::Working ? workingImage
                                    : row.expected == From::Data  ? dataImage
                                                                  : builtIn;
            const QImage found = kep::findImage(fileName, {working.path(), data.path()});
            EXPECT_EQ(found.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32))
                << row.name << ", " << fileName.toStdString();
        }
    }
}

} // namespace
