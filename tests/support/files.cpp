// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/files.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kep::test {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString() << ": " << file.errorString().toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

} // namespace kep::test
