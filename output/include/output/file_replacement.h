// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a file so that its name always leads to the old file or to the
// whole new one. The new bytes go to a temporary file beside it, which takes
// the name only once every byte is written and on the disk. Where the file
// system allows, that file has no name while it is written, so that the
// system removes it however the run ends; it is named
// "<name>.unfinished-XXXXXX" (six letters or digits) only for the moment
// before it replaces the old file, and throughout where the file system has
// no such files. A stop signal removes such a name (see
// removeTemporariesAtStopSignals); a run killed outright may leave one, which
// the next replacement in the same folder removes, with any other such file
// made before this run that no running writer holds.

#include <QString>

#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

namespace kep {

class HeldFile;

class FileReplacement {
public:
    // Removes the temporary files that killed runs left in the folder of
    // `path`, then creates the temporary file beside it; `kind` names the
    // file in messages ("the chart file"). Throws Failure naming the file and
    // the system's reason.
    FileReplacement(const QString& path, const QString& kind);
    // Without commit(): removes the temporary file.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Appends `bytes`. Throws Failure when the disk takes fewer (a full disk).
    void write(std::string_view bytes);
    // Puts the new file in place. Throws Failure.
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

// Removes the temporary files this process is writing under a name now.
// Async-signal-safe: for the handler of a signal that ends the process.
void removeTemporariesBeingWritten() noexcept;

// From the call on, SIGINT, SIGTERM and SIGHUP first remove the temporary
// files this process is writing, then end it as they would have (its exit
// status says the signal); a signal it was started to ignore stays ignored.
// Call it in main before any thread starts. On Windows, which sends no such
// signals, it does nothing (kep-plot's console handler: batch/stop_signals).
void removeTemporariesAtStopSignals();

} // namespace kep
