// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows prefix's self-check: a QCustomPlot chart with text drawn into
// a PNG, a PDF from QPdfWriter read back by qpdf, the image formats the
// project writes, a local socket, libmosquitto and cpp-httplib on loopback,
// all as GoogleTest tests.
//   smoke --out DIR        the tests; the chart goes to DIR/chart.png
//   smoke --window FILE    a real window, the screen grabbed into FILE
//   smoke --exit-code N    exits with N
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mosquitto.h>
#define POINTERHOLDER_TRANSITION 4
#include <qcustomplot.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QLocalServer>
#include <QMainWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

QString out_dir = QDir::currentPath();

QCustomPlot *make_plot(QWidget *parent = nullptr)
{
    auto *plot = new QCustomPlot(parent);
    QVector<double> x, y;
    for (int i = 0; i < 100; ++i) {
        x << i;
        y << (i % 17) * (i % 5);
    }
    plot->addGraph();
    plot->graph(0)->setData(x, y);
    plot->xAxis->setLabel("Day of the month");
    plot->yAxis->setLabel("Strikes per hour");
    plot->plotLayout()->insertRow(0);
    plot->plotLayout()->addElement(0, 0, new QCPTextElement(plot, "Windows smoke chart", QFont("DejaVu Sans", 14)));
    plot->rescaleAxes();
    return plot;
}

TEST(Smoke, ChartWithTextToPng)
{
    std::unique_ptr<QCustomPlot> plot(make_plot());
    plot->resize(600, 400);
    const QString file = out_dir + "/chart.png";
    ASSERT_TRUE(plot->savePng(file, 600, 400));
    QImage image(file);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(600, 400));
    // Text was drawn: the title row has dark pixels.
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 600; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

TEST(Smoke, PdfFromQtReadByQpdf)
{
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle("smoke");
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), "Page one");
        writer.newPage();
        painter.drawText(QPointF(100, 100), "Page two");
    }
    ASSERT_FALSE(pdf.isEmpty());
    QPDF qpdf;
    qpdf.processMemoryFile("smoke.pdf", pdf.constData(), size_t(pdf.size()));
    EXPECT_EQ(qpdf.getAllPages().size(), 2u);
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    writer.setStaticID(true);
    writer.write();
    EXPECT_GT(writer.getBuffer()->getSize(), 100u);
}

TEST(Smoke, ImageFormats)
{
    const auto formats = QImageWriter::supportedImageFormats();
    EXPECT_THAT(formats, testing::IsSupersetOf({QByteArray("png"), QByteArray("jpeg"), QByteArray("tiff")}));
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    for (const char *format : {"png", "jpeg", "tiff"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
        EXPECT_EQ(QImage::fromData(bytes, format).size(), image.size()) << format;
    }
}

TEST(Smoke, LocalServerAndPaths)
{
    QLocalServer server;
    EXPECT_TRUE(server.listen("kep-windows-smoke"));
    EXPECT_FALSE(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).isEmpty());
}

TEST(Smoke, Mosquitto)
{
    int major = 0, minor = 0, revision = 0;
    mosquitto_lib_init();
    mosquitto_lib_version(&major, &minor, &revision);
    EXPECT_EQ(major, 2);
    mosquitto *client = mosquitto_new("smoke", true, nullptr);
    EXPECT_NE(client, nullptr);
    mosquitto_destroy(client);
    mosquitto_lib_cleanup();
}

TEST(Smoke, HttpOnLoopback)
{
    httplib::Server server;
    server.Get("/ping", [](const httplib::Request &, httplib::Response &response) {
        response.set_content("pong", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();
    httplib::Client client("127.0.0.1", port);
    auto result = client.Get("/ping");
    server.stop();
    thread.join();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "pong");
}

int show_window(const QString &file)
{
    QMainWindow window;
    window.setWindowTitle("kep windows smoke");
    window.setCentralWidget(make_plot(&window));
    window.resize(640, 420);
    window.move(20, 20);
    window.show();
    // The screen is read back until the window's white shows on it (a new
    // Wine prefix takes a while for the first window), for 20 s at most.
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QImage screen = window.screen()->grabWindow(0).toImage();
        const QPoint corner = window.mapToGlobal(QPoint(8, 8));
        const bool drawn = screen.valid(corner) && qGray(screen.pixel(corner)) > 200;
        if (!drawn && ++tries < 200)
            return;
        poll.stop();
        std::printf("platform %s, window %s, screen %dx%d\n", qPrintable(QGuiApplication::platformName()),
                    drawn ? "drawn" : "not drawn", screen.width(), screen.height());
        QApplication::exit(screen.save(file) && drawn ? 0 : 1);
    });
    poll.start(100);
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--exit-code") == 0)
            return std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--window") == 0)
            return show_window(QString::fromLocal8Bit(argv[i + 1]));
        if (std::strcmp(argv[i], "--out") == 0)
            out_dir = QString::fromLocal8Bit(argv[i + 1]);
    }
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    return RUN_ALL_TESTS();
}
