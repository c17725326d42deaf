#include "window_fixture.h"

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

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Header: "Flash1 Distance" at field 9, so the warning level is field 3 and the flag field 4.
const QByteArray header =
    "Date,Time,Kind,Warning level,Warning flag,a,b,c,d,Flash1 Distance,Flash1 Direction,e,f,g,"
    "Flash2 Distance,Flash2 Direction,h,i,j,Flash3 Distance,Flash3 Direction,k,l,m,"
    "Flash4 Distance,Flash4 Direction\r\n";

QByteArray dataLine(const char* date, const char* time, int level, int flag, int distance1, int distance2)
{
    return QByteArray(date) + ',' + time + ",DATA:," + QByteArray::number(level) + ',' + QByteArray::number(flag)
           + ",0,0,0,0," + QByteArray::number(distance1) + ",90,0,0,0," + QByteArray::number(distance2)
           + ",180,0,0,0,0,0,0,0,0,0,0\r\n";
}

} // namespace

void WindowTest::SetUp()
{
    ensureApplication();
    ASSERT_TRUE(workDir_.isValid());
    previousDir_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workDir_.path()));
}

void WindowTest::TearDown()
{
    window_.reset();
    QDir::setCurrent(previousDir_);
}

QString WindowTest::inWorkDir(const QString& name) const
{
    return workDir_.filePath(name);
}

kep::MainWindow& WindowTest::startWindow()
{
    window_ = std::make_unique<kep::MainWindow>(kep::TextEncoding::utf8());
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
    writeFile(folder + QStringLiteral("/KEP_DATA_040314.CSV"),
              header + dataLine("04/03/14", "23:00:00", 1, 0, 4000, 0));
    writeFile(folder + QStringLiteral("/KEP_DATA_050314.CSV"),
              header + dataLine("05/03/14", "09:59:00", 1, 0, 700, 0) + dataLine("05/03/14", "10:15:30", 1, 2, 500, 0)
                  + dataLine("05/03/14", "10:30:00", 2, 0, 1200, 3000) + dataLine("05/03/14", "11:00:00", 3, 1, 2500, 0)
                  + dataLine("05/03/14", "11:59:59", 0, 0, 0, 0) + dataLine("05/03/14", "12:00:01", 3, 0, 900, 0));
    return folder;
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
