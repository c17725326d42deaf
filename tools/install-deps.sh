#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages the project needs, only those that are missing.
#   tools/install-deps.sh           everything: building, the tests, the package check
#   tools/install-deps.sh --build   only what building the programs and their package needs
#   tools/install-deps.sh --windows what --build installs, and what the Windows setup program
#                                   and zip need (tools/windows/build.sh; the toolchain script
#                                   installs the cross compilers, Wine and NSIS itself)
# Runs unattended: as root directly, otherwise through sudo.
set -euo pipefail

build_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqcustomplot-dev libqpdf-dev
  libcpp-httplib-dev libmosquitto-dev
  dpkg-dev file
)
# The Windows package: its manual pages as HTML, the zip (unzip for its
# check), the fonts it ships, the copyright files of the libraries it ships
# (Debian's Qt image formats), Wine and NSIS.
windows_packages=(
  groff zip unzip fonts-dejavu-core qt6-image-formats-plugins
  wine wine64 nsis
)
test_packages=(
  qt6-image-formats-plugins libgtest-dev
  python3 python3-numpy poppler-utils fonts-dejavu-core locales
  clang-14 libclang-rt-14-dev
  xvfb xauth x11-utils x11-apps
  dbus dbus-x11 at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi
  mosquitto mosquitto-clients chromium
  lintian desktop-file-utils appstream man-db groff-base curl
)

only_build=false
packages=("${build_packages[@]}")
case "${1:-}" in
  --build) only_build=true ;;
  --windows) only_build=true; packages+=("${windows_packages[@]}") ;;
  "") packages+=("${windows_packages[@]}" "${test_packages[@]}") ;;
  *) echo "Usage: tools/install-deps.sh [--build | --windows]" >&2; exit 64 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if $only_build; then
  exit 0
fi

# The ISO-8859-1 locale the encoding tests run under. Without it they make
# one of their own in the build tree, which glibc then finds through LOCPATH
# (and keeps a small allocation for, which LeakSanitizer reports).
locale -a | grep -qix 'en_US.iso88591' || "${as_root[@]}" localedef -i en_US -f ISO-8859-1 en_US.ISO-8859-1
