#include "app/window_images.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace kep {

namespace {

QImage workingDirImageOrBuiltIn(const QString& fileName)
{
    // Only a regular file: opening a FIFO of that name would wait for a writer forever.
    QImage image = QFileInfo(fileName).isFile() ? QImageReader(fileName).read() : QImage();
    return image.isNull() ? builtInImage(fileName) : image;
}

} // namespace

QImage builtInImage(const QString& fileName)
{
    return QImage(QStringLiteral(":/") + fileName);
}

QIcon loadWindowIcon()
{
    return QIcon(QPixmap::fromImage(workingDirImageOrBuiltIn(iconFileName)));
}

QPixmap loadLogo()
{
    return QPixmap::fromImage(workingDirImageOrBuiltIn(logoFileName));
}

} // namespace kep
