#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows build against the Linux build of the same commit, under Wine.

  compare_outputs.py --linux-build build --programs FOLDER --driver kep-window-driver.exe --work DIR

Run by tools/windows/check.sh, which sets up Wine (wine-env.sh). FOLDER holds
the installed Windows programs (the zip's folder); the Linux build holds
kep-plot, kep-archive-gen and kep-window-driver. Both builds plot the sample
archive and a generated one (CRLF lines, a Windows-1252 byte in the
preamble), copied into a folder named "Détecteur", given to Windows as a
Windows path (Z:\\...). kep-plot and the main window (driven through its
widgets, offscreen) must print the same status lines and write the same
bytes for every CSV file and for lastconfig.npy; the charts must have the
same size and not be blank, a PDF's text the same.
"""

import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

from wine_checks import check, png_pixels, run, verdict, windows_path

WINDOW = ("2014 03 04 00 00", "2014 03 06 00 00")
# The Linux build reads the archive in an ISO-8859-1 locale, which decodes
# the preamble's byte as Windows-1252 does; Wine runs in a UTF-8 one, so that
# the folder's name reaches Windows as "Détecteur", with Windows-1252 its
# ANSI code page.
LINUX_LOCALE = "en_US.ISO-8859-1"
WINE_LOCALE = "C.UTF-8"
PREAMBLE_BYTE = b"\xe9"  # "é" in Windows-1252
# The folder "Détecteur" as each system spells it: in the ISO-8859-1 locale's
# bytes on Linux (Python keeps the byte as an escape), in UTF-16 on Windows.
FOLDER = {"linux": os.fsdecode(b"D\xe9tecteur"), "windows": "Détecteur"}

def typed_linux_path(path):
    """The text of a Linux path whose bytes are the ISO-8859-1 locale's."""
    return os.fsencode(path).decode("latin-1")


def compare_png(linux, windows, what):
    lw, lh, channels, lrows = png_pixels(linux)
    ww, wh, _, wrows = png_pixels(windows)
    check((lw, lh) == (ww, wh), f"{what}: the same size ({lw}x{lh} and {ww}x{wh})")
    background = wrows[0][:channels]
    pixels = [wrows[y][x:x + channels] for y in range(0, wh, 2) for x in range(0, ww * channels, 2 * channels)]
    drawn = sum(1 for p in pixels if p != background)
    check(drawn > len(pixels) // 50 and len(set(pixels)) > 8,
          f"{what}: not blank on Windows ({100 * drawn / len(pixels):.1f} % drawn, {len(set(pixels))} colours)")
    if Path(linux).read_bytes() == Path(windows).read_bytes():
        print(f"      {what}: the same bytes as Linux's")
    elif (lw, lh) == (ww, wh):
        differing = sum(1 for y in range(lh) for x in range(0, lw * channels, channels)
                        if lrows[y][x:x + channels] != wrows[y][x:x + channels])
        print(f"      {what}: {100 * differing / (lw * lh):.2f} % of the pixels differ from Linux's (text drawn apart)")


def compare_pdf(linux, windows, what):
    def text(path):
        return subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True).stdout

    def page_size(path):
        info = subprocess.run(["pdfinfo", str(path)], capture_output=True, check=True, text=True).stdout
        return next(line for line in info.splitlines() if line.startswith("Page size"))

    check(text(linux) == text(windows) and text(windows).strip() != b"", f"{what}: the same text (pdftotext)")
    check(page_size(linux) == page_size(windows), f"{what}: the same page size ({page_size(windows)})")


def compare_folders(linux, windows, what):
    """Every file both builds wrote: CSV and settings bytes, charts by size and text."""
    lnames = sorted(p.name for p in linux.iterdir())
    wnames = sorted(p.name for p in windows.iterdir())
    check(lnames == wnames and lnames, f"{what}: the same files ({', '.join(wnames)})")
    for name in sorted(set(lnames) & set(wnames)):
        lfile, wfile = linux / name, windows / name
        if name.endswith(".png"):
            compare_png(lfile, wfile, f"{what}: {name}")
        elif name.endswith(".pdf"):
            compare_pdf(lfile, wfile, f"{what}: {name}")
        else:
            check(lfile.read_bytes() == wfile.read_bytes(), f"{what}: {name} byte for byte")


def make_archives(root, args):
    """The sample archive, and a generated one given CRLF lines and a Windows-1252 byte."""
    shutil.copytree(args.source / "docs" / "sample-archive", root / "sample")
    generated = root / "generated"
    subprocess.run([str(args.linux_build / "tools/generator/kep-archive-gen"), "--out", str(generated),
                    "--start", "2014-03-04", "--days", "2", "--seed", "33", "--cadence", "30"], check=True)
    for day in sorted(generated.iterdir()):
        lines = day.read_bytes().replace(b"\r\n", b"\n").split(b"\n")
        lines[0] += b"," + PREAMBLE_BYTE + b"quipement"
        day.write_bytes(b"\r\n".join(lines))
        assert day.read_bytes().count(b"\n") == day.read_bytes().count(b"\r\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--linux-build", type=Path, required=True)
    parser.add_argument("--programs", type=Path, required=True)
    parser.add_argument("--driver", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True)
    args = parser.parse_args()
    args.source = Path(__file__).resolve().parents[2]
    wine = os.environ["KEP_WINE"]
    # The installed folder alone: no DLL found through the build's WINEPATH.
    installed_only = {"WINEPATH": ""}

    sides = {"linux": args.work / "linux", "windows": args.work / "windows"}
    for side, root in sides.items():
        make_archives(root / FOLDER[side], args)

    def kep_plot(side, verb, archive, output, options):
        folder = sides[side] / FOLDER[side]
        (folder / output).mkdir()
        if side == "linux":
            command = [str(args.linux_build / "batch/kep-plot"), verb, "--archive", str(folder / archive),
                       "--output", str(folder / output)]
            return run(command + options, sides[side], LINUX_LOCALE)
        command = [wine, str(args.programs / "kep-plot.exe"), verb, "--archive", windows_path(folder / archive),
                   "--output", windows_path(folder / output)]
        return run(command + options, sides[side], WINE_LOCALE, installed_only)

    window = ["--start", WINDOW[0], "--end", WINDOW[1]]
    commands = [
        ("flashes as PDF with the detail file", "flashes", window + ["--format", "pdf", "--csv", "yes"]),
        ("warnings as PNG", "warnings", window + ["--format", "png"]),
        ("map as PNG", "map", window),
        ("storm report", "report", window),
        ("safety log", "safety", window),
    ]
    for archive in ("sample", "generated"):
        for name, verb, options in commands:
            what = f"kep-plot {verb}, {archive} archive"
            output = f"{verb}-{archive}"
            results = {side: kep_plot(side, verb, archive, output, options) for side in sides}
            (lstatus, lout, lerr), (wstatus, wout, werr) = results["linux"], results["windows"]
            check(lstatus == 0 and wstatus == lstatus, f"{what} ({name}): exit status {lstatus} and {wstatus}")
            # Windows ends the lines of a text stream with CR LF.
            wout, werr = wout.replace(b"\r\n", b"\n"), werr.replace(b"\r\n", b"\n")
            check(wout == lout, f"{what}: the same standard output (status lines, tables)")
            check(werr == lerr, f"{what}: the same standard error")
            if wout != lout or werr != lerr or wstatus != 0:
                for stream, text in (("Linux's output", lout), ("Windows' output", wout),
                                     ("Linux's error", lerr), ("Windows' error", werr)):
                    print(f"--- {stream}:\n{text.decode(errors='replace')}")
            compare_folders(*(root / FOLDER[side] / output for side, root in sides.items()), what)

    # The main window, driven through its widgets: folders typed relative to
    # the working directory with forward slashes (the same text on both, so
    # lastconfig.npy must match byte for byte), then as absolute paths in each
    # system's spelling (a Windows path with backslashes).
    dates = [f"{field}={value}" for prefix, when in (("st", WINDOW[0]), ("ed", WINDOW[1]))
             for field, value in zip((f"{prefix}_{part}val" for part in ("yyyy", "mm", "dd", "hh", "mn")),
                                     when.split())]
    clicks = ["plot_type_png", "plotW", "plot_csv_1", "plotF"]
    for archive in ("sample", "generated"):
        for spelling in ("relative", "absolute"):
            what = f"main window, {archive} archive, folders typed {spelling}"
            output = f"window-{archive}-{spelling}"
            results = {}
            for side, root in sides.items():
                folder = root / FOLDER[side]
                (folder / output).mkdir()
                # Typed as text: Qt takes the arguments as UTF-8 on Linux, the
                # window spells the path in the locale's encoding.
                if spelling == "relative":
                    folders = [f"Ilocval=Détecteur/{archive}", f"Olocval=Détecteur/{output}"]
                else:
                    spell = typed_linux_path if side == "linux" else windows_path
                    folders = [f"Ilocval={spell(folder / archive)}", f"Olocval={spell(folder / output)}"]
                if side == "linux":
                    command = [str(args.linux_build / "tests/window_driver/kep-window-driver"), "-platform", "offscreen"]
                    results[side] = run(command + folders + dates + clicks, root, LINUX_LOCALE)
                else:
                    command = [wine, str(args.driver), "-platform", "offscreen"]
                    results[side] = run(command + folders + dates + clicks, root, WINE_LOCALE)
            (lstatus, lout, _), (wstatus, wout, werr) = results["linux"], results["windows"]
            wout = wout.replace(b"\r\n", b"\n")
            check(lstatus == 0 and wstatus == 0, f"{what}: exit status {lstatus} and {wstatus}")
            check(wout == lout and b"complete" in wout, f"{what}: the same status lines")
            if wout != lout:
                print(lout.decode(errors="replace"), wout.decode(errors="replace"), werr.decode(errors="replace"))
            compare_folders(*(root / FOLDER[side] / output for side, root in sides.items()), what)
            lconfig, wconfig = (root / "lastconfig.npy" for root in sides.values())
            if spelling == "relative":
                check(wconfig.exists() and lconfig.read_bytes() == wconfig.read_bytes(),
                      f"{what}: lastconfig.npy byte for byte")
            else:
                typed = windows_path(sides["windows"] / FOLDER["windows"] / archive).encode("utf-32-le")
                check(typed in wconfig.read_bytes(), f"{what}: lastconfig.npy holds the Windows path as typed")

    return verdict()


if __name__ == "__main__":
    sys.exit(main())
