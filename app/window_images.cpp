#include "window_images.h"

#include <QImage>
#include <QImageReader>

namespace kep {

namespace {

QImage workingDirImageOrBuiltIn(const QString& fileName)
{
    QImage image = QImageReader(fileName).read();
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
