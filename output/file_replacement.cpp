// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/file_replacement.h"

#include "archive/failure.h"
#include "archive/file_names.h"
#include "platform_files.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <string>

namespace kep {

namespace {

using NativeText = std::filesystem::path::string_type;

constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t randomLetters = 6;

// When this run began: a temporary file made before it that no writer holds
// is a killed run's.
const std::filesystem::file_time_type runStart = std::filesystem::file_time_type::clock::now();

// What a temporary file's name has after the name of the file it becomes.
const NativeText unfinished = std::filesystem::path(".unfinished-").native();

std::filesystem::path temporaryBeside(const std::filesystem::path& target)
{
    std::string random;
    for (std::size_t i = 0; i < randomLetters; ++i)
        random += letters[QRandomGenerator::global()->bounded(int(letters.size()))];
    return target.parent_path() / (target.filename().native() + unfinished + std::filesystem::path(random).native());
}

// "<name>.unfinished-XXXXXX", whatever the name.
bool isTemporaryName(const NativeText& name)
{
    if (name.size() <= unfinished.size() + randomLetters)
        return false;
    const std::size_t mark = name.size() - randomLetters - unfinished.size();
    if (name.compare(mark, unfinished.size(), unfinished) != 0)
        return false;
    return std::all_of(name.end() - std::ptrdiff_t(randomLetters), name.end(), [](auto c) {
        return c < 0x80 && letters.find(char(c)) != std::string_view::npos;
    });
}

// Removes the temporary files in `folder` that runs before this one left
// and no writer holds: those of killed runs, of any output. Only what is
// left over: a failure here takes nothing from the file about to be
// written, and the next replacement tries again.
void removeLeftovers(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (const auto end = std::filesystem::directory_iterator(); !error && entries != end; entries.increment(error)) {
        if (!isTemporaryName(entries->path().filename().native()))
            continue;
        std::error_code unreadable;
        const auto written = std::filesystem::last_write_time(entries->path(), unreadable);
        if (!unreadable && written < runStart)
            removeIfAbandoned(entries->path());
    }
}

} // namespace

FileReplacement::FileReplacement(const QString& path, const QString& kind)
    : path_(path), kind_(kind), target_(fsPath(path))
{
    const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
    removeLeftovers(folder);
    // A file without a name first: the system removes it however the run
    // ends, SIGKILL and a power cut included, which no handler can do. Only
    // where the file system has no such files is it named from the start,
    // and then a stop signal's handler removes it (platform_files.h).
    std::error_code error;
    file_ = std::make_unique<HeldFile>(HeldFile::createUnnamed(folder, error));
    if (!error)
        return;
    // A name taken by another writer is tried again with other letters.
    for (int attempt = 0; attempt == 0 || (error == std::errc::file_exists && attempt < 100); ++attempt) {
        temporary_ = temporaryBeside(target_);
        file_ = std::make_unique<HeldFile>(HeldFile::create(temporary_, error));
    }
    if (error)
        fail(error);
}

FileReplacement::~FileReplacement()
{
    if (!file_ || !file_->isOpen())
        return;
    // Removed while still held, so that no clean-up takes it meanwhile.
    if (file_->isNamed())
        file_->removeName(temporary_);
    file_->close();
}

void FileReplacement::write(std::string_view bytes)
{
    if (const std::error_code error = file_->writeAll(bytes))
        fail(error);
}

void FileReplacement::commit()
{
    file_->copyPermissionsOf(target_);
    std::error_code error = file_->sync();
    // A file without a name takes a temporary one beside the target, which
    // a rename then puts in the target's place at once: no link replaces a
    // name that exists.
    for (int attempt = 0; !error && !file_->isNamed() && attempt < 100; ++attempt) {
        temporary_ = temporaryBeside(target_);
        error = file_->giveName(temporary_);
        if (error == std::errc::file_exists)
            error.clear();
    }
    if (!error && !file_->isNamed())
        error = std::make_error_code(std::errc::file_exists);
    if (!error)
        error = file_->renameOver(temporary_, target_);
    if (error)
        fail(error);
    file_->close();
}

void FileReplacement::fail(const std::error_code& reason) const
{
    throw Failure(QStringLiteral("Cannot write %1 \"%2\": %3")
                      .arg(kind_, QDir::toNativeSeparators(path_), QString::fromStdString(reason.message()))
                      .toStdString());
}

void replaceFile(const QString& path, const QString& kind, std::string_view bytes)
{
    FileReplacement file(path, kind);
    file.write(bytes);
    file.commit();
}

} // namespace kep
