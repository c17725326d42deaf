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

// "<name>.unfinished-": what the temporary files of `target` begin with.
NativeText temporaryPrefix(const std::filesystem::path& target)
{
    return target.filename().native() + std::filesystem::path(".unfinished-").native();
}

std::filesystem::path temporaryBeside(const std::filesystem::path& target)
{
    std::string random;
    for (std::size_t i = 0; i < randomLetters; ++i)
        random += letters[QRandomGenerator::global()->bounded(int(letters.size()))];
    return target.parent_path() / (temporaryPrefix(target) + std::filesystem::path(random).native());
}

bool isTemporaryOf(const NativeText& name, const NativeText& prefix)
{
    if (name.size() != prefix.size() + randomLetters || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(), [](auto c) {
        return c < 0x80 && letters.find(char(c)) != std::string_view::npos;
    });
}

// Removes the temporary files of `target` that no writer holds: those of
// killed runs. Only what is left over: a failure here takes nothing from the
// file just written, and the next replacement tries again.
void removeLeftovers(const std::filesystem::path& target)
{
    const NativeText prefix = temporaryPrefix(target);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (const auto end = std::filesystem::directory_iterator(); !error && entries != end; entries.increment(error)) {
        if (isTemporaryOf(entries->path().filename().native(), prefix))
            removeIfAbandoned(entries->path());
    }
}

} // namespace

FileReplacement::FileReplacement(const QString& path, const QString& kind)
    : path_(path), kind_(kind), target_(fsPath(path))
{
    // A name taken by another writer is tried again with other letters.
    std::error_code error;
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
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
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
    if (!error)
        error = file_->renameOver(temporary_, target_);
    if (error)
        fail(error);
    file_->close();
    removeLeftovers(target_);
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
