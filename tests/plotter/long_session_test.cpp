// SPDX-License-Identifier: GPL-3.0-or-later
// A window left open for a long session: 300 actions in turn through its
// buttons and the real charts, both actions, every chart format, with and
// without the flash detail file, some refused and some failing. Once the
// first 20 have loaded what a process loads once (fonts, image plug-ins,
// Qt's image conversion workers), resident memory grows by less than 10 MB,
// the open file descriptors are those at the start (besides the workers'
// own), and no temporary file is left anywhere.

#include "window_fixture.h"

#include "test_support/archive_text.h"
#include "test_support/files.h"
#include "test_support/resident_memory.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

namespace {

constexpr int actionCount = 300;
constexpr int warmUpActions = 20;
constexpr double largestGrowthMb = 10;

// Qt's workers for image conversions, each holding an event descriptor; they
// end 30 s after their last job.
int qtWorkers()
{
    int workers = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        workers += name == "Thread (pooled)";
    }
    return workers;
}

// What each open descriptor of this process refers to ("/dev/null",
// "pipe:[1234]", "anon_inode:[eventfd]", a path...), but for those of Qt's
// workers.
std::multiset<std::string> openDescriptors()
{
    std::multiset<std::string> targets;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code closedMeanwhile;
        targets.insert(std::filesystem::read_symlink(entry.path(), closedMeanwhile).string());
    }
    for (int worker = qtWorkers(); worker > 0; --worker) {
        const auto eventDescriptor = targets.find("anon_inode:[eventfd]");
        EXPECT_NE(eventDescriptor, targets.end()) << "a Qt worker without its event descriptor";
        if (eventDescriptor != targets.end())
            targets.erase(eventDescriptor);
    }
    return targets;
}

// Every file and folder under `root`, as paths relative to it.
std::set<QString> contentsOf(const QString& root)
{
    std::set<QString> paths;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.insert(QDir(root).relativeFilePath(it.next()));
    return paths;
}

// Where an action's folders point.
enum class Folders { Good, NoArchiveFiles, NoOutputFolder, NoArchiveFolder, BrokenArchiveFile };

struct Step {
    const char* name;
    const char* button;
    const char* format;  // the plot_type button's value
    const char* detail;  // the plot_csv button's value
    Folders folders;
    const char* status;  // the status line after the action
};

// One round; the session runs the rounds in turn.
const Step steps[] = {
    {"warnings PNG", "plotW", "png", "0", Folders::Good, "Plotting complete"},
    {"flashes PNG with details", "plotF", "png", "1", Folders::Good,
     "Plotting and csv file complete (4 flashes, 4 plotted)"},
    {"warnings JPEG", "plotW", "jpeg", "1", Folders::Good, "Plotting complete"},
    {"flashes JPEG", "plotF", "jpeg", "0", Folders::Good, "Plotting complete (4 flashes, 4 plotted)"},
    {"no archive files", "plotF", "pdf", "1", Folders::NoArchiveFiles, "No KEP data CSV files in this folder"},
    {"warnings PDF", "plotW", "pdf", "0", Folders::Good, "Plotting complete"},
    {"flashes PDF with details", "plotF", "pdf", "1", Folders::Good,
     "Plotting and csv file complete (4 flashes, 4 plotted)"},
    {"no output folder", "plotF", "tiff", "1", Folders::NoOutputFolder, "Plot save denied. Check folder permissions"},
    {"warnings TIFF", "plotW", "tiff", "0", Folders::Good, "Plotting complete"},
    {"flashes TIFF", "plotF", "tiff", "0", Folders::Good, "Plotting complete (4 flashes, 4 plotted)"},
    {"no archive folder", "plotW", "png", "0", Folders::NoArchiveFolder, "Searching for CSV files"},
    {"flashes PNG", "plotF", "png", "0", Folders::Good, "Plotting complete (4 flashes, 4 plotted)"},
    {"broken archive file", "plotF", "jpeg", "1", Folders::BrokenArchiveFile, "Processing..."},
    {"flashes TIFF with details", "plotF", "tiff", "1", Folders::Good,
     "Plotting and csv file complete (4 flashes, 4 plotted)"},
    {"no output folder for warnings", "plotW", "jpeg", "0", Folders::NoOutputFolder,
     "Plot save denied. Check folder permissions"},
};

class LongSession : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Temporary files of anything in this process land where the test sees them.
        savedTmpDir_ = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir(workDir_.path()).mkdir(QStringLiteral("tmp")));
        qputenv("TMPDIR", inWorkDir(QStringLiteral("tmp")).toLocal8Bit());
        startWindow();
        archive_ = writeArchive();
        for (const char* folder : {"out", "empty", "broken"})
            ASSERT_TRUE(QDir(workDir_.path()).mkdir(QLatin1String(folder)));
        // A reading with a distance that is no number ends the read.
        kep::test::writeFile(inWorkDir(QStringLiteral("broken/KEP_DATA_050314.CSV")),
                             QByteArray::fromStdString(kep::test::headerLine()
                                                       + kep::test::dataLine({.distance = {"12x", "0", "0", "0"}})));
        fillInForm(archive_, inWorkDir(QStringLiteral("out")));
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        qputenv("TMPDIR", savedTmpDir_);
    }

    void setEntry(const char* entry, const QString& text) { widget<QLineEdit>(entry)->setText(text); }

    void pointFolders(Folders folders)
    {
        const bool goodArchive = folders != Folders::NoArchiveFiles && folders != Folders::NoArchiveFolder
                                 && folders != Folders::BrokenArchiveFile;
        setEntry("Ilocval", goodArchive                              ? archive_
                            : folders == Folders::NoArchiveFiles     ? inWorkDir(QStringLiteral("empty"))
                            : folders == Folders::BrokenArchiveFile ? inWorkDir(QStringLiteral("broken"))
                                                                     : inWorkDir(QStringLiteral("no archive")));
        setEntry("Olocval", inWorkDir(folders == Folders::NoOutputFolder ? QStringLiteral("no output")
                                                                         : QStringLiteral("out")));
    }

    QByteArray savedTmpDir_;
};

TEST_F(LongSession, ThreeHundredActionsKeepMemoryDescriptorsAndFoldersSteady)
{
    const std::multiset<std::string> descriptorsAtStart = openDescriptors();
    std::multiset<std::string> descriptorsAfterWarmUp;
    const std::set<QString> archiveFiles = contentsOf(archive_);
    double residentAfterWarmUp = 0;
    QElapsedTimer clock;
    clock.start();

    for (int i = 0; i < actionCount; ++i) {
        const Step& step = steps[i % std::size(steps)];
        pointFolders(step.folders);
        click((QByteArray("plot_type_") + step.format).constData());
        click((QByteArray("plot_csv_") + step.detail).constData());
        click(step.button);
        const char* statusLine = step.button == QLatin1String("plotW") ? "Wstatus" : "Fstatus";
        EXPECT_EQ(widget<QLabel>(statusLine)->text(), QLatin1String(step.status))
            << "action " << i + 1 << ": " << step.name;
        if (i + 1 == warmUpActions) {
            residentAfterWarmUp = kep::test::residentMb();
            descriptorsAfterWarmUp = openDescriptors();
        }
    }
    const double residentAtEnd = kep::test::residentMb();
    const std::multiset<std::string> descriptorsAtEnd = openDescriptors();
    std::cout << "long session: " << actionCount << " actions in " << clock.elapsed() << " ms; resident memory "
              << residentAfterWarmUp << " MB after " << warmUpActions << ", " << residentAtEnd << " MB after "
              << actionCount << " (growth " << residentAtEnd - residentAfterWarmUp << " MB); open descriptors "
              << descriptorsAtStart.size() << " at start, " << descriptorsAfterWarmUp.size() << " after "
              << warmUpActions << ", " << descriptorsAtEnd.size() << " at end, besides those of " << qtWorkers()
              << " Qt workers" << std::endl;

    EXPECT_LT(residentAtEnd - residentAfterWarmUp, largestGrowthMb);
    EXPECT_EQ(descriptorsAfterWarmUp, descriptorsAtStart);
    EXPECT_EQ(descriptorsAtEnd, descriptorsAtStart);
    // The outputs of the last round and the settings file, nothing else: no
    // temporary beside an output, in the working folder or in TMPDIR.
    std::set<QString> expected{QStringLiteral("lastconfig.npy"), QStringLiteral("tmp"), QStringLiteral("empty"),
                               QStringLiteral("broken"), QStringLiteral("broken/KEP_DATA_050314.CSV"),
                               QStringLiteral("archive"), QStringLiteral("out")};
    for (const QString& file : archiveFiles)
        expected.insert(QStringLiteral("archive/") + file);
    for (const char* format : {"png", "jpeg", "pdf", "tiff"}) {
        expected.insert(QStringLiteral("out/KEP5XX_warning_flags_05-03-2014.") + QLatin1String(format));
        expected.insert(QStringLiteral("out/KEP5XX_csv_flashes_with_time_05-03-2014.") + QLatin1String(format));
    }
    expected.insert(QStringLiteral("out/KEP5XX CSV extracted flashes 05-03-2014.csv"));
    EXPECT_EQ(contentsOf(workDir_.path()), expected);
}

} // namespace
