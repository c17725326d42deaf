// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/output_guard.h"

#include "archive/failure.h"
#include "archive/file_names.h"
#include "archive/selection.h"
#include "platform_files.h"

#include <QDir>

#include <filesystem>
#include <system_error>

namespace kep {

namespace {

QString shown(const QString& path)
{
    return u'"' + QDir::toNativeSeparators(path) + u'"';
}

// The name of the candidate file of `archive` that is the file `identity`;
// nothing when none is.
std::optional<QString> candidateOf(const std::filesystem::path& archive, const FileIdentity& identity)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(archive, error);
    for (const auto end = std::filesystem::directory_iterator(); !error && entries != end; entries.increment(error)) {
        const QString name = qtName(entries->path().filename());
        if (!isCandidateName(name))
            continue;
        const auto facts = fileFacts(entries->path());
        if (facts && facts->identity == identity)
            return name;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> archiveClash(const QString& target, const QString& Ilocval)
{
    if (target.isEmpty() || Ilocval.isEmpty())
        return std::nullopt;
    std::filesystem::path path;
    std::filesystem::path archive;
    try {
        path = fsPath(target);
        archive = fsPath(Ilocval);
    } catch (const Failure&) {
        // A name the file system cannot spell is never written, nor read.
        return std::nullopt;
    }
    // "A/KEP_DATA_040314.CSV/" names the entry before the slash.
    while (!path.has_filename() && path.has_relative_path())
        path = path.parent_path();
    const auto archiveFacts = fileFacts(archive);
    if (!archiveFacts || !path.has_filename())
        return std::nullopt;

    // The folder by identity: a link to it, "..", a bind mount or another
    // spelling of it is the same folder.
    const auto folderFacts = fileFacts(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
    const bool inArchive = folderFacts && folderFacts->identity == archiveFacts->identity;
    if (inArchive && isCandidateName(qtName(path.filename()))) {
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, error)))
            return shown(target) + QLatin1String(" is a day file of the archive ") + shown(Ilocval)
                   + QLatin1String(": no output may replace it");
        return shown(target) + QLatin1String(" would be read as a day file of the archive ") + shown(Ilocval)
               + QLatin1String(": no output may take such a name there");
    }

    // The file by identity: a link to a day file, a hard link of one, or in
    // the archive folder a name that the file system takes for a day file's
    // (one that ignores letter case).
    const auto targetFacts = fileFacts(path);
    if (!targetFacts)
        return std::nullopt;
    std::error_code error;
    const bool link = std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
    const bool otherCase = inArchive && isCandidateName(qtName(path.filename()).toUpper());
    // A file whose only name is this one is none of the archive's day files.
    if (!link && targetFacts->names <= 1 && !otherCase)
        return std::nullopt;
    const auto dayFile = candidateOf(archive, targetFacts->identity);
    if (!dayFile)
        return std::nullopt;
    return shown(target) + QLatin1String(" is the day file ") + shown(Ilocval + u'/' + *dayFile)
           + QLatin1String(" of the archive under another name: no output may replace it");
}

std::optional<QString> archiveClash(const QString& target, const QStringList& archives)
{
    for (const QString& archive : archives)
        if (auto clash = archiveClash(target, archive))
            return clash;
    return std::nullopt;
}

void keepOffArchive(const QString& target, const QString& Ilocval)
{
    if (const auto clash = archiveClash(target, Ilocval))
        throw Failure(clash->toStdString());
}

} // namespace kep
