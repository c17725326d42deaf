// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/log_printing.h"

#include "output/file_replacement.h"
#include "output/output_guard.h"
#include "print/safety_log_pdf.h"
#include "safety/safety_log_files.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <exception>
#include <string_view>

namespace kep {

namespace {

QString chooseLogPath(QWidget* parent, const QString& proposed)
{
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Print log"), proposed,
                                                QStringLiteral("PDF (*.pdf)"));
    // The log is a PDF whatever the name typed ends in.
    if (!path.isEmpty() && QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    return path;
}

} // namespace

LogPrinting::LogPrinting() : choosePath_(chooseLogPath), folder_(QDir::homePath()) {}

QString LogPrinting::proposedPath(Instant t_start) const
{
    return safetyLogPdfPath(folder_, t_start);
}

QString LogPrinting::print(QWidget* parent, const std::optional<RangeTables>& tables, const QString& Ilocval,
                           const QStringList& archives)
{
    if (!tables)
        return QStringLiteral("Nothing to print: no window is shown");
    const QString path = choosePath_(parent, proposedPath(tables->range.from));
    if (path.isEmpty())
        return {};
    return printTo(path, *tables, Ilocval, archives);
}

QString LogPrinting::printTo(const QString& path, const RangeTables& tables, const QString& Ilocval,
                             const QStringList& archives)
{
    if (const auto clash = archiveClash(path, archives))
        return *clash;
    try {
        const QByteArray pdf = safetyLogPdf(tables.record, Ilocval);
        replaceFile(path, QStringLiteral("the safety log PDF"),
                    std::string_view(pdf.constData(), std::size_t(pdf.size())));
    } catch (const std::exception& failure) {
        return QString::fromStdString(failure.what());
    }
    folder_ = QFileInfo(path).absolutePath();
    return QStringLiteral("Printed the safety log to ") + path;
}

} // namespace kep
