#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, from Debian 12's own source packages and with Debian's MinGW-w64
# (posix threads), the libraries the project needs to cross-build for 64-bit
# Windows, into a prefix under the user's cache folder; built once per machine
# and then reused.
#
#   tools/windows/toolchain.sh                 build what is missing; print the prefix
#   tools/windows/toolchain.sh --print-prefix  only print the prefix (builds nothing)
#
# The prefix's path is the last line of standard output; everything else goes
# to standard error. KEP_TOOLCHAIN_JOBS sets the parallel jobs (default: the
# cores this process may use); KEP_TOOLCHAIN_VERBOSE=1 shows the build output
# (otherwise it goes to a log, whose end is shown on a failure).
#
# Each component is a build_NAME function below. A component's key is made
# from its Debian source version, the text of its function, the shared
# helpers, the toolchain file and the keys of the components it builds on
# (comments aside); the prefix's name is made from all the keys. A changed recipe so makes a new
# prefix, seeded from the last one with the components whose keys did not
# change: only the changed ones (and those built on them) are built again.
set -euo pipefail

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(cd "$script_dir/../.." && pwd)
toolchain_file=$repo_dir/cmake/mingw-w64-x86_64.cmake
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/kep-archive-plotter/windows-toolchain
triplet=x86_64-w64-mingw32

# Bumped by hand for a change outside the functions below that must rebuild everything.
recipe_version=1

# Build order: a component comes after those it builds on.
components=(httplib libjpeg qpdf googletest mosquitto qtbase qtimageformats qcustomplot)
declare -A source_of=(
  [httplib]=cpp-httplib=0.11.4+ds-1+deb12u1
  [libjpeg]=libjpeg-turbo=1:2.1.5-2
  [qpdf]=qpdf=11.3.0-1+deb12u1
  [googletest]=googletest=1.12.1-0.2
  [mosquitto]=mosquitto=2.0.11-1.2+deb12u2
  [qtbase]=qt6-base=6.4.2+dfsg-10
  [qtimageformats]=qt6-imageformats=6.4.2-1
  [qcustomplot]=qcustomplot=2.1.0+dfsg1-3.1
)
declare -A depends_on=(
  [qpdf]=libjpeg
  [qtimageformats]=qtbase
  [qcustomplot]=qtbase
)

# Debian packages the builds need.
host_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-tools libz-mingw-w64-dev
  cmake ninja-build dpkg-dev pkgconf perl xz-utils
  qt6-base-dev qt6-base-dev-tools
  wine wine64 nsis
)

log() { printf '%s\n' "toolchain: $*" >&2; }
die() { log "$*"; exit 1; }

# ---------------------------------------------------------------- helpers
# Everything named tc_* is part of every component's key.

tc_sha() { sha256sum | cut -c1-"${1:-64}"; }

tc_install_host_packages() {
  local missing=() p
  for p in "${host_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  log "installing ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

# A private apt set-up that knows the machine's archives as deb-src: the
# machine's own apt configuration is never changed. The archives, suites,
# components and keys come from its sources; apt checks the signatures with
# the same Signed-By keys, and the files against the signed indexes.
tc_apt_setup() {
  [ -n "${apt_opts+set}" ] && return 0
  local apt_dir=$cache_root/apt
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local f found=false
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      {
        types = ""; enabled = 1; out = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^#/) continue
          if ($i ~ /^Types:/) { types = $i; continue }
          if ($i ~ /^Enabled:[ \t]*no/) enabled = 0
          out = out $i "\n"
        }
        if (enabled && types ~ /(^|[ \t:])deb([ \t]|$)/) printf "Types: deb-src\n%s\n", out
      }' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
    [ -s "$apt_dir/sources.list.d/$(basename "$f")" ] && found=true
  done
  : >"$apt_dir/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list"
    [ -s "$apt_dir/sources.list" ] && found=true
  fi
  $found || die "no Debian archive found in /etc/apt/sources.list.d/*.sources or /etc/apt/sources.list"
  apt_opts=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
  )
  # As root apt would hand the download to its _apt user, who cannot enter the cache.
  [ "$(id -u)" -ne 0 ] || apt_opts+=(-o APT::Sandbox::User=root)
  log "reading the source indexes"
  apt-get "${apt_opts[@]}" update -q >"$log_dir/apt.log" 2>&1 || { cat "$log_dir/apt.log" >&2; die "apt-get update failed"; }
}

# tc_fetch NAME: unpacks NAME's Debian source (with Debian's patches) into
# $build_dir/NAME and sets src to it.
tc_fetch() {
  local name=$1 wanted=${source_of[$1]}
  tc_apt_setup
  local dir=$build_dir/$name-source
  rm -rf "$dir" && mkdir -p "$dir"
  (cd "$dir" && tc_run "$name" apt-get "${apt_opts[@]}" source -q "$wanted")
  src=$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1)
  [ -n "$src" ] || die "$name: no source unpacked from $wanted"
}

# tc_run NAME COMMAND...: runs a build step, its output into NAME's log.
tc_run() {
  local name=$1; shift
  if [ "${KEP_TOOLCHAIN_VERBOSE:-0}" = 1 ]; then
    "$@" 2>&1 | tee -a "$log_dir/$name.log" >&2
  elif ! "$@" >>"$log_dir/$name.log" 2>&1; then
    tail -n 60 "$log_dir/$name.log" >&2
    die "$name: failed: $* (the whole log: $log_dir/$name.log)"
  fi
}

# tc_cmake NAME SOURCE [ARGS...]: configures NAME for Windows in $build_dir/NAME and builds it.
tc_cmake() {
  local name=$1 source=$2; shift 2
  mkdir -p "$build_dir/$name"
  cd "$build_dir/$name"
  tc_run "$name" cmake -G Ninja -S "$source" -B "$build_dir/$name" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DKEP_WINDOWS_PREFIX="$partial" \
    -DCMAKE_INSTALL_PREFIX="$partial" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR= \
    "$@"
}

tc_build() {
  local name=$1; shift
  tc_run "$name" cmake --build "$build_dir/$name" -j "$jobs" "$@"
}

# tc_install NAME [COMPONENT...]: installs NAME's build (or the given install
# components of it) into NAME's staging folder.
tc_install() {
  local name=$1; shift
  if [ $# -eq 0 ]; then
    DESTDIR=$stage_dir/$name tc_run "$name" cmake --install "$build_dir/$name"
  else
    local c
    for c in "$@"; do
      DESTDIR=$stage_dir/$name tc_run "$name" cmake --install "$build_dir/$name" --component "$c"
    done
  fi
}

# Where a component's function puts files of its own (staged like an install).
tc_staged() { printf '%s\n' "$stage_dir/$1$partial"; }

# tc_remove NAME: removes the files of NAME that the manifest lists.
tc_remove() {
  local name=$1 manifest=$partial/.stamps/$1.files
  [ -f "$manifest" ] || return 0
  (cd "$partial" && xargs -r -d '\n' rm -f <"$manifest")
  rm -f "$manifest" "$partial/.stamps/$name"
}

# tc_commit NAME: moves NAME's staged files into the prefix: the manifest
# first, the stamp last, so that a half-copied component is never taken for done.
tc_commit() {
  local name=$1 staged
  staged=$(tc_staged "$name")
  [ -d "$staged" ] || die "$name: installed nothing"
  (cd "$staged" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$partial/.stamps/$name.files"
  cp -a "$staged/." "$partial/"
  printf '%s\n' "${key_of[$name]}" >"$partial/.stamps/$name"
  cd "$cache_root"
  rm -rf "$stage_dir/$name" "$build_dir/$name" "$build_dir/$name-source" "$build_dir/$name-libs"
}

# tc_relocate FROM TO: rewrites the path FROM into TO in the prefix's text files.
tc_relocate() {
  local from=$1 to=$2
  [ "$from" = "$to" ] && return 0
  { grep -rlIF --exclude-dir=.stamps -e "$from" "$partial" || true; } |
    xargs -r -d '\n' sed -i "s|$from|$to|g"
}

# ---------------------------------------------------------------- components

# cpp-httplib: header only, with upstream's CMake package (httplib::httplib,
# which brings ws2_32). Without OpenSSL, zlib or Brotli: plain HTTP.
build_httplib() {
  tc_fetch httplib
  tc_cmake httplib "$src" \
    -DHTTPLIB_USE_OPENSSL_IF_AVAILABLE=OFF -DHTTPLIB_USE_ZLIB_IF_AVAILABLE=OFF \
    -DHTTPLIB_USE_BROTLI_IF_AVAILABLE=OFF -DHTTPLIB_COMPILE=OFF
  tc_install httplib
}

# libjpeg-turbo, static, for qpdf alone (Qt has its own copy). No SIMD: qpdf
# only decodes JPEG when asked to, and nasm is not needed.
build_libjpeg() {
  tc_fetch libjpeg
  tc_cmake libjpeg "$src" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  tc_build libjpeg
  tc_install libjpeg
  # Only the library and headers: no programs, manual pages or docs.
  rm -rf "$(tc_staged libjpeg)/bin" "$(tc_staged libjpeg)/share"
}

# qpdf: the shared library only (qpdf::libqpdf), its native crypto alone (no
# GnuTLS or OpenSSL), zlib and libjpeg linked in statically. No programs,
# tests, examples or docs.
build_qpdf() {
  tc_fetch qpdf
  # Its configure checks link "Advapi32", as spelt for Windows' file names;
  # Debian's MinGW library is libadvapi32.a.
  mkdir -p "$build_dir/qpdf-libs"
  ln -sf /usr/$triplet/lib/libadvapi32.a "$build_dir/qpdf-libs/libAdvapi32.a"
  # Only the prefix's pkg-config files: so zlib is Debian's static MinGW one.
  PKG_CONFIG_LIBDIR=$partial/lib/pkgconfig tc_cmake qpdf "$src" \
    -DPKG_CONFIG_EXECUTABLE="$(command -v $triplet-pkg-config)" \
    -DUSE_IMPLICIT_CRYPTO=OFF -DREQUIRE_CRYPTO_NATIVE=ON \
    -DBUILD_STATIC_LIBS=OFF -DBUILD_SHARED_LIBS=ON \
    -DBUILD_DOC=OFF -DINSTALL_MANUAL=OFF -DINSTALL_EXAMPLES=OFF \
    -DZLIB_H_PATH=/usr/$triplet/include -DZLIB_LIB_PATH=/usr/$triplet/lib/libz.a \
    -DCMAKE_EXE_LINKER_FLAGS="-L$build_dir/qpdf-libs"
  tc_build qpdf --target libqpdf
  # The programs' copy of the MinGW run-time DLLs is not made: the prefix takes them from Debian.
  mkdir -p "$build_dir/qpdf/qpdf/extra-dlls"
  # The DLL, its import library and the CMake package are in no install component.
  tc_install qpdf lib dev Unspecified
}

# GoogleTest with GoogleMock, static (GTest::gtest, gtest_main, gmock, gmock_main).
build_googletest() {
  tc_fetch googletest
  tc_cmake googletest "$src" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -DBUILD_SHARED_LIBS=OFF
  tc_build googletest
  tc_install googletest
}

# libmosquitto, the MQTT client library alone: a DLL with its import library
# and headers, and a small CMake package (mosquitto::libmosquitto). No broker,
# clients, apps, plugins, C++ wrapper, cJSON or docs. No TLS either: that
# would need OpenSSL cross-built for Windows, which Debian does not have.
# Threads come from MinGW's winpthreads (upstream's CMake only knows a
# pthreads-win32 folder on Windows, hence the define and the -pthread).
build_mosquitto() {
  tc_fetch mosquitto
  tc_cmake mosquitto "$src" \
    -DWITH_TLS=OFF -DWITH_TLS_PSK=OFF -DWITH_EC=OFF -DWITH_CJSON=OFF \
    -DWITH_BROKER=OFF -DWITH_CLIENTS=OFF -DWITH_APPS=OFF -DWITH_PLUGINS=OFF \
    -DWITH_LIB_CPP=OFF -DDOCUMENTATION=OFF -DWITH_UNIX_SOCKETS=OFF -DWITH_SRV=OFF \
    -DWITH_STATIC_LIBRARIES=OFF -DWITH_BUNDLED_DEPS=ON \
    -DWITH_THREADING=OFF -DCMAKE_C_FLAGS=-DWITH_THREADING -DCMAKE_SHARED_LINKER_FLAGS=-pthread
  tc_build mosquitto --target libmosquitto
  local out
  out=$(tc_staged mosquitto)
  mkdir -p "$out/bin" "$out/lib/cmake/mosquitto" "$out/include"
  cp "$build_dir/mosquitto/lib/libmosquitto.dll" "$out/bin/"
  cp "$build_dir/mosquitto/lib/libmosquitto.dll.a" "$out/lib/"
  cp "$src/include/mosquitto.h" "$src/include/mqtt_protocol.h" "$out/include/"
  local version
  version=$(sed -n 's/^#define LIBMOSQUITTO_MAJOR \([0-9]*\).*/\1/p;s/^#define LIBMOSQUITTO_MINOR \([0-9]*\).*/\1/p;s/^#define LIBMOSQUITTO_REVISION \([0-9]*\).*/\1/p' \
    "$src/include/mosquitto.h" | paste -sd.)
  cat >"$out/lib/cmake/mosquitto/mosquittoConfig.cmake" <<'EOF'
# SPDX-License-Identifier: GPL-3.0-or-later
# libmosquitto (client library, no TLS) for Windows: mosquitto::libmosquitto.
get_filename_component(_mosquitto_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET mosquitto::libmosquitto)
  add_library(mosquitto::libmosquitto SHARED IMPORTED)
  set_target_properties(mosquitto::libmosquitto PROPERTIES
    IMPORTED_LOCATION "${_mosquitto_prefix}/bin/libmosquitto.dll"
    IMPORTED_IMPLIB "${_mosquitto_prefix}/lib/libmosquitto.dll.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_mosquitto_prefix}/include"
    INTERFACE_LINK_LIBRARIES ws2_32)
endif()
unset(_mosquitto_prefix)
EOF
  cat >"$out/lib/cmake/mosquitto/mosquittoConfigVersion.cmake" <<EOF
# SPDX-License-Identifier: GPL-3.0-or-later
set(PACKAGE_VERSION "$version")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
  if(PACKAGE_FIND_VERSION STREQUAL PACKAGE_VERSION)
    set(PACKAGE_VERSION_EXACT TRUE)
  endif()
endif()
EOF
}

# Qt 6 base: Core, Gui, Widgets, PrintSupport, Network and Test as DLLs; the
# windows and offscreen platforms, the windowsvista style, the PNG, JPEG, ICO
# and GIF image formats; zlib, libpng, libjpeg, FreeType, HarfBuzz and PCRE2
# from Qt's own copies. The host tools (moc, rcc, uic) are Debian's Qt 6.4.2.
# OpenGL stays: without it the windows platform plugin does not compile in
# 6.4.2. Tablets go: the Debian source has no wintab. Direct2D goes, and with
# it DirectWrite (fonts are drawn with GDI): DirectWrite's font engine is
# only compiled with Direct2D, and PrintSupport fails to link without it.
# Widgets the project does not use go too (graphics view, MDI area, wizard,
# dial, LCD number, column view, font combo box, key sequence edit, splash
# screen): with the OpenGL modules, about a tenth of the build.
build_qtbase() {
  tc_fetch qtbase
  # No OpenGL module and OpenGL widgets: the windows platform plugin needs
  # only Qt Gui's OpenGL part, which it has.
  sed -i -e '/add_subdirectory(opengl)/d' -e '/add_subdirectory(openglwidgets)/d' "$src/src/CMakeLists.txt"
  sed -i -e '/Qt::OpenGLPrivate/d' "$src/src/plugins/platforms/windows/CMakeLists.txt"
  tc_cmake qtbase "$src" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
    -DFEATURE_openssl=OFF -DFEATURE_dtls=OFF -DFEATURE_ocsp=OFF -DFEATURE_icu=OFF \
    -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF -DFEATURE_gssapi=OFF -DFEATURE_libproxy=OFF \
    -DFEATURE_glib=OFF -DFEATURE_fontconfig=OFF \
    -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_wizard=OFF -DFEATURE_dial=OFF \
    -DFEATURE_lcdnumber=OFF -DFEATURE_columnview=OFF -DFEATURE_fontcombobox=OFF \
    -DFEATURE_keysequenceedit=OFF -DFEATURE_splashscreen=OFF \
    -DFEATURE_qmake=OFF -DFEATURE_windeployqt=OFF -DFEATURE_androiddeployqt=OFF -DFEATURE_macdeployqt=OFF
  tc_build qtbase
  tc_install qtbase
}

# Qt 6 image formats: the TIFF plugin alone, with its own copy of libtiff.
build_qtimageformats() {
  tc_fetch qtimageformats
  tc_cmake qtimageformats "$src" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_tiff=ON -DFEATURE_system_tiff=OFF \
    -DFEATURE_webp=OFF -DFEATURE_jasper=OFF -DFEATURE_mng=OFF -DFEATURE_wbmp=OFF \
    -DFEATURE_tga=OFF -DFEATURE_icns=OFF -DFEATURE_macheif=OFF -DFEATURE_macjp2=OFF
  tc_build qtimageformats
  tc_install qtimageformats
  # TGA, WBMP and ICNS are built whatever the features say: dropped here.
  local out
  out=$(tc_staged qtimageformats)
  rm -f "$out"/plugins/imageformats/q{tga,wbmp,icns}.dll
  find "$out/lib/cmake/Qt6Gui" \( -iname 'Qt6QTgaPlugin*' -o -iname 'Qt6QWbmpPlugin*' -o -iname 'Qt6QIcnsPlugin*' \) -delete
}

# QCustomPlot as a DLL with Debian's CMake package (QCustomPlotQt6::QCustomPlotQt6,
# the files Debian's libqcustomplot-dev installs), the target also telling
# its users to import the DLL's symbols.
build_qcustomplot() {
  tc_fetch qcustomplot
  cat >>"$src/CMakeLists.txt" <<'EOF'
target_compile_definitions(${LIB_NAME} INTERFACE QCUSTOMPLOT_USE_LIBRARY)
EOF
  tc_cmake qcustomplot "$src" -DUSE_QT_VERSION=6 -DBUILD_SHARED_LIBS=ON
  tc_build qcustomplot
  tc_install qcustomplot
}

# ---------------------------------------------------------------- keys

# Bash prints the functions without their comments, and the toolchain file's
# comments and blank lines are left out: a change of wording rebuilds nothing.
common_key=$({
  echo "$recipe_version"
  declare -f $(compgen -A function tc_)
  sed -e 's/^[[:space:]]*#.*$//' -e '/^[[:space:]]*$/d' "$toolchain_file"
} | tc_sha)
declare -A key_of=()
prefix_key_input=""
for c in "${components[@]}"; do
  key_of[$c]=$({
    echo "$c ${source_of[$c]} $common_key"
    declare -f "build_$c"
    for d in ${depends_on[$c]:-}; do echo "$d ${key_of[$d]}"; done
  } | tc_sha)
  prefix_key_input+="$c ${key_of[$c]}"$'\n'
done
prefix=$cache_root/$(printf '%s' "$prefix_key_input" | tc_sha 12)

case "${1:-}" in
  --print-prefix) printf '%s\n' "$prefix"; exit 0 ;;
  "") ;;
  *) echo "Usage: tools/windows/toolchain.sh [--print-prefix]" >&2; exit 64 ;;
esac

if [ -f "$prefix/.complete" ]; then
  printf '%s\n' "$prefix"
  exit 0
fi

# ---------------------------------------------------------------- build

mkdir -p "$cache_root"
exec 9>"$cache_root/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then   # made by another run while this one waited
  printf '%s\n' "$prefix"
  exit 0
fi

tc_install_host_packages
jobs=${KEP_TOOLCHAIN_JOBS:-$(nproc)}
partial=$prefix.partial
build_dir=$cache_root/build
stage_dir=$build_dir/stage
log_dir=$cache_root/logs
rm -rf "$build_dir"
mkdir -p "$build_dir" "$stage_dir" "$log_dir"

# A new prefix starts from the newest other one, whose components with
# unchanged keys are kept.
if [ ! -d "$partial" ]; then
  # (an unfinished one has stamps only for the components it finished)
  seed=$(find "$cache_root" -mindepth 1 -maxdepth 1 -type d \( -name '????????????' -o -name '????????????.partial' \) \
           ! -name "$(basename "$prefix")*" -printf '%T@ %p\n' | sort -rn | head -1 | cut -d' ' -f2-)
  if [ -n "$seed" ] && [ -d "$seed/.stamps" ]; then
    log "starting from $seed"
    rm -rf "$prefix.copying"
    cp -a "$seed" "$prefix.copying"
    rm -f "$prefix.copying/.complete"
    mv "$prefix.copying" "$partial"
    tc_relocate "$seed" "$partial"
  fi
fi
mkdir -p "$partial/.stamps"

# Components whose key changed, and those built on them, go.
for c in "${components[@]}"; do
  if [ "$(cat "$partial/.stamps/$c" 2>/dev/null)" != "${key_of[$c]}" ]; then
    tc_remove "$c"
  fi
done

for c in "${components[@]}"; do
  [ "$(cat "$partial/.stamps/$c" 2>/dev/null)" = "${key_of[$c]}" ] && continue
  log "$c: building from ${source_of[$c]} with $jobs jobs"
  : >"$log_dir/$c.log"
  started=$SECONDS
  "build_$c"
  tc_commit "$c"
  log "$c: done in $((SECONDS - started)) s"
done

# The prefix's files name it where it will be.
tc_relocate "$partial" "$prefix"
rm -rf "$build_dir"
date -u +%Y-%m-%dT%H:%M:%SZ >"$partial/.complete"
rm -rf "$prefix"
mv "$partial" "$prefix"

# Unfinished prefixes go; of the older finished ones the newest is kept, for
# switching between branches.
cd "$cache_root"
find "$cache_root" -mindepth 1 -maxdepth 1 -type d \( -name '*.partial' -o -name '*.copying' \) -print0 | xargs -r -0 rm -rf
find "$cache_root" -mindepth 1 -maxdepth 1 -type d -name '????????????' ! -path "$prefix" \
  -printf '%T@ %p\n' | sort -rn | tail -n +2 | cut -d' ' -f2- | xargs -r -d '\n' rm -rf
log "ready"
printf '%s\n' "$prefix"
