// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/appended_line.h"

#include "archive/failure.h"
#include "archive/file_names.h"

#include <QDir>

#include <system_error>

#include <windows.h>

namespace kep {

namespace {

[[noreturn]] void fail(const QString& path, const QString& kind, DWORD error, const char* why = nullptr)
{
    const QString reason = QString::fromStdString(std::system_category().message(int(error)));
    throw Failure(QStringLiteral("Cannot append to %1 \"%2\": %3%4")
                      .arg(kind, QDir::toNativeSeparators(path), reason, why ? QString::fromUtf8(why) : QString())
                      .toStdString());
}

} // namespace

void appendLine(const QString& path, const QString& kind, std::string_view line)
{
    // Append data only: every write lands at the end of the file, whoever else appends.
    const HANDLE file = CreateFileW(fsPath(path).c_str(), FILE_APPEND_DATA | FILE_WRITE_DATA | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail(path, kind, GetLastError());
    LARGE_INTEGER before{};
    GetFileSizeEx(file, &before);
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr);
    const DWORD error = wrote ? ERROR_DISK_FULL : GetLastError();
    if (wrote && written == line.size()) {
        CloseHandle(file);
        return;
    }
    if (written == 0) {
        CloseHandle(file);
        fail(path, kind, error);
    }
    // Part of the line on a full disk is cut off again.
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile = before;
    const bool takenBack = SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) != 0;
    CloseHandle(file);
    fail(path, kind, error, takenBack ? " (the part written was taken back)" : " (part of the line stands at its end)");
}

} // namespace kep
