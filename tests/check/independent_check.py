#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The archive check against an independent reading, finding for finding.

Generates a small archive with kep-archive-gen and checks that the check
finds nothing in it. Then plants faults of every kind into a copy (a line
with a field too many, one cut short, fields that are no numbers, a date
that does not exist, a byte that is no UTF-8, readings swapped, a second
twice, a reading of another day, implausible values, a gap, a line with
another line end, a line too long, one of control bytes, one ended by
carriage returns alone, a line cut at the end of a file, a backup copy of
part of a day, a file without its header, one whose header lost its
"Flash1 Distance", one whose header names the warning fields the other way
round and an empty one) and, for several gap
lengths and windows, compares every row of the check's CSV file (file, line,
kind) with the findings worked out here straight from the rules, reading
every file with plain Python.

Python standard library only.
"""

import datetime
import math
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from independent_archive import Mismatch, checker_arguments, exit_status, generate_archive  # noqa: E402

ARCHIVE_START = datetime.date(2023, 2, 26)
ARCHIVE_DAYS = 6
CADENCE = 10
MARGIN = datetime.timedelta(minutes=10)  # readings this far beyond the file's day are still of it
BLANKS = " \t\n\v\f\r"
NUMBER = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?")
GROUP = re.compile(r"[+-]?\d+")
COLUMNS = {"level": -6, "flag": -5}
SLOTS = [(5 * s, 5 * s + 1) for s in range(4)]  # distance and direction of each slot, from "Flash1 Distance"
# The heading of each field the reader takes, by its place from "Flash1 Distance".
HEADINGS = {-6: "Warning Level", -5: "Warning Flag",
            **{5 * s: f"Flash{s + 1} Distance" for s in range(4)},
            **{5 * s + 1: f"Flash{s + 1} Direction" for s in range(4)}}
LONGEST_LINE = 4096  # bytes: no record line is longer
CONTROL = re.compile(rb"[\x00-\x08\x0a-\x0c\x0e-\x1f\x7f]")

# (gap minutes, window as (start, end) or None, whether the generated archive holds the
# whole window without a gap, and so must show nothing)
RUNS = [
    (5, None, True),
    (30, None, True),
    (5, (datetime.datetime(2023, 2, 27, 6, 30), datetime.datetime(2023, 3, 1, 12, 0)), True),
    (5, (datetime.datetime(2023, 2, 28, 11, 0), datetime.datetime(2023, 2, 28, 14, 0)), True),
    (5, (datetime.datetime(2023, 2, 25, 22, 0), datetime.datetime(2023, 2, 26, 2, 0)), False),
    (60, (datetime.datetime(2023, 3, 3, 22, 0), datetime.datetime(2023, 3, 4, 2, 0)), False),
]


# ---- The faults ----

def split_fields(line):
    return line.rstrip(b"\r\n").split(b","), line[len(line.rstrip(b"\r\n")):]


def plant_faults(folder):
    def rewrite(name, change):
        path = folder / name
        lines = path.read_bytes().splitlines(keepends=True)
        data = [i for i, line in enumerate(lines) if b",DATA:," in line]
        header = next(line for line in lines if b",Flash1 Distance," in line)
        f1 = header.split(b",").index(b"Flash1 Distance")
        out = change(lines, data, f1)
        path.write_bytes(b"".join(line for line in out if line is not None))

    def set_field(line, index, value):
        fields, end = split_fields(line)
        fields[index] = value
        return b",".join(fields) + end

    def day27(lines, data, f1):
        fields, end = split_fields(lines[data[100]])
        lines[data[100]] = b",".join(fields[:36] + [b"7"] + fields[36:]) + end  # a field too many
        fields, end = split_fields(lines[data[110]])
        lines[data[110]] = b",".join(fields[:30]) + end  # cut short: the last flash fields are missing
        lines[data[120]] = set_field(lines[data[120]], f1 + 5, b"x")
        lines[data[121]] = set_field(lines[data[121]], f1 - 6, b"")
        lines[data[130]] = set_field(lines[data[130]], 0, b"31/02/23")
        lines[data[140]] = set_field(lines[data[140]], 4, b"\xff")
        lines[data[200]], lines[data[201]] = lines[data[201]], lines[data[200]]
        lines[data[300]] = set_field(lines[data[300]], 1, split_fields(lines[data[299]])[0][1])
        lines[data[400]] = set_field(lines[data[400]], 0, b"05/03/23")
        lines[data[500]] = set_field(lines[data[500]], f1 - 6, b"5")
        lines[data[501]] = set_field(lines[data[501]], f1 - 5, b"-2")
        lines[data[502]] = set_field(lines[data[502]], f1, b"-300")
        lines[data[503]] = set_field(set_field(lines[data[503]], f1 + 5, b"500"), f1 + 6, b"400")
        lines[data[504]] = set_field(set_field(lines[data[504]], f1 + 10, b"0"), f1 + 11, b"-40")  # no flash: fine
        lines[data[505]] = set_field(lines[data[505]], f1 - 6, b"3.9")  # level 3 as the reader takes it: fine
        lines[data[700]] = lines[data[700]].replace(b"\r\n", b"\n")
        for i in data[3000:3061]:  # ten minutes without a reading, from 08:20
            lines[i] = None
        lines[data[800]] += b"#" * 5000 + b"\r\n"  # a line longer than any record line
        lines[data[801]] += b"\x00\x01\x1bgarbage\r\n"  # control bytes
        lines[data[802]] += b"one\rtwo\r\n"  # a carriage return alone inside the line
        lines.append(lines[data[900]][:40])  # a line cut at the end of the file
        return lines

    rewrite("KEP_DATA_270223.CSV", day27)

    def swapped_warnings(lines, data, f1):
        header = next(i for i, line in enumerate(lines) if b",Flash1 Distance," in line)
        lines[header] = (lines[header].replace(b"Warning Level", b"@").replace(b"Warning Flag", b"Warning Level")
                         .replace(b"@", b"Warning Flag"))
        return lines

    rewrite("KEP_DATA_030323.CSV", swapped_warnings)
    (folder / "KEP_DATA_040323.CSV").write_bytes(b"")

    original = (folder / "KEP_DATA_280223.CSV").read_bytes().splitlines(keepends=True)
    copy = [line for line in original
            if b",DATA:," not in line or b"12:00:00" <= line.split(b",")[1] <= b"13:00:00"]
    (folder / "KEP_DATA_280223.CSV.bak").write_bytes(b"".join(copy))

    rewrite("KEP_DATA_010323.CSV", lambda lines, data, f1: [line for line in lines if b",Flash1 Distance," not in line])
    rewrite("KEP_DATA_020323.CSV",
            lambda lines, data, f1: [line.replace(b"Flash1 Distance", b"Flash1 Dist") for line in lines])


# ---- The independent reading ----

def candidates(folder):
    return sorted((n for n in os.listdir(folder) if "KEP_DATA_" in n and ".CSV" in n), key=lambda n: (n.upper(), n))


def select(names, window):
    """Every candidate without a window; with one, the files the actions read for it."""
    if window is None:
        return names

    def key(day):
        return (day.year % 100) * 10000 + day.month * 100 + day.day

    start, end = window
    wanted = [i for i, n in enumerate(names) if key(start) <= int(n[13:15] + n[11:13] + n[9:11]) <= key(end)]
    if wanted and start.day != 1 and wanted[0] != 0:
        wanted.insert(0, wanted[0] - 1)
    return [names[i] for i in wanted]


def number(text):
    text = text.decode("latin-1").strip(BLANKS)
    if not NUMBER.fullmatch(text) or not math.isfinite(float(text)):
        return None
    return float(text)


def groups(text):
    """The whole numbers at characters 1-2, 4-5 and 7-8, or None."""
    text = text.decode("ascii", errors="replace")
    values = []
    for start in (0, 3, 6):
        group = text[start:start + 2].strip(BLANKS)
        if not GROUP.fullmatch(group):
            return None
        values.append(int(group))
    return values


def reading_time(fields):
    if len(fields) < 2:
        return None
    date, time = groups(fields[0]), groups(fields[1])
    if date is None or time is None:
        return None
    try:
        return datetime.datetime(2000 + date[2], date[1], date[0], *time)
    except ValueError:
        return None


def check_file(name, data):
    """The findings of one file alone, and its readings as (time, line).

    A line is one once its line feed is written: the bytes after the last
    one are no line, and a finding of their own (the files' days are long
    past, so no detector is still writing them)."""
    found = set()
    lines = data.split(b"\n")
    unended = lines.pop()
    if unended:
        found.add((name, len(lines) + 1, "unended-line"))
        if b"\r" in unended[:-1]:
            found.add((name, len(lines) + 1, "cr-line-ends"))
    header = next((i for i, line in enumerate(lines) if b",Flash1 Distance," in line), None)
    if header is None:
        if any(b",DATA:," in line for line in lines):
            found.add((name, 0, "no-header"))
    else:
        header_fields = lines[header].split(b",")
        f1 = header_fields.index(b"Flash1 Distance")
        for offset, heading in HEADINGS.items():
            at = f1 + offset
            named = header_fields[at].decode("latin-1").strip(" \t\r") if 0 <= at < len(header_fields) else None
            if named is None or named.casefold() != heading.casefold():
                found.add((name, header + 1, "header-names"))
    ends = {"crlf": 0, "lf": 0}
    readings = []
    seen = set()
    day = datetime.datetime(2000 + int(name[13:15]), int(name[11:13]), int(name[9:11]))
    for index, line in enumerate(lines):
        number_of_line = index + 1
        ends["crlf" if line.endswith(b"\r") else "lf"] += 1
        if len(line) > LONGEST_LINE:
            found.add((name, number_of_line, "long-line"))
        if CONTROL.search(line):
            found.add((name, number_of_line, "not-text"))
        if b"\r" in line[:-1]:
            found.add((name, number_of_line, "cr-line-ends"))
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            found.add((name, number_of_line, "unreadable"))
        if b",DATA:," not in line:
            continue
        fields = line.split(b",")
        when = reading_time(fields)
        if when is None:
            found.add((name, number_of_line, "unreadable"))
        if header is not None:
            if len(fields) != len(header_fields):
                found.add((name, number_of_line, "field-count"))
            offsets = [COLUMNS["level"], COLUMNS["flag"]] + [o for slot in SLOTS for o in slot]
            values = {}
            for offset in offsets:
                at = f1 + offset
                value = number(fields[at]) if 0 <= at < len(fields) else None
                if value is None:
                    found.add((name, number_of_line, "unreadable"))
                values[offset] = value
            wrong = []
            if values[-6] is not None:
                wrong.append(not 0 <= math.trunc(values[-6]) <= 3)
            if values[-5] is not None:
                wrong.append(math.trunc(values[-5]) < 0)
            for distance, direction in SLOTS:
                if values[distance] is not None:
                    wrong.append(values[distance] < 0)
                    if values[distance] != 0 and values[direction] is not None:
                        wrong.append(not 0 <= math.trunc(values[direction]) <= 360)
            if any(wrong):
                found.add((name, number_of_line, "implausible"))
        if when is None:
            continue
        if readings and when < readings[-1][0]:
            found.add((name, number_of_line, "out-of-order"))
        if when in seen:
            found.add((name, number_of_line, "repeated-second"))
        seen.add(when)
        if not day - MARGIN <= when < day + datetime.timedelta(days=1) + MARGIN:
            found.add((name, number_of_line, "wrong-day"))
        readings.append((when, number_of_line))
    if ends["crlf"] and ends["lf"]:
        found.add((name, 0, "mixed-line-ends"))
    return found, readings


def expected_findings(folder, gap_minutes, window):
    names = select(candidates(folder), window)
    found = set()
    timeline = []  # (time, file order, line, name)
    by_name = {}
    for order, name in enumerate(names):
        in_file, readings = check_file(name, (folder / name).read_bytes())
        found |= in_file
        by_name[name] = readings
        timeline += [(when, order, line, name) for when, line in readings]
    # A day file under its own name counts before its copies, whatever sorts first.
    seconds_before = set()
    for name in sorted(names, key=lambda n: not re.fullmatch(r"KEP_DATA_\d{6}\.CSV", n)):
        for when, line in by_name[name]:
            if when in seconds_before:
                found.add((name, line, "repeated-across-files"))
        seconds_before |= {when for when, _ in by_name[name]}

    timeline.sort()
    gap = datetime.timedelta(minutes=gap_minutes)
    if window:
        start, end = window
        timeline = [r for r in timeline if start <= r[0] <= end]
        previous = (start, None)
    else:
        previous = (timeline[0][0], None) if timeline else None
    last_name = ""
    for when, _, line, name in timeline:
        if when - previous[0] > gap:
            found.add((name, line, "gap"))
        previous = (when, name)
        last_name = name
    if window and end - previous[0] > gap:
        found.add((last_name, 0, "gap"))
    return found


# ---- The check against it ----

def run_check(kep_plot, archive, csv, gap_minutes, window):
    argv = [str(kep_plot), "check", "--archive", str(archive), "--gap-minutes", str(gap_minutes), "--csv", str(csv)]
    if window:
        argv += ["--start", window[0].strftime("%Y %m %d %H %M"), "--end", window[1].strftime("%Y %m %d %H %M")]
    return subprocess.run(argv, capture_output=True, text=True)


def written_findings(csv):
    text = csv.read_bytes().decode("utf-8")
    if not text.endswith("\r\n") or "\n" in text.replace("\r\n", ""):
        raise Mismatch(f"{csv}: lines do not all end in CRLF")
    rows = [line.split(",") for line in text[:-2].split("\r\n")]
    if rows[0] != ["file", "line", "kind", "detail"]:
        raise Mismatch(f"{csv}: header {rows[0]}")
    if any(len(row) != 4 for row in rows):
        raise Mismatch(f"{csv}: a row without four cells")
    return [(row[0], int(row[1]) if row[1] else 0, row[2]) for row in rows[1:]]


def compare(kep_plot, archive, work, gap_minutes, window, clean=False):
    label = (f"{archive.name}, gaps over {gap_minutes} min, "
             + (f"{window[0]} to {window[1]}" if window else "every file"))
    csv = work / "findings.csv"
    run = run_check(kep_plot, archive, csv, gap_minutes, window)
    expected = expected_findings(archive, gap_minutes, window)
    if clean and expected:
        raise Mismatch(f"{label}: the generated archive is not clean here: {sorted(expected)}")
    if run.returncode != (1 if expected else 0):
        raise Mismatch(f"{label}: the check ended with {run.returncode}: {run.stdout}{run.stderr}")
    written = written_findings(csv)
    if len(set(written)) != len(written):
        raise Mismatch(f"{label}: a finding written twice")
    missing, extra = expected - set(written), set(written) - expected
    if missing or extra:
        raise Mismatch(f"{label}:\n  not found: {sorted(missing)}\n  found besides: {sorted(extra)}")
    total = run.stdout.strip().splitlines()[-1]
    if not total.startswith(f"total: {len(written)} finding" if written else "total: no findings"):
        raise Mismatch(f"{label}: the summary ends \"{total}\" for {len(written)} findings")
    kinds = sorted({kind for _, _, kind in written})
    print(f"  same findings: {label}: {len(written)} ({', '.join(kinds) or 'none'})")


def main():
    args = checker_arguments(__doc__.split("\n\n")[0], "a folder for the archives and the CSV files")
    clean, faulty = args.work / "clean", args.work / "faulty"
    args.work.mkdir(parents=True)
    generate_archive(args.archive_gen, clean, ARCHIVE_START, ARCHIVE_DAYS, 5, CADENCE)
    shutil.copytree(clean, faulty)
    plant_faults(faulty)

    def check():
        for gap_minutes, window, inside in RUNS:
            compare(args.kep_plot, clean, args.work, gap_minutes, window, clean=inside)
            compare(args.kep_plot, faulty, args.work, gap_minutes, window)
    return exit_status(check)


if __name__ == "__main__":
    sys.exit(main())
