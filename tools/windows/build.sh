#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows setup program and the portable zip from Linux:
#
#   tools/windows/build.sh
#
# builds the toolchain when it is missing (toolchain.sh, cached per machine),
# cross-builds the three programs into build-windows/ and writes
#   build-windows/package/kep-archive-plotter-VERSION-win64-setup.exe
#   build-windows/package/kep-archive-plotter-VERSION-win64.zip
# both from the folder `cmake --install` fills
# (build-windows/package/kep-archive-plotter-VERSION-win64/), which the zip
# holds as it is. It installs the Debian packages it lacks first
# (tools/install-deps.sh --windows, through sudo when not run as root).
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/install-deps.sh --windows
prefix=$(bash tools/windows/toolchain.sh | tail -n 1)
# Built as the Linux tree of tools/test.sh is: optimised, no debug information.
KEP_WINDOWS_PREFIX=$prefix cmake -G Ninja -S . -B build-windows \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DKEP_SHIPPED_ONLY=ON -DKEP_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" >/dev/null
cmake --build build-windows

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
name=kep-archive-plotter-$version-win64
package=build-windows/package
stage=$package/$name
rm -rf "$stage" "$package/lists" "$package/$name-setup.exe" "$package/$name.zip"
mkdir -p "$package/lists"
cmake --install build-windows --prefix "$stage" --strip >/dev/null

# The setup program's lists of the staged files: each folder made and filled,
# then, for the uninstaller, each file removed and each folder once empty,
# deepest first.
windows_path() { local p=${1#./}; [ "$p" = . ] && p=; printf '$INSTDIR%s' "${p:+\\${p//\//\\}}"; }
stage_full=$(cd "$stage" && pwd)
{
  (cd "$stage" && find . -type d | LC_ALL=C sort) | while read -r dir; do
    printf 'SetOutPath "%s"\n' "$(windows_path "$dir")"
    (cd "$stage" && find "$dir" -mindepth 1 -maxdepth 1 -type f | LC_ALL=C sort) | while read -r file; do
      printf 'File "%s/%s"\n' "$stage_full" "${file#./}"
    done
  done
} >"$package/lists/install.nsh"
{
  (cd "$stage" && find . -type f | LC_ALL=C sort) | while read -r file; do
    printf 'Delete "%s"\n' "$(windows_path "$file")"
  done
  (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r dir; do
    printf 'RMDir "%s"\n' "$(windows_path "$dir")"
  done
} >"$package/lists/remove.nsh"

# "Apps and features" shows the size in KiB.
size_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -DVERSION="$version" -DSTAGE="$stage_full" -DSIZE_KB="$size_kb" \
  -DOUTFILE="$(pwd)/$package/$name-setup.exe" \
  -DINSTALL_LIST="$(pwd)/$package/lists/install.nsh" -DREMOVE_LIST="$(pwd)/$package/lists/remove.nsh" \
  packaging/windows/setup.nsi
(cd "$package" && zip -q -r -X "$name.zip" "$name")
echo "$package/$name-setup.exe"
echo "$package/$name.zip"
