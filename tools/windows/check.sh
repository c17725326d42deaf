#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The end-to-end checks of the Windows build under Wine, after
# tools/windows/build.sh, against the Linux build of the same commit:
#
#   tools/windows/check.sh [LINUX_BUILD]     (default: build)
#
# 1. the zip, unpacked into a folder of another name, holds the installed
#    folder, which names no folder of this machine; each program has its
#    version information and icon;
# 2. compare_outputs.py: kep-plot.exe and the main window (kep-window-driver.exe,
#    offscreen) against kep-plot and the window of LINUX_BUILD, in the
#    project's cached Wine prefix;
# 3. setup_check.py: the setup program installed, run and uninstalled in a
#    fresh Wine prefix (made here, about 15 s), the window on Xvfb.
# Its files go to build-windows/checks/ (window.png: the screenshot).
set -euo pipefail
cd "$(dirname "$0")/../.."
linux_build=$(cd "${1:-build}" && pwd)
here=$(pwd)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
name=kep-archive-plotter-$version-win64
setup=$here/build-windows/package/$name-setup.exe
zip=$here/build-windows/package/$name.zip
[ -f "$setup" ] && [ -f "$zip" ] || { echo "check.sh: run tools/windows/build.sh first" >&2; exit 1; }
cmake --build "$linux_build" --target kep-plot kep-archive-gen kep-window-driver
cmake --build build-windows --target kep-window-driver
checks=$here/build-windows/checks
rm -rf "$checks" && mkdir -p "$checks"

# The programs as the zip holds them, unpacked into a folder of another name:
# the checks below run them from there.
unpacked="$checks/unpacked Zoë"
mkdir -p "$unpacked"
(cd "$unpacked" && unzip -q "$zip")
programs=$unpacked/$name
diff -r "$programs" "build-windows/package/$name" >/dev/null ||
  { echo "FAIL  the zip does not hold the installed folder" >&2; exit 1; }
echo "ok    the zip holds the installed folder"

# Each program's version information and icon (KEP_archive_icon.ico: one 64x64 image of 32 bits).
for program in kep-archive-plotter kep-storm-viewer kep-plot; do
  resources=$(x86_64-w64-mingw32-windres -i "$programs/$program.exe" -O rc)
  for wanted in "VALUE \"FileVersion\", \"$version\"" "VALUE \"OriginalFilename\", \"$program.exe\"" \
                '"IDI_ICON1" 14 /* RT_GROUP_ICON */' '"\100\100\000\000", 1, 32, 0x4228L'; do
    grep -qF "$wanted" <<<"$resources" || { echo "FAIL  $program.exe lacks $wanted" >&2; exit 1; }
  done
done
echo "ok    each program's version information ($version) and icon"
[ -f "$programs/KEP_alarm.wav" ] || { echo "FAIL  the storm viewer's alarm sound is not beside it" >&2; exit 1; }
echo "ok    the alarm sound beside the storm viewer"

. tools/windows/wine-env.sh
# The folders of this machine that a build could write into a file.
leaks=$(grep -rlaF -e "$here" -e "$HOME" -e "$KEP_WINDOWS_PREFIX" -e "$linux_build" "$programs" "$setup" || true)
if [ -n "$leaks" ]; then
  echo "FAIL  the package names folders of this machine in: $leaks" >&2
  exit 1
fi
echo "ok    the package names no folder of this machine"

# A Wine server left by an Xvfb run has no display to give the offscreen runs' desktop.
"$KEP_WINESERVER" -k 2>/dev/null || true
python3 tools/windows/compare_outputs.py --linux-build "$linux_build" --programs "$programs" \
  --driver "$here/build-windows/tests/window_driver/kep-window-driver.exe" --work "$checks/outputs"
"$KEP_WINESERVER" -k 2>/dev/null || true

# The setup program in a Wine prefix of its own, made under the X display the
# window opens on (its Wine server keeps the display it started with).
export WINEPREFIX=$checks/wine WINEPATH=
(
  trap '"$KEP_WINESERVER" -k 2>/dev/null || true' EXIT
  xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
    set -e
    "$KEP_WINE" wineboot --init >/dev/null 2>&1
    "$KEP_WINESERVER" -w
    exec python3 tools/windows/setup_check.py "$@"' setup_check \
    --setup "$setup" --programs "$programs" --linux-build "$linux_build" --work "$checks/setup"
)
rm -rf "$WINEPREFIX"
