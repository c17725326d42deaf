// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a file so that its name always leads to the old file or to the
// whole new one. The new bytes go to a temporary file beside it, named
// "<name>.unfinished-XXXXXX" (six letters or digits), which takes the name
// only once every byte is written and on the disk. A run killed meanwhile
// leaves at most such a temporary file; the next replacement of the same
// file removes those that no running writer holds, and nothing else.

#include <QString>

#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

namespace kep {

class HeldFile;

class FileReplacement {
public:
    // Creates the temporary file beside `path`; `kind` names the file in
    // messages ("the chart file"). Throws Failure naming the file and the
    // system's reason.
    FileReplacement(const QString& path, const QString& kind);
    // Without commit(): removes the temporary file.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Appends `bytes`. Throws Failure when the disk takes fewer (a full disk).
    void write(std::string_view bytes);
    // Puts the new file in place, then removes the temporary files that
    // killed runs left for the same name in the same folder. Throws Failure.
    void commit();

private:
    [[noreturn]] void fail(const std::error_code& reason) const;

    QString path_;
    QString kind_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::unique_ptr<HeldFile> file_;
};

// Replaces the file at `path` with `bytes` through a FileReplacement.
void replaceFile(const QString& path, const QString& kind, std::string_view bytes);

} // namespace kep
