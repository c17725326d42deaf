// SPDX-License-Identifier: GPL-3.0-or-later
#include "growing_file.h"

#include "archive/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kep {

GrowingFile::GrowingFile(const QString& path) : path_(path)
{
    // Non-blocking, so that a FIFO at the name is opened without waiting for a writer, and then refused.
    const int descriptor = ::open(fsPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        fail(std::strerror(errno));
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        fail("it is not a regular file");
    }
    handle_ = descriptor;
    identity_ = {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
    openedSize_ = std::uint64_t(status.st_size);
}

GrowingFile::~GrowingFile()
{
    ::close(int(handle_));
}

std::size_t GrowingFile::readAt(std::uint64_t offset, char* into, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::pread(int(handle_), into, size, off_t(offset));
        if (got >= 0)
            return std::size_t(got);
        if (errno != EINTR)
            fail(std::strerror(errno));
    }
}

} // namespace kep
