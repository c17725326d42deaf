// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QString>

#include <windows.h>

#include <cstdlib>
#include <iterator>

namespace kep {

namespace {

// The folder "fonts" beside the running program; empty when it has no font.
QString programFonts()
{
    // Before the application object, which would say it, the system does.
    wchar_t program[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, program, DWORD(std::size(program)));
    if (length == 0 || length == std::size(program))
        return {};
    const QDir folder(QFileInfo(QString::fromWCharArray(program, int(length))).dir().filePath(QStringLiteral("fonts")));
    return folder.entryList({QStringLiteral("*.ttf")}, QDir::Files).isEmpty() ? QString() : folder.path();
}

} // namespace

void prepareOffscreenFonts()
{
    if (qEnvironmentVariableIsSet("QT_QPA_FONTDIR"))
        return;
    QString folder = programFonts();
    if (folder.isEmpty()) {
        wchar_t windows[MAX_PATH];
        const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return;
        folder = QString::fromWCharArray(windows, int(length)) + QStringLiteral("/Fonts");
    }
    // Through the C run-time's wide environment, which Qt reads it from: every character of the folder's name.
    _wputenv_s(L"QT_QPA_FONTDIR", QDir::toNativeSeparators(folder).toStdWString().c_str());
}

QStringList addProgramFonts()
{
    const QString folder = programFonts();
    QStringList families;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.ttf")}, QDir::Files))
        for (const QString& family :
             QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(folder + u'/' + name)))
            if (!families.contains(family))
                families.append(family);
    return families;
}

std::string chartFontsRemedy()
{
    return "the folder fonts beside the program holds them: install the program again";
}

} // namespace kep
