// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/held_file.h"

#include "archive/file_names.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace kep::test {

namespace {

DWORD sharingOf(HeldFile::Hold hold)
{
    switch (hold) {
    case HeldFile::Hold::AsWriter: return FILE_SHARE_READ;
    case HeldFile::Hold::WithoutSharing: return 0;
    case HeldFile::Hold::SharingAll: return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    }
    return 0;
}

} // namespace

bool HeldFile::holdsOthersBack()
{
    return true;
}

HeldFile::HeldFile(const QString& path, Hold hold)
{
    const DWORD access = hold == Hold::AsWriter ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    const HANDLE handle =
        CreateFileW(fsPath(path).c_str(), access, sharingOf(hold), nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE) << path.toStdString() << ": error " << GetLastError();
    handle_ = reinterpret_cast<std::intptr_t>(handle);
}

HeldFile::~HeldFile()
{
    if (handle_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

QByteArray HeldFile::bytes()
{
    QByteArray all;
    char piece[4096];
    for (;;) {
        OVERLAPPED at{};
        at.Offset = DWORD(all.size());
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(handle_), piece, sizeof piece, &got, &at) || got == 0)
            return all;
        all.append(piece, qsizetype(got));
    }
}

} // namespace kep::test
