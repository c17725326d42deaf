#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The storm report of kep-plot against an independent reading, cell for cell.

Generates a small archive with kep-archive-gen, cuts gaps into it (one inside
a day, one across midnight), thins a stretch to a slower step, puts a few
lines out of time order and adds a second file of one day whose readings
have other levels. For several windows and gap lengths it runs
`kep-plot report` and computes the same report here, straight from the
rules, reading every file with plain Python: every reading kept on its own,
every second of the window counted on its own. Then compares the two files
cell for cell, and the table kep-plot prints with its file.

Python standard library only.
"""

import argparse
import datetime
import os
import shutil
import subprocess
import sys
from pathlib import Path

COLUMNS = ("day,readings,covered_s,gaps,longest_gap_s,caution_s,warning_s,alert_s,flashes,km_0_9.26,"
           "km_9.26_18.52,km_18.52_37.04,km_37.04_55.56,km_55.56_83.34,km_83.34_up,closest_km,closest_time,"
           "closest_direction").split(",")
RING_EDGES = (9.26, 18.52, 37.04, 55.56, 83.34)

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
]


class Mismatch(Exception):
    pass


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


# ---- The independent reading ----

def instant(text):
    """'YYYY MM DD hh mn' as a datetime (no time zone anywhere)."""
    y, mo, d, h, mi = (int(v) for v in text.split())
    return datetime.datetime(y, mo, d, h, mi)


def selected_files(folder, start, end):
    """The files the action reads, in reading order: candidates in the desktop's
    name order (upper-cased, ties by the exact name), those whose YYMMDD key lies
    between the window's days, and the one before when the window starts off the 1st."""
    names = sorted((n for n in os.listdir(folder) if "KEP_DATA_" in n and ".CSV" in n), key=lambda n: (n.upper(), n))

    def key(day):
        return (day.year % 100) * 10000 + day.month * 100 + day.day

    wanted = [i for i, n in enumerate(names) if key(start) <= int(n[13:15] + n[11:13] + n[9:11]) <= key(end)]
    if wanted and start.day != 1 and wanted[0] != 0:
        wanted.insert(0, wanted[0] - 1)
    return [folder / names[i] for i in wanted]


def readings_of(files, start, end):
    """Every reading of the window in reading order: (time, level, [(km, direction)] of its flashes by slot)."""
    readings = []
    for path in files:
        lines = path.read_bytes().decode("ascii").split("\n")
        header = next(line for line in lines if ",Flash1 Distance," in line).split(",")
        f1 = header.index("Flash1 Distance")
        for line in lines:
            if ",DATA:," not in line:
                continue
            fields = line.split(",")
            date, time = fields[0], fields[1]
            when = datetime.datetime(2000 + int(date[6:8]), int(date[3:5]), int(date[0:2]),
                                     int(time[0:2]), int(time[3:5]), int(time[6:8]))
            level = int(float(fields[f1 - 6]))
            float(fields[f1 - 5])  # the flag must be a number too
            slots = [(float(fields[f1 + 5 * s]), int(float(fields[f1 + 5 * s + 1]))) for s in range(4)]
            if start <= when <= end:
                readings.append((when, level, slots))
    return readings


def expected_report(readings, start, end, gap_minutes):
    """The report's rows, cells as text, computed second by second."""
    days = []
    day = start.date()
    while day <= end.date():
        days.append(day)
        day += datetime.timedelta(days=1)
    rows = {d: {"readings": 0, "covered_s": 0, "gaps": 0, "longest_gap_s": 0, "levels": [0, 0, 0],
                "flashes": 0, "rings": [0] * 6, "closest": None} for d in days}

    ordered = sorted(readings, key=lambda r: r[0])  # sorted() is stable: one second keeps reading order
    for when, _, _ in ordered:
        rows[when.date()]["readings"] += 1

    one_second = datetime.timedelta(seconds=1)
    times = [start] + [r[0] for r in ordered] + [end]
    for i in range(len(times) - 1):
        begin, finish = times[i], times[i + 1]
        length = int((finish - begin).total_seconds())
        if length > gap_minutes * 60:
            row = rows[begin.date()]
            row["gaps"] += 1
            row["longest_gap_s"] = max(row["longest_gap_s"], length)
        elif i > 0:
            level = ordered[i - 1][1]
            second = begin
            while second < finish:
                row = rows[second.date()]
                row["covered_s"] += 1
                if 1 <= level <= 3:
                    row["levels"][level - 1] += 1
                second += one_second

    for when, _, slots in ordered:
        row = rows[when.date()]
        for raw, direction in slots:
            if raw == 0:
                continue
            km = raw / 100
            row["flashes"] += 1
            if km > 0:
                row["rings"][sum(1 for edge in RING_EDGES if km > edge)] += 1
            # The first in time order holding the smallest distance; of one reading, the lowest slot.
            if row["closest"] is None or km < row["closest"][0]:
                row["closest"] = (km, when, direction)

    def cells(name, row, time_format):
        closest = row["closest"]
        return ([name, row["readings"], row["covered_s"], row["gaps"], row["longest_gap_s"], *row["levels"],
                 row["flashes"], *row["rings"]]
                + ([repr(closest[0]), closest[1].strftime(time_format), closest[2]] if closest else ["", "", ""]))

    table = [cells(d.isoformat(), rows[d], "%H:%M:%S") for d in days]
    total = {"readings": sum(r["readings"] for r in rows.values()),
             "covered_s": sum(r["covered_s"] for r in rows.values()),
             "gaps": sum(r["gaps"] for r in rows.values()),
             "longest_gap_s": max(r["longest_gap_s"] for r in rows.values()),
             "levels": [sum(r["levels"][k] for r in rows.values()) for k in range(3)],
             "flashes": sum(r["flashes"] for r in rows.values()),
             "rings": [sum(r["rings"][k] for r in rows.values()) for k in range(6)],
             "closest": min((rows[d]["closest"] for d in days if rows[d]["closest"]),
                            key=lambda c: (c[0], c[1]), default=None)}
    table.append(cells("total", total, "%Y-%m-%d %H:%M:%S"))
    return [[str(cell) for cell in row] for row in table]


# ---- kep-plot against it ----

def compare(kep_plot, archive, output, start, end, gap_minutes):
    label = f"{start} to {end}, gaps over {gap_minutes} min"
    run = subprocess.run([str(kep_plot), "report", "--archive", str(archive), "--output", str(output),
                          "--start", start, "--end", end, "--gap-minutes", str(gap_minutes)],
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise Mismatch(f"{label}: kep-plot ended with {run.returncode}: {run.stdout}{run.stderr}")
    begin, finish = instant(start), instant(end)
    expected = expected_report(readings_of(selected_files(archive, begin, finish), begin, finish),
                               begin, finish, gap_minutes)

    path = output / f"KEP5XX_storm_report_{begin:%d-%m-%Y}.csv"
    text = path.read_bytes().decode("ascii")
    if not text.endswith("\r\n") or "\n" in text.replace("\r\n", ""):
        raise Mismatch(f"{label}: lines do not all end in CRLF")
    lines = text[:-2].split("\r\n")
    if lines[0].split(",") != COLUMNS:
        raise Mismatch(f"{label}: header {lines[0]}")
    written = [line.split(",") for line in lines[1:]]
    if len(written) != len(expected):
        raise Mismatch(f"{label}: {len(written)} rows written, {len(expected)} expected")
    wrong = [f"{want[0]} {COLUMNS[c]}: written {got[c] if c < len(got) else '(none)'}, expected {want[c]}"
             for got, want in zip(written, expected) for c in range(len(COLUMNS))
             if c >= len(got) or got[c] != want[c] or len(got) != len(COLUMNS)]
    if wrong:
        raise Mismatch(f"{label}:\n  " + "\n  ".join(wrong))

    # Standard output: the status lines, the last "Report complete (D days)", then the table.
    out = run.stdout.splitlines()
    status = f"Report complete ({len(expected) - 1} days)"
    if status not in out:
        raise Mismatch(f"{label}: no status line \"{status}\" in:\n{run.stdout}")
    table = out[out.index(status) + 1:]
    if [line.split() for line in table] != [[c for c in COLUMNS]] + [row for row in written_for_table(written)]:
        raise Mismatch(f"{label}: the printed table differs from the file:\n" + "\n".join(table))
    flashes = expected[-1][8]
    print(f"  same cells: {label} ({len(expected) - 1} days, {expected[-1][1]} readings, {flashes} flashes)")


def written_for_table(rows):
    """The file's rows as the table shows them, split at blanks: empty cells show nothing
    and the total's closest time is two words."""
    return [[word for cell in row for word in cell.split()] for row in rows]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--kep-plot", type=Path, required=True)
    parser.add_argument("--archive-gen", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True, help="a folder for the archive and the reports")
    args = parser.parse_args()

    shutil.rmtree(args.work, ignore_errors=True)
    archive, output = args.work / "archive", args.work / "output"
    output.mkdir(parents=True)
    subprocess.run([str(args.archive_gen), "--out", str(archive), "--start", ARCHIVE_START.isoformat(),
                    "--days", str(ARCHIVE_DAYS), "--seed", "12", "--cadence", str(CADENCE)], check=True)
    change_archive(archive)
    try:
        for start, end, gap_minutes in WINDOWS:
            compare(args.kep_plot, archive, output, start, end, gap_minutes)
    except Mismatch as e:
        print(f"MISMATCH {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
