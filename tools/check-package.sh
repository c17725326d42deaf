#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from an already built tree and checks it: its
# control data and file list, its copyright file and the licences it names,
# that it states no address beyond those given, the desktop entry, the
# AppStream metadata, lintian, the manual pages, and the programs unpacked
# into a temporary root: their versions, kep-plot on the sample archive, the
# window finding its installed images, and the guide's scheduled report as
# written (docs/guide.md).
#   tools/check-package.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
app_id=org.kep5xx.archive_plotter
viewer_id=org.kep5xx.storm_viewer
work=$(mktemp -d)
window_pid=
watch_pid=
cleanup() {
  [ -z "$window_pid" ] || kill "$window_pid" 2>/dev/null || true
  [ -z "$watch_pid" ] || kill "$watch_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
debs=("$work"/package/kep-archive-plotter_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: ${debs[*]}"
deb=${debs[0]}
echo "== $(basename "$deb")"

dpkg-deb --info "$deb"
version=$(dpkg-deb --field "$deb" Version)
maintainer=$(dpkg-deb --field "$deb" Maintainer)
grep -q 'GPL-3\.0-or-later' <<<"$(dpkg-deb --field "$deb" Description)" || fail "the description names no licence"
depends=$(dpkg-deb --field "$deb" Depends)
# Worked out from the linked libraries by dpkg-shlibdeps, plus the TIFF plugin.
for package in libc6 libqt6widgets6 libqcustomplot2.1-qt6 libqpdf29 libcpp-httplib0.11 libmosquitto1 qt6-image-formats-plugins; do
  grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done

dpkg-deb --contents "$deb"
cat >"$work/expected" <<EOF
./usr/bin/kep-archive-plotter
./usr/bin/kep-plot
./usr/bin/kep-storm-viewer
./usr/share/applications/$app_id.desktop
./usr/share/applications/$viewer_id.desktop
./usr/share/doc/kep-archive-plotter/changelog.gz
./usr/share/doc/kep-archive-plotter/copyright
./usr/share/icons/hicolor/128x128/apps/$app_id.png
./usr/share/icons/hicolor/128x128/apps/$viewer_id.png
./usr/share/icons/hicolor/64x64/apps/$app_id.png
./usr/share/icons/hicolor/64x64/apps/$viewer_id.png
./usr/share/kep-archive-plotter/KEP_alarm.wav
./usr/share/kep-archive-plotter/KEP_archive_icon.ico
./usr/share/kep-archive-plotter/Morvane logo 15pct trans.png
./usr/share/man/man1/kep-archive-plotter.1.gz
./usr/share/man/man1/kep-plot.1.gz
./usr/share/man/man1/kep-storm-viewer.1.gz
./usr/share/metainfo/$app_id.metainfo.xml
./usr/share/metainfo/$viewer_id.metainfo.xml
EOF
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort >"$work/files"
diff -u "$work/expected" <(LC_ALL=C sort "$work/expected") >/dev/null || fail "the expected list is not sorted"
diff -u "$work/expected" "$work/files" || fail "the package holds other files than those expected"

root="$work/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"

# Each program on the desktop: its entry, its icon, its metadata.
for id in "$app_id" "$viewer_id"; do
  desktop="$share/applications/$id.desktop"
  desktop-file-validate "$desktop"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  exec=$(sed -n 's/^Exec=//p' "$desktop")
  [ "$icon" = "$id" ] || fail "$id.desktop names the icon $icon"
  for size in 64 128; do
    [ -f "$share/icons/hicolor/${size}x$size/apps/$icon.png" ] || fail "no ${size}-pixel icon $icon in the package"
  done
  [ -x "$root/usr/bin/$exec" ] || fail "no program $exec in the package"
  # With the network: any web address the metadata gives must answer.
  metainfo="$share/metainfo/$id.metainfo.xml"
  appstreamcli validate "$metainfo"
  grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metadata of $id: its release is not $version"
  grep -qF "<binary>$exec</binary>" "$metainfo" || fail "the metadata of $id does not provide $exec"
done
grep -qx 'Name=KEP-5XX Storm Viewer' "$share/applications/$viewer_id.desktop" \
  || fail "the storm viewer's menu entry is not named KEP-5XX Storm Viewer"

# The copyright file in Debian's machine-readable format: the project's code
# under GPL-3.0-or-later, and the libraries the programs link under the
# licences the copyright files of their Debian packages give.
copyright="$root/usr/share/doc/kep-archive-plotter/copyright"
[ "$(head -n 1 "$copyright")" = 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] \
  || fail "the copyright file is not in Debian's machine-readable format"
# Every line a field or the continuation of one.
! grep -vnE '^($|[A-Z][A-Za-z-]*:| )' "$copyright" || fail "the copyright file has lines that are no field"
grep -qx 'License: GPL-3+' <<<"$(grep -A 2 -x 'Files: \*' "$copyright")" || fail "the project's files are not under GPL-3+"
grep -q 'GPL-3\.0-or-later' "$copyright" || fail "the copyright file does not name GPL-3.0-or-later"
flat=$(tr -s '\n ' '  ' <"$copyright")
while IFS='|' read -r ours debian_package theirs; do
  grep -qF "$ours" <<<"$flat" || fail "the copyright file does not say \"$ours\""
  grep -qF "$theirs" "/usr/share/doc/$debian_package/copyright" \
    || fail "Debian's copyright file of $debian_package no longer says \"$theirs\""
done <<'EOF'
The Qt Company Ltd.: LGPL-3 or GPL-2|libqt6widgets6|License: LGPL-3 or GPL-2
Emanuel Eichhammer: GPL-3+|libqcustomplot2.1-qt6|License: GPL-3+
Jay Berkenbilt: Apache-2.0|libqpdf29|Licensed under the Apache License, Version 2.0
Yuji Hirose: Expat|libcpp-httplib0.11|License: Expat
Roger A. Light: EPL-2.0 or EDL-1.0|libmosquitto1|License: EPL-2.0 or EDL-1.0
EOF
echo "copyright: GPL-3.0-or-later, and the linked libraries' licences"

# No address the builder did not give: every mail and web address in the
# control data and the text files is the maintainer's, a web address given
# to CMake, or that of a licence or of the copyright format; and none is on
# a name kept for examples and tests.
given() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
allowed=("$(sed 's/.*<\(.*\)>$/\1/' <<<"$maintainer")" "$(given KEP_HOMEPAGE)" "$(given KEP_SCREENSHOT_URL)"
         https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/ https://www.gnu.org/licenses/)
{
  dpkg-deb --field "$deb"
  find "$root" -type f -name '*.gz' -exec zcat {} +
  find "$root" -type f ! -name '*.gz' -exec grep -Ih . {} +
} >"$work/text"
grep -oE 'https?://[^][ <>"'"'"')]*[^][ <>"'"'"').,;:]|[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]*[A-Za-z0-9]' "$work/text" \
  | sort -u >"$work/addresses"
while read -r address; do
  [[ " ${allowed[*]} " == *" $address "* ]] || fail "the package states an address nobody gave: $address"
  host=$(sed -E 's|^https?://([^/:]+).*|\1|; s|^.*@||' <<<"$address")
  ! grep -qiE '(^|\.)(example|invalid|test|example\.(com|net|org))$' <<<"$host" \
    || fail "the package states an address on a name kept for examples: $address"
done <"$work/addresses"
echo "addresses: $(tr '\n' ' ' <"$work/addresses")and no other"

# Every tag lintian has, pedantic and informational ones included. No error or
# warning, and no hardening tag at all; but where no maintainer was given,
# lintian's remarks on the local user's address (root, a host without a
# domain) are about the machine that built the package, not the package.
lintian --pedantic --display-info --fail-on none "$deb" >"$work/lintian" 2> >(grep -v 'running with root privileges' >&2)
cat "$work/lintian"
# One hardening tag is lintian's guess, not a fact: hardening-no-fortify-functions
# says that no call in a program uses a checked variant, which is so when the
# compiler knows no buffer size at any call it could check. The programs are
# compiled with -D_FORTIFY_SOURCE=2 under the optimiser, and that is checked
# here instead; every other hardening tag fails.
grep -q -- '-D_FORTIFY_SOURCE=2' "$build/build.ninja" || fail "the programs were not compiled with -D_FORTIFY_SOURCE=2"
! grep 'hardening' "$work/lintian" | grep -v ': hardening-no-fortify-functions ' \
  || fail "lintian finds the programs not hardened"
local_tags='^$'
if grep -qx 'KEP_MAINTAINER_IS_LOCAL_USER:INTERNAL=ON' "$build/CMakeCache.txt"; then
  local_tags=': (root-in-contact|bogus-mail-host(-in-debian-changelog)?) '
  echo "lintian: the maintainer is the local user, $maintainer: no DEBFULLNAME and DEBEMAIL were given"
fi
! grep -E '^[EW]: ' "$work/lintian" | grep -vE "$local_tags" || fail "lintian has errors or warnings"
echo "lintian: no hardening tag beyond its guess on fortified calls, no errors or warnings"

for page in kep-plot kep-archive-plotter kep-storm-viewer; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" >"$work/$page.txt" 2>"$work/man.err"
  [ ! -s "$work/man.err" ] || fail "man warns about $page(1): $(cat "$work/man.err")"
  grep -q "^NAME" "$work/$page.txt" || fail "$page(1) renders without a NAME section"
done
echo "man: the three pages render without warnings"

# The unpacked programs are the package's version, and so is its changelog.
for program in kep-plot kep-archive-plotter kep-storm-viewer; do
  [ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version)" = "$program $version" ] \
    || fail "$program --version does not say $program $version"
done
zcat "$share/doc/kep-archive-plotter/changelog.gz" >"$work/changelog"
[[ "$(head -n 1 "$work/changelog")" == "kep-archive-plotter ($version) "* ]] \
  || fail "the changelog does not begin with version $version"
! grep '^ -- ' "$work/changelog" | grep -vF " -- $maintainer  " || fail "the changelog names another maintainer than $maintainer"
echo "version: $version, the programs' and the changelog's"

# The unpacked kep-plot on the sample archive, a window given two ways.
kep_plot="$root/usr/bin/kep-plot"
mkdir "$work/out"
last_line() { "$kep_plot" "$@" | tail -n 1; }
[ "$(last_line warnings --archive docs/sample-archive --output "$work/out" --day 2014-03-04)" = "Plotting complete" ] \
  || fail "kep-plot warnings --day failed"
[ "$(last_line flashes --archive docs/sample-archive --output "$work/out" --start "2014 03 04 00 00" \
      --end "2014 03 07 00 00")" = "Plotting and csv file complete (595 flashes, 595 plotted)" ] \
  || fail "kep-plot flashes --start/--end failed"
for file in KEP5XX_warning_flags_04-03-2014.png KEP5XX_csv_flashes_with_time_04-03-2014.png \
            "KEP5XX CSV extracted flashes 04-03-2014.csv"; do
  [ -s "$work/out/$file" ] || fail "kep-plot wrote no $file"
done
echo "kep-plot: the sample archive charted"

# The unpacked window, started offscreen in an empty folder, reads both images
# from the installed data folder.
mkdir "$work/empty"
(cd "$work/empty" && QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="kep.images.info=true" \
  exec "$root/usr/bin/kep-archive-plotter" 2>"$work/window.log") &
window_pid=$!
for image in KEP_archive_icon.ico "Morvane logo 15pct trans.png"; do
  expected="kep.images: $image read from $share/kep-archive-plotter/$image"
  for _ in $(seq 100); do
    grep -qF "$expected" "$work/window.log" && break
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -qF "$expected" "$work/window.log" || fail "the window did not read $image from its data folder: $(cat "$work/window.log")"
done
kill -0 "$window_pid" 2>/dev/null || fail "the window did not stay up: $(cat "$work/window.log")"
kill "$window_pid"
wait "$window_pid" 2>/dev/null || true
window_pid=
echo "window: icon and logo read from the installed data folder"

# The guide's cron line and systemd service, as written, with the unpacked
# kep-plot on the path: once on an archive holding yesterday, once on an empty one.
home="$work/home"
mkdir -p "$home/kep-reports"
"$build/tools/generator/kep-archive-gen" --out "$home/kep-archive" --start "$(date -d yesterday +%F)" --days 1 --cadence 60 \
  >/dev/null
cron=$(grep -E '^    [0-9]+ [0-9]+ \* \* \* ' docs/guide.md | sed -E 's/^    ([^ ]+ ){5}//; s/\\%/%/g')
# The report's service, the first ExecStart (the watch's service follows it).
service=$(sed -n 's/^    ExecStart=//p' docs/guide.md | head -n 1 | sed 's/\$\$/$/g; s/%%/%/g')
[ -n "$cron" ] && [ -n "$service" ] || fail "no cron line or ExecStart in docs/guide.md"
scheduled() {  # how cron and systemd run the command: sh, from the home folder, a bare environment
  (cd "$home" && env -i HOME="$home" PATH="$root/usr/bin:/usr/bin:/bin" LANG=C.UTF-8 "$@")
}
for way in cron service; do
  rm -rf "$home/kep-reports"/*
  if [ $way = cron ]; then scheduled /bin/sh -c "$cron" 2>"$work/err"; else eval "scheduled $service" 2>"$work/err"; fi \
    || fail "the guide's $way run failed: $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "the guide's $way run printed on standard error: $(cat "$work/err")"
  folder="$home/kep-reports/$(date +%F)"
  day=$(date -d yesterday +%d-%m-%Y)
  for file in "KEP5XX_warning_flags_$day.png" "KEP5XX_csv_flashes_with_time_$day.png" \
              "KEP5XX CSV extracted flashes $day.csv"; do
    [ -s "$folder/$file" ] || fail "the guide's $way run wrote no $file"
  done
done
mv "$home/kep-archive" "$home/elsewhere"
mkdir "$home/kep-archive"
status=0
scheduled /bin/sh -c "$cron" 2>"$work/err" || status=$?
[ $status -eq 1 ] || fail "the guide's cron run on an empty archive ended with status $status, not 1"
grep -qx "kep-plot warnings: exit status 1, No KEP data CSV files in this folder" "$work/err" \
  || fail "the guide's cron run on an empty archive did not say why: $(cat "$work/err")"
echo "guide: the scheduled report runs as written, and says on standard error why it failed"

# The unpacked watch with --serve, as a service runs it: its page and its
# health once a round has passed (yesterday's readings: unverified, 503),
# and 0 at SIGTERM.
mkdir -p "$home/kep-live"
(cd "$home" && exec env -i HOME="$home" PATH="$root/usr/bin:/usr/bin:/bin" LANG=C.UTF-8 \
  kep-plot watch --archive "$home/elsewhere" --output "$home/kep-live" --every 1 --serve 127.0.0.1:0 \
  >"$work/watch.out" 2>"$work/watch.err") &
watch_pid=$!
address=
for _ in $(seq 100); do
  address=$(sed -n 's/^Serving the present at //p' "$work/watch.out")
  [ -z "$address" ] || break
  sleep 0.1
done
[ -n "$address" ] || fail "the unpacked watch did not serve: $(cat "$work/watch.out" "$work/watch.err")"
curl -sf "$address" | grep -q '<h1 id="state">' || fail "the unpacked watch did not answer its page at $address"
health=
for _ in $(seq 50); do
  health=$(curl -s -o "$work/health" -w '%{http_code}' "${address}health")
  [ "$health" = 503 ] && grep -q '"status": "fail"' "$work/health" && ! grep -q 'Retry-After' "$work/health" \
    && [ -s "$home/kep-live/KEP5XX_live_status.json" ] && break
  sleep 0.1
done
grep -q '"observedValue": "unverified"' "$work/health" || fail "the unpacked watch's health: $health $(cat "$work/health")"
kill -TERM "$watch_pid"
status=0
wait "$watch_pid" || status=$?
watch_pid=
[ $status -eq 0 ] || fail "the unpacked watch ended with status $status at SIGTERM: $(cat "$work/watch.err")"
echo "watch: the unpacked kep-plot served its page and health at $address, and ended with 0 at SIGTERM"
