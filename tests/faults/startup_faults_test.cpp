// Start-up with whatever stands in the working directory under the names of
// the settings file, the icon and the logo: the window always starts, with
// the defaults or the fields that could be read, and never waits on a FIFO.

#include "app/main_window.h"
#include "settings/settings_file.h"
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

const char* const settingsName = "lastconfig.npy";
const char* const iconName = "KEP_archive_icon.ico";
const char* const logoName = "Morvane logo 15pct trans.png";

// An NPY file, version 1.0, with `dict` as its header and `data` after it.
QByteArray npyFile(QByteArray dict, const QByteArray& data)
{
    while ((10 + dict.size() + 1) % 64 != 0)
        dict += ' ';
    dict += '\n';
    QByteArray bytes("\x93NUMPY\x01\x00", 8);
    bytes += char(dict.size() & 0xFF);
    bytes += char(dict.size() >> 8);
    return bytes + dict + data;
}

// Entries as `width` UTF-32 code points each, filled up with zeros.
QByteArray utf32(const QStringList& entries, int width, bool bigEndian = false)
{
    QByteArray data;
    for (const QString& entry : entries) {
        const QList<uint> codePoints = entry.toUcs4();
        for (int i = 0; i < width; ++i) {
            const uint unit = i < codePoints.size() ? codePoints[i] : 0;
            for (int b = 0; b < 4; ++b)
                data += char(unit >> (8 * (bigEndian ? 3 - b : b)) & 0xFF);
        }
    }
    return data;
}

const QStringList six = {"C:/a", "D:/b", "pdf", "0", "50", "0"};
const QByteArray sixData = utf32(six, 4);

QByteArray dictOf(const char* descr, const char* shape, const char* fortran = "False")
{
    return QByteArray("{'descr': '") + descr + "', 'fortran_order': " + fortran + ", 'shape': " + shape + ", }";
}

const QByteArray goodFile = npyFile(dictOf("<U4", "(6,)"), sixData);

struct StartCase {
    const char* name;
    std::function<void()> make;  // run in the working directory
    std::vector<std::string> fields;  // Ilocval, Olocval, plot_type, plot_csv, maxrangeval, deflines

    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

std::function<void()> settingsFile(QByteArray bytes)
{
    return [bytes] {
        QFile file(settingsName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
}

std::function<void()> fifo(const char* name)
{
    return [name] { ASSERT_EQ(mkfifo(name, 0644), 0); };
}

const std::vector<std::string> defaults = {"", "", "png", "1", "", "1"};
const std::vector<std::string> stored = {"C:/a", "D:/b", "pdf", "0", "50.0", "0"};

const StartCase startCases[] = {
    {"good file", settingsFile(goodFile), stored},
    {"big-endian text", settingsFile(npyFile(dictOf(">U4", "(6,)"), utf32(six, 4, true))), stored},
    {"fortran order", settingsFile(npyFile(dictOf("<U4", "(6,)", "True"), sixData)), stored},
    {"cut in the header", settingsFile(goodFile.left(30)), defaults},
    {"cut in the data", settingsFile(goodFile.chopped(5)), defaults},
    {"garbage", settingsFile("C:/a;D:/b;pdf;0;50;0\r\n"), defaults},
    {"shape far beyond the data", settingsFile(npyFile(dictOf("<U4", "(4000000000,)"), sixData)), defaults},
    {"width far beyond the data", settingsFile(npyFile(dictOf("<U4000000000", "(6,)"), sixData)), defaults},
    {"reals instead of text", settingsFile(npyFile(dictOf("<f8", "(6,)"), QByteArray(48, '\0'))), defaults},
    {"two dimensions", settingsFile(npyFile(dictOf("<U4", "(2, 3)"), sixData)), defaults},
    // Each missing entry keeps its field's default.
    {"four entries", settingsFile(npyFile(dictOf("<U4", "(4,)"), utf32(six.first(4), 4))),
     {"C:/a", "D:/b", "pdf", "0", "", "1"}},
    {"folder named as the settings file", [] { ASSERT_TRUE(QDir().mkdir(settingsName)); }, defaults},
    {"fifo named as the settings file", fifo(settingsName), defaults},
    {"fifo named as the icon", fifo(iconName), defaults},
    {"fifo named as the logo", fifo(logoName), defaults},
};

std::vector<std::string> fieldsOf(const Form& f)
{
    return {f.Ilocval.toStdString(), f.Olocval.toStdString(), f.plot_type.toStdString(),
            std::to_string(f.plot_csv), f.maxrangeval.toStdString(), std::to_string(f.deflines)};
}

class StartupFaults : public ::testing::TestWithParam<StartCase> {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override
    {
        ASSERT_TRUE(workDir.isValid());
        previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(workDir.path()));
    }

    void TearDown() override { QDir::setCurrent(previousDir); }

    QTemporaryDir workDir;
    QString previousDir;
};

TEST_P(StartupFaults, WindowStartsWithWhatCouldBeRead)
{
    const StartCase& c = GetParam();
    c.make();
    if (HasFatalFailure())
        return;

    FifoWatch watch({settingsName, iconName, logoName});
    MainWindow window(TextEncoding::utf8());
    EXPECT_FALSE(watch.stop()) << "the start-up opened a FIFO and would have waited for a writer";

    const Form& form = window.form();
    EXPECT_EQ(fieldsOf(form), c.fields);
    EXPECT_EQ(form.maxrange, 0);
}

INSTANTIATE_TEST_SUITE_P(WorkingDirectory, StartupFaults, ::testing::ValuesIn(startCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ' || ch == '-')
                                     ch = '_';
                             return name;
                         });

} // namespace
} // namespace kep
