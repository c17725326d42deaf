; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows setup program, made by tools/windows/build.sh with Debian's NSIS:
;   makensis -DVERSION=1.1.0 -DSTAGE=folder -DOUTFILE=setup.exe -DSIZE_KB=n \
;            -DINSTALL_LIST=install.nsh -DREMOVE_LIST=remove.nsh setup.nsi
; STAGE is the folder `cmake --install` filled; INSTALL_LIST and REMOVE_LIST
; name each of its files, so that the uninstaller removes exactly those and
; leaves whatever else is in the folder. /S installs and uninstalls silently,
; /D=folder (last on the line) installs elsewhere.

; A 64-bit setup program for the 64-bit programs: it writes the 64-bit
; Program Files folder and registry, where "Apps and features" reads them.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define PRODUCT "KEP-5XX Archive Plotter"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kep-archive-plotter"
!define PLOTTER_LINK "$SMPROGRAMS\KEP-5XX Archive Plotter.lnk"
!define VIEWER_LINK "$SMPROGRAMS\KEP-5XX Storm Viewer.lnk"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "Free software under the GNU General Public License, version 3 or later (GPL-3.0-or-later)"

!define MUI_ICON "${STAGE}/KEP_archive_icon.ico"
!define MUI_UNICON "${STAGE}/KEP_archive_icon.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section
  SetShellVarContext all
  ; An earlier version's files go first, by its own uninstaller run in place.
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  ${EndIf}
  !include "${INSTALL_LIST}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The Start menu entries run in the user's profile folder, which every user
  ; of the machine has and may write: lastconfig.npy is kept there.
  StrCpy $OUTDIR "%USERPROFILE%"
  CreateShortcut "${PLOTTER_LINK}" "$INSTDIR\kep-archive-plotter.exe" "" "$INSTDIR\kep-archive-plotter.exe" 0 \
    SW_SHOWNORMAL "" "Charts of a KEP-5XX thunderstorm detector's daily logs"
  CreateShortcut "${VIEWER_LINK}" "$INSTDIR\kep-storm-viewer.exe" "" "$INSTDIR\kep-storm-viewer.exe" 0 \
    SW_SHOWNORMAL "" "A KEP-5XX thunderstorm detector's warnings, flashes and storm map, linked in time"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kep-archive-plotter.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "${PLOTTER_LINK}"
  Delete "${VIEWER_LINK}"
  ; Only the installed files, and the folders once empty: a user's own files stay.
  !include "${REMOVE_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
