// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the window icon "KEP_archive_icon.ico", the same icon as PNG files for
// the desktop's menu ("KEP_archive_icon_64.png", "KEP_archive_icon_128.png"),
// the logo "Morvane logo 15pct trans.png" and the storm viewer's icon
// ("KEP_storm_viewer_icon_64.png", "KEP_storm_viewer_icon_128.png") into the
// folder given as the only argument.
// Both show a detector mast with its sensor dome and a lightning bolt; the
// logo adds the words of the window title.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextStream>

namespace {

const QColor boltFill(0xFF, 0xD2, 0x1F);
const QColor boltEdge(0x6B, 0x4E, 0x00);
const QColor mastGrey(0x7A, 0x84, 0x8E);
const QColor domeBlue(0x2E, 0x6D, 0xB4);
const QColor inkBlue(0x1F, 0x3A, 0x5F);

// A zig-zag bolt filling `box`, pointing down to its lower left.
void drawBolt(QPainter& p, const QRectF& box)
{
    const auto at = [&box](double x, double y) {
        return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
    };
    const QPolygonF bolt{at(0.55, 0.0), at(1.0, 0.0), at(0.68, 0.40), at(0.92, 0.40),
                         at(0.10, 1.0), at(0.38, 0.52), at(0.12, 0.52)};
    p.setPen(QPen(boltEdge, std::max(1.0, box.width() / 14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(boltFill);
    p.drawPolygon(bolt);
}

// A mast on a foot, with a sensor dome on top and two sensing arcs above it.
void drawDetector(QPainter& p, const QRectF& box)
{
    const double w = box.width();
    const double h = box.height();
    const double cx = box.center().x();
    const double domeTop = box.top() + 0.30 * h;
    const double domeHeight = 0.22 * h;

    p.setPen(Qt::NoPen);
    p.setBrush(mastGrey);
    p.drawRect(QRectF(cx - 0.06 * w, domeTop + domeHeight * 0.8, 0.12 * w, box.bottom() - domeTop - domeHeight));
    p.drawRoundedRect(QRectF(cx - 0.32 * w, box.bottom() - 0.08 * h, 0.64 * w, 0.08 * h), 0.03 * w, 0.03 * w);

    QPainterPath dome;
    const QRectF domeBox(cx - 0.34 * w, domeTop, 0.68 * w, 2 * domeHeight);
    dome.moveTo(domeBox.left(), domeBox.center().y());
    dome.arcTo(domeBox, 180, -180);
    dome.closeSubpath();
    QLinearGradient shade(domeBox.topLeft(), domeBox.bottomRight());
    shade.setColorAt(0, domeBlue.lighter(150));
    shade.setColorAt(1, domeBlue);
    p.setBrush(shade);
    p.drawPath(dome);
    p.setBrush(mastGrey.darker(130));
    p.drawRect(QRectF(domeBox.left() - 0.02 * w, domeBox.center().y(), domeBox.width() + 0.04 * w, 0.05 * h));

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(domeBlue, std::max(1.0, 0.05 * w), Qt::SolidLine, Qt::RoundCap));
    for (double grow : {0.12, 0.26}) {
        const QRectF arc = domeBox.adjusted(-grow * w, -grow * h, grow * w, grow * h);
        p.drawArc(arc, 50 * 16, 80 * 16);
    }
}

// Both icons' ground: a rounded square of sky, dark at the top.
void drawSky(QPainter& p, int size)
{
    const QRectF all(0, 0, size, size);
    QLinearGradient sky(all.topLeft(), all.bottomLeft());
    sky.setColorAt(0, inkBlue.darker(140));
    sky.setColorAt(1, inkBlue.lighter(130));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(all.adjusted(1, 1, -1, -1), size / 6.0, size / 6.0);
}

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawSky(p, size);
    drawDetector(p, QRectF(0.08 * size, 0.22 * size, 0.50 * size, 0.72 * size));
    drawBolt(p, QRectF(0.50 * size, 0.08 * size, 0.40 * size, 0.80 * size));
    return image;
}

// The storm viewer's icon: a storm map, its flashes coloured from dark
// (early) to light (late) as the viewer's map colours them, and a bolt.
QImage drawViewerIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawSky(p, size);

    const QPointF centre(0.46 * size, 0.54 * size);
    const double radius = 0.38 * size;
    p.setBrush(QColor(0xF4, 0xF6, 0xF8));
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(mastGrey, std::max(1.0, size / 64.0)));
    p.drawEllipse(centre, radius * 0.55, radius * 0.55);
    for (int bearing = 0; bearing < 360; bearing += 90) {
        const QLineF spoke = QLineF::fromPolar(radius, 90 - bearing).translated(centre);
        p.drawLine(spoke);
    }
    // A storm passing from the south-west to the north-east, early flashes dark.
    const QColor steps[] = {QColor(0x44, 0x01, 0x54), QColor(0x3B, 0x52, 0x8B), QColor(0x21, 0x91, 0x8C),
                            QColor(0x5E, 0xC9, 0x62), QColor(0xFD, 0xE7, 0x25)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        const QPointF along = centre + QPointF((-0.55 + 0.27 * i) * radius, (0.45 - 0.22 * i) * radius);
        p.setBrush(steps[i]);
        for (const QPointF spread : {QPointF(0, 0), QPointF(0.12, 0.08), QPointF(-0.08, 0.12)})
            p.drawEllipse(along + spread * radius, 0.075 * size, 0.075 * size);
    }
    drawBolt(p, QRectF(0.66 * size, 0.06 * size, 0.28 * size, 0.46 * size));
    return image;
}

QImage drawLogo()
{
    QImage image(250, 80, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The logo sits on the form's background slightly see-through.
    p.setOpacity(0.85);
    drawDetector(p, QRectF(4, 14, 44, 64));
    drawBolt(p, QRectF(40, 2, 26, 52));

    struct Line { QString text; int pixelSize; bool bold; double baseline; };
    const Line lines[] = {
        {QStringLiteral("Morvane"), 22, true, 24},
        {QStringLiteral("KEP-5XX"), 15, true, 43},
        {QStringLiteral("Thunderstorm detector"), 12, false, 59},
        {QStringLiteral("archive plotter"), 12, false, 74},
    };
    p.setPen(inkBlue);
    for (const Line& line : lines) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(line.pixelSize);
        font.setBold(line.bold);
        p.setFont(font);
        p.drawText(QPointF(74, line.baseline), line.text);
    }
    return image;
}

bool write(const QImage& image, const QString& path, const QByteArray& format, QTextStream& err)
{
    QImageWriter writer(path, format);
    if (writer.write(image))
        return true;
    err << "Cannot write " << path << ": " << writer.errorString() << "\n";
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "Usage: draw_assets <output folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const bool ok = write(drawIcon(64), folder + QStringLiteral("KEP_archive_icon.ico"), "ico", err)
                    && write(drawIcon(64), folder + QStringLiteral("KEP_archive_icon_64.png"), "png", err)
                    && write(drawIcon(128), folder + QStringLiteral("KEP_archive_icon_128.png"), "png", err)
                    && write(drawLogo(), folder + QStringLiteral("Morvane logo 15pct trans.png"), "png", err)
                    && write(drawViewerIcon(64), folder + QStringLiteral("KEP_storm_viewer_icon_64.png"), "png", err)
                    && write(drawViewerIcon(128), folder + QStringLiteral("KEP_storm_viewer_icon_128.png"), "png", err);
    return ok ? 0 : 1;
}
