// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_fixture.h"

#include "charts/chart_factory.h"
#include "settings/settings_file.h"
#include "test_support/archive_text.h"
#include "test_support/files.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// One application for all tests, with the program's look.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "app_window_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = nullptr;
    if (!app) {
        app = new QApplication(argc, argv);
        QApplication::setStyle(QStringLiteral("Fusion"));
    }
}

QByteArray dataLine(const char* date, const char* time, int level, int flag, int distance1, int distance2)
{
    return QByteArray::fromStdString(kep::test::dataLine({date, time, std::to_string(level), std::to_string(flag),
                                                          {std::to_string(distance1), std::to_string(distance2), "0", "0"},
                                                          {"90", "180", "0", "0"}}));
}

} // namespace

void WindowTest::SetUp()
{
    ensureApplication();
    ASSERT_TRUE(workDir_.isValid());
    charts_ = kep::makeChartMaker();
}

void WindowTest::TearDown()
{
    window_.reset();
}

QString WindowTest::inWorkDir(const QString& name) const
{
    return workDir_.filePath(name);
}

kep::MainWindow& WindowTest::startWindow(const QIcon& icon, const QPixmap& logo)
{
    window_ = std::make_unique<kep::MainWindow>(
        kep::WindowSetup{kep::TextEncoding::utf8(), inWorkDir(kep::settingsFileName), icon, logo,
                         inWorkDir(QStringLiteral("viewer.ini"))}, *charts_);
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    return *window_;
}

void WindowTest::type(const char* entry, const QString& text)
{
    QLineEdit* edit = widget<QLineEdit>(entry);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void WindowTest::click(const char* button)
{
    QTest::mouseClick(widget<QAbstractButton>(button), Qt::LeftButton);
}

void WindowTest::fillInForm(const QString& archiveFolder, const QString& outputFolder)
{
    type("Ilocval", archiveFolder);
    type("Olocval", outputFolder);
    const struct { const char* entry; const char* text; } dates[] = {
        {"st_yyyyval", "2014"}, {"st_mmval", "03"}, {"st_ddval", "05"}, {"st_hhval", "10"}, {"st_mnval", "00"},
        {"ed_yyyyval", "2014"}, {"ed_mmval", "03"}, {"ed_ddval", "05"}, {"ed_hhval", "12"}, {"ed_mnval", "00"},
    };
    for (const auto& date : dates)
        type(date.entry, QLatin1String(date.text));
}

void WindowTest::sendCloseRequest()
{
    QCloseEvent request;
    QCoreApplication::sendEvent(window_->windowHandle(), &request);
}

void WindowTest::postCloseRequest()
{
    QCoreApplication::postEvent(window_->windowHandle(), new QCloseEvent);
}

QString WindowTest::writeArchive()
{
    QDir(workDir_.path()).mkdir(QStringLiteral("archive"));
    const QString folder = inWorkDir(QStringLiteral("archive"));
    const QByteArray header = QByteArray::fromStdString(kep::test::headerLine());
    kep::test::writeFile(folder + QStringLiteral("/KEP_DATA_040314.CSV"),
                         header + dataLine("04/03/14", "23:00:00", 1, 0, 4000, 0));
    kep::test::writeFile(folder + QStringLiteral("/KEP_DATA_050314.CSV"),
                         header + dataLine("05/03/14", "09:59:00", 1, 0, 700, 0)
                             + dataLine("05/03/14", "10:15:30", 1, 2, 500, 0)
                             + dataLine("05/03/14", "10:30:00", 2, 0, 1200, 3000)
                             + dataLine("05/03/14", "11:00:00", 3, 1, 2500, 0)
                             + dataLine("05/03/14", "11:59:59", 0, 0, 0, 0)
                             + dataLine("05/03/14", "12:00:01", 3, 0, 900, 0));
    return folder;
}

void WindowTest::startFilledIn()
{
    startWindow();
    archive_ = writeArchive();
    ASSERT_TRUE(QDir(workDir_.path()).mkdir(QStringLiteral("out")));
    output_ = inWorkDir(QStringLiteral("out"));
    fillInForm(archive_, output_);
}

PaintedTexts::PaintedTexts(QLabel* label) : label_(label)
{
    label_->installEventFilter(this);
}

bool PaintedTexts::eventFilter(QObject* watched, QEvent* event)
{
    // Repeated paints of the same text count once.
    if (watched == label_ && event->type() == QEvent::Paint && (texts_.isEmpty() || texts_.last() != label_->text()))
        texts_.append(label_->text());
    return false;
}

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.width() << 'x' << rect.height() << '+' << rect.x() << '+' << rect.y();
}

void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << 'x' << size.height();
}

void PrintTo(const QColor& colour, std::ostream* out)
{
    *out << colour.name(QColor::HexArgb).toStdString();
}

void PrintTo(const QImage& image, std::ostream* out)
{
    *out << "image " << image.width() << 'x' << image.height() << " format " << int(image.format());
}
