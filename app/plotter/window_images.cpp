// SPDX-License-Identifier: GPL-3.0-or-later
#include "plotter/window_images.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>

namespace kep {

namespace {

// Where each image came from; off unless QT_LOGGING_RULES="kep.images.info=true".
Q_LOGGING_CATEGORY(imagesLog, "kep.images", QtWarningMsg)

QImage readImage(const QString& path)
{
    // Only a regular file: opening a FIFO of that name would wait for a writer forever.
    return QFileInfo(path).isFile() ? QImageReader(path).read() : QImage();
}

} // namespace

QStringList imageFolders()
{
    // KEP_DATA_FROM_BIN: the installed data folder, relative to the installed program's folder.
    return {QStringLiteral("."), QCoreApplication::applicationDirPath() + QStringLiteral("/" KEP_DATA_FROM_BIN)};
}

QImage findImage(const QString& fileName, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + fileName;
        QImage image = readImage(path);
        if (!image.isNull()) {
            qCInfo(imagesLog).noquote() << fileName << "read from" << QFileInfo(path).absoluteFilePath();
            return image;
        }
    }
    qCInfo(imagesLog).noquote() << fileName << "is the built-in copy";
    return builtInImage(fileName);
}

QImage builtInImage(const QString& fileName)
{
    return QImage(QStringLiteral(":/") + fileName);
}

QIcon loadWindowIcon()
{
    return QIcon(QPixmap::fromImage(findImage(iconFileName, imageFolders())));
}

QPixmap loadLogo()
{
    return QPixmap::fromImage(findImage(logoFileName, imageFolders()));
}

} // namespace kep
