// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/appended_line.h"

#include "archive/failure.h"
#include "archive/file_names.h"

#include <QDir>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kep {

namespace {

[[noreturn]] void fail(const QString& path, const QString& kind, int error, const char* why = nullptr)
{
    const QString reason = QString::fromStdString(std::generic_category().message(error));
    throw Failure(QStringLiteral("Cannot append to %1 \"%2\": %3%4")
                      .arg(kind, QDir::toNativeSeparators(path), reason, why ? QString::fromUtf8(why) : QString())
                      .toStdString());
}

class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() { ::close(descriptor_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

} // namespace

void appendLine(const QString& path, const QString& kind, std::string_view line)
{
    const int opened = ::open(fsPath(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (opened < 0)
        fail(path, kind, errno);
    const Descriptor file(opened);
    struct stat before {};
    if (::fstat(file.get(), &before) != 0)
        fail(path, kind, errno);
    ssize_t written = 0;
    do
        written = ::write(file.get(), line.data(), line.size());
    while (written < 0 && errno == EINTR);
    if (written == ssize_t(line.size()))
        return;
    // A full disk, or a file size limit, took part of the line: it is cut off
    // again, so that the file ends on a whole line as before.
    const int error = written < 0 ? errno : ENOSPC;
    if (written <= 0)
        fail(path, kind, error);
    struct stat after {};
    const bool takenBack = ::fstat(file.get(), &after) == 0 && after.st_size >= before.st_size + written
                           && ::ftruncate(file.get(), after.st_size - written) == 0;
    fail(path, kind, error, takenBack ? " (the part written was taken back)" : " (part of the line stands at its end)");
}

} // namespace kep
