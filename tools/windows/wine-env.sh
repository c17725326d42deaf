# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up the environment for running the project's Windows programs under
# Wine (Debian's Wine 8, 64-bit), to be sourced:
#
#   . tools/windows/wine-env.sh
#   wine build-windows/tests/some_test.exe
#
# It sets KEP_WINDOWS_PREFIX (unless set: the prefix tools/windows/toolchain.sh
# makes), WINEPREFIX (a 64-bit Wine prefix of the project's own under the
# cache folder, made on first use: about 2 minutes), WINEDEBUG, WINEDLLOVERRIDES
# (no Mono or Gecko prompt, no menu entries) and WINEPATH (the prefix's DLLs,
# then the MinGW run-time DLLs from Debian's packages).
#
# Wine does not hand the Linux environment's QT_* variables to the program,
# so the Wine prefix's own environment (HKCU\Environment, which every program
# started in it reads) holds:
#   QT_QPA_PLATFORM=offscreen   every program runs without a display; pass
#                               -platform windows for a real window
#   QT_QPA_FONTDIR=<DejaVu>     the offscreen platform on Windows reads its
#                               fonts from one folder: Debian's DejaVu fonts,
#                               the ones the Linux tests draw with
# A value set with `kep_wine_setenv NAME VALUE` stays in the Wine prefix; for
# one run: wine cmd /c "set NAME=VALUE&& program.exe".
#
# The Wine server outlives each program by a minute (see below) and keeps
# the display it started with: before opening real windows under Xvfb, and
# after, end it with "$KEP_WINESERVER" -k (as smoke/check.sh does).

_kep_wine_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ -z "${KEP_WINDOWS_PREFIX:-}" ]; then
  KEP_WINDOWS_PREFIX=$(bash "$_kep_wine_here/toolchain.sh" --print-prefix)
fi
export KEP_WINDOWS_PREFIX

export WINEARCH=win64
export WINEPREFIX=${KEP_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/kep-archive-plotter/wine}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"

# The Windows spelling of a Linux path (Wine's Z: drive is the root).
kep_wine_path() { printf 'Z:%s' "${1//\//\\}"; }

_kep_wine_dlls=("$KEP_WINDOWS_PREFIX/bin")
for _kep_dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  _kep_dll=$(x86_64-w64-mingw32-g++-posix -print-file-name="$_kep_dll")
  case "$_kep_dll" in
    /*) _kep_wine_dlls+=("$(dirname "$(readlink -f "$_kep_dll")")") ;;
  esac
done
WINEPATH=
for _kep_dir in "${_kep_wine_dlls[@]}"; do
  case ";$WINEPATH;" in
    *";$(kep_wine_path "$_kep_dir");"*) ;;
    *) WINEPATH=${WINEPATH:+$WINEPATH;}$(kep_wine_path "$_kep_dir") ;;
  esac
done
export WINEPATH
unset _kep_dll _kep_dir _kep_wine_dlls

if command -v wine >/dev/null 2>&1; then
  KEP_WINE=$(command -v wine)
elif command -v wine64 >/dev/null 2>&1; then
  KEP_WINE=$(command -v wine64)
else
  KEP_WINE=/usr/lib/wine/wine64
fi
export KEP_WINE
if command -v wineserver >/dev/null 2>&1; then
  KEP_WINESERVER=$(command -v wineserver)
else
  KEP_WINESERVER=/usr/lib/wine/wineserver
fi
export KEP_WINESERVER

# kep_wine_setenv NAME VALUE: sets a variable in the Wine prefix's environment.
kep_wine_setenv() {
  "$KEP_WINE" reg add 'HKCU\Environment' /v "$1" /t REG_SZ /d "$2" /f >/dev/null
}

# The Wine prefix, made once; a lock keeps two first runs from making it at once.
if [ ! -f "$WINEPREFIX/.kep-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 8
    if [ ! -f "$WINEPREFIX/.kep-ready" ]; then
      echo "wine-env: making the Wine prefix $WINEPREFIX (once)" >&2
      "$KEP_WINE" wineboot --init >/dev/null 2>&1
      "$KEP_WINESERVER" -w
      kep_wine_setenv QT_QPA_PLATFORM offscreen
      kep_wine_setenv QT_QPA_FONTDIR "$(kep_wine_path /usr/share/fonts/truetype/dejavu)"
      "$KEP_WINESERVER" -w
      touch "$WINEPREFIX/.kep-ready"
    fi
  ) 8>"$WINEPREFIX.lock"
fi

# Nothing may wait for a person (CI is unattended): Wine's debugger writes a
# crash's report on standard error instead of showing a dialog. Set once in
# a Wine prefix made before this line was.
if [ ! -f "$WINEPREFIX/.kep-unattended" ]; then
  "$KEP_WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 \
    && touch "$WINEPREFIX/.kep-unattended"
fi

# A Wine server that outlives each program by a minute: without it every
# program pays for starting one (about 3 s against 0.2 s). Where one runs
# already, this one leaves at once (status 2). A new one gets Wine's own
# background processes (services, winedevice) started here, away from the
# caller's output: started by the program, they would hold its output open
# as long as the server lives, and CTest would wait for them.
if "$KEP_WINESERVER" -p60 >/dev/null 2>&1; then
  "$KEP_WINE" wineboot </dev/null >/dev/null 2>&1 || true
fi
