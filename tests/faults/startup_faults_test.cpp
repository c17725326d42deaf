// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up with whatever stands in the working directory under the names of
// the settings file, the icon and the logo: the window always starts, with
// the defaults or the fields that could be read, and never waits on a FIFO.

#include "plotter/main_window.h"
#include "plotter/window_images.h"
#include "charts/chart_factory.h"
#include "settings/settings_file.h"
#include "test_support/files.h"
#include "test_support/npy_bytes.h"
#include "test_support/settings_fields.h"
#include "faults_application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kep {
namespace {

// Whoever opens one of the FIFOs to read is caught and let go: a writer's
// non-blocking open succeeds only while a reader has the FIFO open, and
// closing it at once gives that reader an end of file. A start-up that would
// wait forever on a FIFO so ends, and the test fails instead of hanging.
class FifoWatch {
public:
    // Watches those of `paths` that are FIFOs.
    explicit FifoWatch(const std::vector<std::string>& paths) : paths_(fifosOf(paths)), thread_([this] { watch(); })
    {
    }
    ~FifoWatch() { stop(); }

    // Whether anyone opened a FIFO, once the watch has ended.
    bool stop()
    {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
        return opened_;
    }

private:
    static std::vector<std::string> fifosOf(const std::vector<std::string>& paths)
    {
        std::vector<std::string> fifos;
        for (const std::string& path : paths) {
            struct stat status {};
            if (::lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode))
                fifos.push_back(path);
        }
        return fifos;
    }

    void watch()
    {
        while (!done_) {
            for (const std::string& path : paths_) {
                const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    opened_ = true;
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::vector<std::string> paths_;
    std::atomic<bool> done_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

using test::npyDict;
using test::npyFile;
using test::utf32;

const std::vector<std::u32string> six = {U"C:/a", U"D:/b", U"pdf", U"0", U"50", U"0"};
const QByteArray sixData = utf32(six, 4);
const QByteArray goodFile = npyFile(npyDict("<U4", "(6,)"), sixData);

struct StartCase {
    const char* name;
    std::function<void(const QString& path)> make;  // puts something at the settings file's path
    std::vector<std::string> fields;  // Ilocval, Olocval, plot_type, plot_csv, maxrangeval, deflines

    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

std::function<void(const QString&)> settingsFile(QByteArray bytes)
{
    return [bytes](const QString& path) { test::writeFile(path, bytes); };
}

void makeFifo(const QString& path)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
}

const std::vector<std::string> defaults = {"", "", "png", "1", "", "1"};
const std::vector<std::string> stored = {"C:/a", "D:/b", "pdf", "0", "50.0", "0"};

const StartCase startCases[] = {
    {"good file", settingsFile(goodFile), stored},
    {"big-endian text", settingsFile(npyFile(npyDict(">U4", "(6,)"), utf32(six, 4, true))), stored},
    {"fortran order", settingsFile(npyFile(npyDict("<U4", "(6,)", "True"), sixData)), stored},
    {"cut in the header", settingsFile(goodFile.left(30)), defaults},
    {"cut in the data", settingsFile(goodFile.chopped(5)), defaults},
    {"garbage", settingsFile("C:/a;D:/b;pdf;0;50;0\r\n"), defaults},
    {"shape far beyond the data", settingsFile(npyFile(npyDict("<U4", "(4000000000,)"), sixData)), defaults},
    {"width far beyond the data", settingsFile(npyFile(npyDict("<U4000000000", "(6,)"), sixData)), defaults},
    {"reals instead of text", settingsFile(npyFile(npyDict("<f8", "(6,)"), QByteArray(48, '\0'))), defaults},
    {"two dimensions", settingsFile(npyFile(npyDict("<U4", "(2, 3)"), sixData)), defaults},
    // Each missing entry keeps its field's default.
    {"four entries", settingsFile(npyFile(npyDict("<U4", "(4,)"), utf32({six.begin(), six.begin() + 4}, 4))),
     {"C:/a", "D:/b", "pdf", "0", "", "1"}},
    {"folder named as the settings file", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, defaults},
    {"fifo named as the settings file", makeFifo, defaults},
};

class StartupFaults : public ::testing::TestWithParam<StartCase> {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }

    QTemporaryDir folder;
};

TEST_P(StartupFaults, WindowStartsWithWhatCouldBeRead)
{
    const StartCase& c = GetParam();
    ASSERT_TRUE(folder.isValid());
    const QString settingsPath = folder.filePath(settingsFileName);
    c.make(settingsPath);
    if (HasFatalFailure())
        return;

    FifoWatch watch({settingsPath.toStdString()});
    const std::unique_ptr<ChartMaker> charts = makeChartMaker();
    MainWindow window({TextEncoding::utf8(), settingsPath, QIcon(), QPixmap(), QString()}, *charts);
    EXPECT_FALSE(watch.stop()) << "the start-up opened a FIFO and would have waited for a writer";

    const Form& form = window.form();
    EXPECT_EQ(fieldsOf(form), c.fields);
    EXPECT_EQ(form.maxrange, 0);
}

INSTANTIATE_TEST_SUITE_P(SettingsFile, StartupFaults, ::testing::ValuesIn(startCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ' || ch == '-')
                                     ch = '_';
                             return name;
                         });

TEST(ImageFifo, IsNeverOpened)
{
    test::ensureApplication();
    for (const QString& fileName : {iconFileName, logoFileName}) {
        QTemporaryDir folder;
        const QString path = folder.filePath(fileName);
        makeFifo(path);
        FifoWatch watch({path.toStdString()});
        // The built-in copy stands in.
        EXPECT_EQ(findImage(fileName, {folder.path()}), builtInImage(fileName)) << fileName.toStdString();
        EXPECT_FALSE(watch.stop()) << fileName.toStdString() << ": opened, and would have waited for a writer";
    }
}

} // namespace
} // namespace kep
