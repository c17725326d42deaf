#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The setup program in a fresh Wine prefix, on an X display (Xvfb):

  setup_check.py --setup SETUP.exe --programs FOLDER --linux-build build --work DIR

Run by tools/windows/check.sh under xvfb-run, with WINEPREFIX naming a new,
empty folder. Installs silently (/S); checks the installed files against
FOLDER (the zip's), the Start menu entries and the "Apps and features" entry;
runs the installed kep-plot.exe (--version, then a chart whose text is the
Linux build's, drawn with the fonts the setup installed); starts the main
window from its Start menu entry on the X display, checks its title and icon
and keeps a screenshot (DIR/window.png), closes it as the desktop would;
uninstalls silently and checks that nothing of the program is left but the
user's own files.
"""

import argparse
import os
import struct
import subprocess
import sys
import time
from pathlib import Path

from wine_checks import check, png_pixels, run, verdict, write_png

PRODUCT = "KEP-5XX Archive Plotter"
TITLE = "Morvane KEP-5XX Thunderstorm detector archive plotter"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\kep-archive-plotter"
LOCALE = "C.UTF-8"


def wine(*arguments, timeout=300):
    return run([os.environ["KEP_WINE"], *arguments], None, LOCALE, timeout=timeout)


def wait_for_wine():
    subprocess.run([os.environ["KEP_WINESERVER"], "-w"], timeout=300)


def files_under(folder):
    return sorted(str(p.relative_to(folder)) for p in folder.rglob("*") if p.is_file())


def shell_link(path):
    """The target, working folder and icon of a Windows shortcut (.lnk)."""
    data = path.read_bytes()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x01:  # an item ID list
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & 0x02:  # link information, with the target's local path
        size, _, _, _, local_path = struct.unpack_from("<IIIII", data, at)
        target = data[at + local_path:data.index(b"\0", at + local_path)].decode("latin-1")
        at += size
    strings = {}
    for bit, name in ((0x04, "name"), (0x08, "relative path"), (0x10, "working folder"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            # Wine counts the closing NUL, Windows does not.
            strings[name] = data[at + 2:at + 2 + 2 * count].decode("utf-16-le").rstrip("\0")
            at += 2 + 2 * count
    return target, strings


def registry_values(key):
    status, out, _ = wine("reg", "query", key, "/reg:64")
    values = {}
    for line in out.decode("utf-8", "replace").splitlines():
        parts = line.strip().split(None, 2)
        if status == 0 and len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) == 3 else ""
    return status, values


def x_windows():
    """(id, name) of every X window with a name."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    found = []
    for line in tree.splitlines():
        parts = line.strip().split(None, 1)
        if len(parts) == 2 and parts[0].startswith("0x") and parts[1].startswith('"'):
            found.append((parts[0], parts[1][1:parts[1].index('"', 1)]))
    return found


def window_icon(window_id):
    """The largest of the X window's icons (_NET_WM_ICON) as (width, height, ARGB values)."""
    out = subprocess.run(["xprop", "-id", window_id, "-notype", "32c", "_NET_WM_ICON"],
                         capture_output=True, text=True).stdout
    if "=" not in out:
        return None
    numbers = [int(n) & 0xFFFFFFFF for n in out.split("=", 1)[1].replace(",", " ").split()]
    icons, at = [], 0
    while at + 2 <= len(numbers):
        width, height = numbers[at], numbers[at + 1]
        icons.append((width, height, numbers[at + 2:at + 2 + width * height]))
        at += 2 + width * height
    return max(icons, key=lambda icon: icon[0]) if icons else None


def ico_image(path):
    """The first image of a 32-bit .ico as (width, height, ARGB values), top row first."""
    data = path.read_bytes()
    width, height = data[6] or 256, data[7] or 256
    offset = struct.unpack_from("<I", data, 6 + 12)[0]
    header = struct.unpack_from("<IiiHH", data, offset)
    assert header[4] == 32, f"{path}: {header[4]} bits a pixel"
    pixels = data[offset + header[0]:]
    rows = [struct.unpack_from(f"<{width}I", pixels, 4 * width * y) for y in range(height)]
    return width, height, [value for row in reversed(rows) for value in row]


def icon_difference(shown, drawn):
    """Mean difference per channel (0 to 255) of the shown icon from the drawn one scaled to its size."""
    sw, sh, spixels = shown
    dw, dh, dpixels = drawn
    total = 0
    for y in range(sh):
        for x in range(sw):
            # Each channel weighted by its opacity, so that hidden colour counts for nothing.
            a = spixels[y * sw + x]
            b = dpixels[(y * dh // sh) * dw + x * dw // sw]
            for shift in (0, 8, 16):
                total += abs(((a >> shift) & 255) * (a >> 24) - ((b >> shift) & 255) * (b >> 24)) / 255
            total += abs((a >> 24) - (b >> 24))
    return total / (sw * sh * 4)


def screenshot(path):
    """The X screen as a PNG file, read from xwd's dump (ZPixmap, 24 or 32 bits a pixel)."""
    dump = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    fields = struct.unpack_from(">25I", dump, 0)
    header_size, width, height = fields[0], fields[4], fields[5]
    step, line_bytes, colours = fields[11] // 8, fields[12], fields[19]
    assert step in (3, 4), f"xwd: {fields[11]} bits a pixel"
    start = header_size + 12 * colours
    # Blue, green, red from the lowest byte up (LSBFirst), else from the highest down.
    order = (2, 1, 0) if fields[7] == 0 else (step - 3, step - 2, step - 1)
    rows = []
    for y in range(height):
        line = dump[start + y * line_bytes:start + y * line_bytes + step * width]
        rows.append(bytes(line[step * x + i] for x in range(width) for i in order))
    write_png(path, width, height, rows)


def titled(name, title):
    """Whether a window's name is `title`, or `title` and what it shows (" - folder")."""
    return name == title or name.startswith(title + " - ")


def wait_for_window(title, shown):
    """Whether an X window titled `title` is there (shown True) or gone (False) within 30 s."""
    for _ in range(60):
        if any(titled(name, title) for _, name in x_windows()) == shown:
            return True
        time.sleep(0.5)
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--setup", type=Path, required=True)
    parser.add_argument("--programs", type=Path, required=True)
    parser.add_argument("--linux-build", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True)
    args = parser.parse_args()
    prefix = Path(os.environ["WINEPREFIX"])
    drive = prefix / "drive_c"
    installed = drive / "Program Files" / PRODUCT
    menu = drive / "ProgramData/Microsoft/Windows/Start Menu/Programs"
    links = {name: menu / f"{name}.lnk" for name in (PRODUCT, "KEP-5XX Storm Viewer")}

    started = time.monotonic()
    status, _, err = wine(str(args.setup), "/S")
    wait_for_wine()
    check(status == 0, f"the setup program ran silently (exit status {status}) {err.decode(errors='replace')}")
    expected = sorted(files_under(args.programs) + ["uninstall.exe"])
    check(installed.is_dir() and files_under(installed) == expected,
          f"every file of the package installed in C:\\Program Files\\{PRODUCT} ({len(expected)} files)")
    same = all((installed / name).read_bytes() == (args.programs / name).read_bytes()
               for name in files_under(args.programs) if (installed / name).is_file())
    check(same, "the installed files are the package's, byte for byte")
    for name, link in links.items():
        exists = link.is_file()
        target, strings = shell_link(link) if exists else ("", {})
        program = "kep-archive-plotter.exe" if name == PRODUCT else "kep-storm-viewer.exe"
        check(exists and target.endswith(f"\\{PRODUCT}\\{program}"), f"Start menu entry \"{name}\" runs {target}")
        check(strings.get("working folder") == "%USERPROFILE%",
              f"Start menu entry \"{name}\" works in {strings.get('working folder')}")
    status, values = registry_values(UNINSTALL_KEY)
    wanted = ("DisplayName", "DisplayVersion", "DisplayIcon", "UninstallString", "QuietUninstallString",
              "EstimatedSize")
    check(status == 0 and all(values.get(name) for name in wanted) and values["DisplayName"] == PRODUCT,
          f"the \"Apps and features\" entry: {values}")
    print(f"      installed in {time.monotonic() - started:.0f} s")
    # Installed again over itself, as a new version is: the earlier files go first, by their own uninstaller.
    status, _, _ = wine(str(args.setup), "/S")
    wait_for_wine()
    check(status == 0 and files_under(installed) == expected and all(link.is_file() for link in links.values())
          and registry_values(UNINSTALL_KEY)[0] == 0, "installed again over itself: every file, entry and key there")

    # kep-plot from the installed folder, in a prefix that names no fonts:
    # the chart's text is drawn with the fonts the setup put beside it.
    program = f"C:\\Program Files\\{PRODUCT}\\kep-plot.exe"
    status, out, _ = wine(program, "--version")
    version = subprocess.run([str(args.linux_build / "batch/kep-plot"), "--version"],
                             capture_output=True).stdout
    out = out.replace(b"\r\n", b"\n")
    check(status == 0 and out == version and out.startswith(b"kep-plot "), f"kep-plot.exe --version: {out!r}")
    charts = {side: args.work / f"chart-{side}" for side in ("linux", "windows")}
    for folder in charts.values():
        folder.mkdir(parents=True)
    sample = f"C:\\Program Files\\{PRODUCT}\\sample-archive"
    window = ["--start", "2014 03 04 00 00", "--end", "2014 03 05 00 00", "--format", "pdf", "--csv", "no"]
    wine(program, "flashes", "--archive", sample, "--output", "Z:" + str(charts["windows"]).replace("/", "\\"),
         *window)
    subprocess.run([str(args.linux_build / "batch/kep-plot"), "flashes", "--archive", str(args.programs / "sample-archive"),
                    "--output", str(charts["linux"]), *window], capture_output=True)
    texts = {side: subprocess.run(["pdftotext", str(next(folder.glob("*.pdf"), folder / "none.pdf")), "-"],
                                  capture_output=True).stdout for side, folder in charts.items()}
    check(texts["windows"] == texts["linux"] and b"Distance" in texts["windows"],
          "the installed kep-plot.exe charts the installed sample archive with the Linux build's text")

    # The main window from its Start menu entry, on the X display.
    start_menu = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs" + "\\" + PRODUCT + ".lnk"
    opened = subprocess.Popen([os.environ["KEP_WINE"], "start", start_menu],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(wait_for_window(TITLE, True), f"the main window shows its title \"{TITLE}\"")
    shown = next((wid for wid, name in x_windows() if name == TITLE), None)
    if shown:
        time.sleep(2)  # drawn in full
        screenshot(args.work / "window.png")
        width, height, _, rows = png_pixels(args.work / "window.png")
        check(len(set(rows)) > 20, f"the screen shows the window ({args.work / 'window.png'})")
        icon = window_icon(shown)
        ico = ico_image(args.programs / "KEP_archive_icon.ico")
        difference = icon_difference(icon, ico) if icon else 255
        check(icon is not None and difference < 16,
              f"the window's icon is KEP_archive_icon.ico ({icon[0] if icon else 0} pixels wide, "
              f"differing by {difference:.1f} of 255)")
    # Closed as the desktop closes a window: a close request (WM_CLOSE).
    wine("taskkill", "/im", "kep-archive-plotter.exe")
    check(wait_for_window(TITLE, False), "the main window closed on a close request")
    opened.wait(timeout=60)

    # The storm viewer from its entry keeps its settings, when it closes, in
    # Qt's generic configuration folder: %LOCALAPPDATA% on Windows.
    subprocess.run([os.environ["KEP_WINE"], "start", start_menu.replace(PRODUCT + ".lnk", "KEP-5XX Storm Viewer.lnk")],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(wait_for_window("KEP-5XX Storm Viewer", True), "the storm viewer shows its window")
    wine("taskkill", "/im", "kep-storm-viewer.exe")
    check(wait_for_window("KEP-5XX Storm Viewer", False), "the storm viewer closed on a close request")
    profile = next(p for p in (drive / "users").iterdir() if (p / "AppData").is_dir() and p.name != "Public")
    viewer_settings = profile / "AppData/Local/kep-storm-viewer/settings.conf"
    for _ in range(20):
        if viewer_settings.is_file():
            break
        time.sleep(0.5)
    check(viewer_settings.is_file() and viewer_settings.read_bytes().startswith(b"archive="),
          "the storm viewer kept its settings in %LOCALAPPDATA%\\kep-storm-viewer\\settings.conf")

    # Once more in a desktop Wine draws itself, whose window frames show the
    # title and the icon, for a screenshot to look at (DIR/desktop.png); the
    # Wine server ends it.
    subprocess.Popen([os.environ["KEP_WINE"], "explorer", "/desktop=kep,1000x600",
                      f"C:\\Program Files\\{PRODUCT}\\kep-archive-plotter.exe"],
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if wait_for_window("kep - Wine desktop", True):
        time.sleep(5)  # the window drawn in full
        screenshot(args.work / "desktop.png")
    subprocess.run([os.environ["KEP_WINESERVER"], "-k"])
    wait_for_wine()

    # A user's own files: one in the program's folder, lastconfig.npy in the profile folder.
    own = installed / "my notes.txt"
    own.write_bytes(b"kept\r\n")
    settings = profile / "lastconfig.npy"
    settings.write_bytes(b"the user's settings")
    status, _, _ = wine(f"C:\\Program Files\\{PRODUCT}\\uninstall.exe", "/S")
    wait_for_wine()
    check(status == 0, f"the uninstaller ran silently (exit status {status})")
    check(files_under(installed) == ["my notes.txt"] if installed.exists() else False,
          f"every installed file removed, the user's own file kept: {files_under(installed) if installed.exists() else []}")
    check(settings.read_bytes() == b"the user's settings", "the user's lastconfig.npy kept")
    check(viewer_settings.is_file(), "the storm viewer's settings kept")
    check(not any(link.exists() for link in links.values()), "the Start menu entries removed")
    status, values = registry_values(UNINSTALL_KEY)
    check(status != 0 and not values, "the \"Apps and features\" entry removed")
    # Nothing else the program's name but the user's settings: a folder, a
    # shortcut, a left copy of the uninstaller.
    own_files = {installed, own, viewer_settings.parent, viewer_settings}
    left = [str(p) for p in drive.rglob("*") if p not in own_files
            and ("KEP-5XX" in p.name or "kep-" in p.name.lower())]
    check(not left, f"nothing else of the program left in the Wine prefix: {left}")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
