// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/held_file.h"

#include "archive/file_names.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kep::test {

bool HeldFile::holdsOthersBack()
{
    return false;
}

HeldFile::HeldFile(const QString& path, Hold hold)
{
    const int descriptor = ::open(fsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(descriptor, 0) << path.toStdString();
    handle_ = descriptor;
    if (descriptor >= 0 && hold == Hold::AsWriter) {
        EXPECT_EQ(::flock(descriptor, LOCK_EX), 0) << path.toStdString();
    }
}

HeldFile::~HeldFile()
{
    if (handle_ >= 0)
        ::close(int(handle_));
}

QByteArray HeldFile::bytes()
{
    QByteArray all;
    char piece[4096];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(int(handle_), piece, sizeof piece, at);
        if (got <= 0)
            return all;
        all.append(piece, qsizetype(got));
        at += got;
    }
}

} // namespace kep::test
