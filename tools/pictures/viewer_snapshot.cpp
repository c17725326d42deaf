// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the storm viewer on the storm of 6 March 2014 in the sample
// archive and saves two pictures of it: the whole day, then zoomed in on the
// storm with the pointer resting on its closest flash.
//   kep-viewer-snapshot <archive folder> <whole.png> <zoomed.png>

#include "viewer/storm_viewer.h"

#include "archive/text_encoding.h"

#include <QApplication>
#include <QEventLoop>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

namespace {

// Runs the event loop until `signal` of `viewer` comes, then a moment more for the views to be drawn.
template <typename Signal>
bool waitFor(kep::StormViewer& viewer, Signal signal)
{
    QEventLoop loop;
    QObject::connect(&viewer, signal, &loop, [&loop] { QTimer::singleShot(300, &loop, [&loop] { loop.exit(0); }); });
    QTimer::singleShot(30000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

// A moment of the event loop, for the views to be drawn at a new range.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(300, &loop, [&loop] { loop.exit(0); });
    loop.exec();
}

bool savePicture(QWidget& widget, const QString& picture)
{
    if (widget.grab().save(picture))
        return true;
    QTextStream(stderr) << "Cannot write " << picture << "\n";
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    if (argc != 4) {
        QTextStream(stderr) << "Usage: kep-viewer-snapshot <archive folder> <whole.png> <zoomed.png>\n";
        return 2;
    }
    kep::StormViewer viewer({kep::TextEncoding::fromLocale(), QString(), {}});
    viewer.setAttribute(Qt::WA_DeleteOnClose, false);
    viewer.resize(1440, 960);
    viewer.show();
    viewer.open(QString::fromLocal8Bit(argv[1]), {*kep::instantOf({2014, 3, 6, 0, 0, 0}), *kep::instantOf({2014, 3, 7, 0, 0, 0})});
    if (!waitFor(viewer, &kep::StormViewer::tablesShown)) {
        QTextStream(stderr) << "The sample archive was not shown: " << viewer.message() << "\n";
        return 1;
    }
    viewer.tables().tabs()->setCurrentIndex(1);  // Warning periods
    QApplication::processEvents();
    if (!savePicture(viewer, QString::fromLocal8Bit(argv[2])))
        return 1;

    // The tables list the whole day, the rows of the range shown marked.
    viewer.range().show({*kep::instantOf({2014, 3, 6, 15, 30, 0}), *kep::instantOf({2014, 3, 6, 20, 0, 0})});
    settle();
    viewer.range().setPointer(*kep::instantOf({2014, 3, 6, 18, 0, 40}));
    viewer.tables().tabs()->setCurrentIndex(2);  // Days
    QApplication::processEvents();
    return savePicture(viewer, QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}
