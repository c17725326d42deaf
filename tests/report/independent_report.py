#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The storm report of kep-plot against an independent reading, cell for cell.

Generates a small archive with kep-archive-gen, cuts gaps into it (one inside
a day, one across midnight), thins a stretch to a slower step, puts a few
lines out of time order and adds a second file of one day whose readings
have other levels. For several windows and gap lengths it runs
`kep-plot report` and computes the same report with the independent reading
of tests/support/independent_archive.py. Then compares the two files cell for
cell, and the tables kep-plot prints with its file.

Python standard library only.
"""

import datetime
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from independent_archive import (REPORT_COLUMNS as COLUMNS, Mismatch, checker_arguments,  # noqa: E402
                                 compare_rows, counted, csv_rows, exit_status, expected_report, generate_archive,
                                 instant, window_readings)

# The stop radius and wait kep-plot takes by default.
RADIUS = 18.52
WAIT_MINUTES = 30

ARCHIVE_START = datetime.date(2023, 2, 26)
ARCHIVE_DAYS = 6
CADENCE = 10

# (start, end, gap minutes): each window starts off the 1st of a month, so the
# file listed before its first day is read too, except the one on the 1st.
WINDOWS = [
    ("2023 02 27 06 30", "2023 03 02 17 45", 5),
    ("2023 02 28 00 00", "2023 03 01 00 00", 1),
    ("2023 02 27 09 59", "2023 02 28 12 07", 30),
    ("2023 03 01 00 00", "2023 03 03 00 00", 45),
    # starts inside a stop that began at 06:29
    ("2023 02 26 07 00", "2023 02 27 12 00", 5),
]


# ---- The archive and its changes ----

def data_lines(path):
    """The file's lines (bytes, each with its line end) and the indexes of its data lines."""
    lines = path.read_bytes().splitlines(keepends=True)
    return lines, [i for i, line in enumerate(lines) if b",DATA:," in line]


def time_of_line(line):
    return line.split(b",")[1].decode()


def change_archive(folder):
    def rewrite(name, change):
        path = folder / name
        lines, data = data_lines(path)
        path.write_bytes(b"".join(change(lines, data)))

    # A gap inside a day: no reading from 10:00:00 to 10:47:00.
    rewrite("KEP_DATA_270223.CSV", lambda lines, data: [
        line for i, line in enumerate(lines) if not (i in data and "10:00:00" <= time_of_line(line) < "10:47:00")])
    # A gap across midnight: no reading after 23:40:00 on the 28th nor before 00:25:00 on the 1st.
    rewrite("KEP_DATA_280223.CSV", lambda lines, data: [
        line for i, line in enumerate(lines) if not (i in data and time_of_line(line) > "23:40:00")])
    rewrite("KEP_DATA_010323.CSV", lambda lines, data: [
        line for i, line in enumerate(lines) if not (i in data and time_of_line(line) < "00:25:00")])

    # A slower step: from 08:00 to 09:00 on the 2nd only every 7th reading (70 s apart).
    def thin(lines, data):
        inside = [i for i in data if "08:00:00" <= time_of_line(lines[i]) < "09:00:00"]
        dropped = set(inside) - set(inside[::7])
        return [line for i, line in enumerate(lines) if i not in dropped]
    rewrite("KEP_DATA_020323.CSV", thin)

    # Out of time order: the readings from 15:00 to 15:10 on the 1st written backwards.
    def backwards(lines, data):
        inside = [i for i in data if "15:00:00" <= time_of_line(lines[i]) < "15:10:00"]
        out = list(lines)
        for i, j in zip(inside, reversed(inside)):
            out[i] = lines[j]
        return out
    rewrite("KEP_DATA_010323.CSV", backwards)

    # The 28th read twice, the second time with other levels from 12:00 to 12:30
    # and every fifth reading of the afternoon left out.
    original = folder / "KEP_DATA_280223.CSV"
    lines, data = data_lines(original)
    header = next(line for line in lines if b",Flash1 Distance," in line)
    level_at = header.split(b",").index(b"Flash1 Distance") - 6
    copy = []
    for i, line in enumerate(lines):
        if i in data:
            time = time_of_line(line)
            if time > "12:00:00" and data.index(i) % 5 == 0:
                continue
            if "12:00:00" <= time <= "12:30:00":
                fields = line.split(b",")
                fields[level_at] = str((int(time[3:5]) // 3) % 4).encode()
                line = b",".join(fields)
        copy.append(line)
    (folder / "KEP_DATA_280223.CSV.bak").write_bytes(b"".join(copy))


# ---- kep-plot against it ----

def compare(kep_plot, archive, output, start, end, gap_minutes):
    label = f"{start} to {end}, gaps over {gap_minutes} min"
    run = subprocess.run([str(kep_plot), "report", "--archive", str(archive), "--output", str(output),
                          "--start", start, "--end", end, "--gap-minutes", str(gap_minutes)],
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise Mismatch(f"{label}: kep-plot ended with {run.returncode}: {run.stdout}{run.stderr}")
    begin, finish = instant(start), instant(end)
    expected = expected_report(window_readings(archive, begin, finish, WAIT_MINUTES), begin, finish, gap_minutes,
                               RADIUS, WAIT_MINUTES)
    written = csv_rows(output / f"KEP5XX_storm_report_{begin:%d-%m-%Y}.csv", COLUMNS, label)
    compare_rows(label, "the report", COLUMNS, written, expected)

    # Standard output: the status lines, the last "Report complete (D days)", then the table in blocks.
    out = run.stdout.splitlines()
    status = f"Report complete ({counted(len(expected) - 1, 'day')})"
    if status not in out:
        raise Mismatch(f"{label}: no status line \"{status}\" in:\n{run.stdout}")
    compare_table(label, out[out.index(status) + 1:], written)
    flashes = expected[-1][COLUMNS.index("flashes")]
    stops = expected[-1][COLUMNS.index("stop_s")]
    print(f"  same cells: {label} ({len(expected) - 1} days, {expected[-1][1]} readings, {flashes} flashes, "
          f"{stops} s stopped)")


def compare_table(label, lines, written):
    """The printed blocks, separated by blank lines, each headed by some of the file's
    column names after the day: together every column once, each line at most 100 wide."""
    blocks = [[]]
    for line in lines:
        if line:
            blocks[-1].append(line)
        else:
            blocks.append([])
    wide = [line for line in lines if len(line) > 100]
    if wide:
        raise Mismatch(f"{label}: lines over 100 columns:\n" + "\n".join(wide))
    shown = []
    for block in blocks:
        names = block[0].split()
        if names[0] != "day" or any(name not in COLUMNS for name in names):
            raise Mismatch(f"{label}: a block headed {block[0]}")
        shown += names[1:]
        indexes = [COLUMNS.index(name) for name in names]
        # Empty cells show nothing and the total's closest time is two words.
        want = [[word for c in indexes for word in row[c].split()] for row in written]
        if [line.split() for line in block[1:]] != want:
            raise Mismatch(f"{label}: the printed table differs from the file:\n" + "\n".join(block))
    if sorted(shown) != sorted(COLUMNS[1:]):
        raise Mismatch(f"{label}: the blocks show {shown}")


def main():
    args = checker_arguments(__doc__.split("\n\n")[0], "a folder for the archive and the reports")
    archive, output = args.work / "archive", args.work / "output"
    output.mkdir(parents=True)
    generate_archive(args.archive_gen, archive, ARCHIVE_START, ARCHIVE_DAYS, 12, CADENCE)
    change_archive(archive)

    def check():
        for start, end, gap_minutes in WINDOWS:
            compare(args.kep_plot, archive, output, start, end, gap_minutes)
    return exit_status(check)


if __name__ == "__main__":
    sys.exit(main())
