#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The safety log and the storm report's stops against an independent reading, cell for cell.

Generates a small archive with kep-archive-gen, then plants: a gap inside the
wait of the first stop, a copy of that stop's day (a .bak file) whose flash
directions differ by one degree, so that each second has two readings in
reading order, and ten minutes of lines written backwards. For windows chosen
from the archive's own stops (one beginning inside a stop, one ending inside
another) and several radii, waits and gap lengths it runs the safety log and
the report as the batch command does (reading from W minutes before the
window's start) and computes the same with the independent reading of
tests/support/independent_archive.py. Then compares the files cell for cell,
the status line, and the width of the printed tables.

Python standard library only.
"""

import datetime
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from independent_archive import (EPISODE_COLUMNS, PERIOD_COLUMNS, REPORT_COLUMNS, Mismatch,  # noqa: E402
                                 checker_arguments, compare_rows, counted, csv_rows, episode_rows, exit_status,
                                 expected_episodes, expected_periods, expected_report, generate_archive,
                                 instant, readings_of, selected_files, window_readings)

ARCHIVE_START = datetime.date(2023, 2, 26)
ARCHIVE_DAYS = 6
CADENCE = 10
DEFAULT = (18.52, 30, 5)  # radius km, wait and gap minutes


def day_file(when):
    return f"KEP_DATA_{when:%d%m%y}.CSV"


def text_of(when):
    return f"{when:%Y %m %d %H %M}"


def plant(archive):
    """Changes the archive; returns the first stop (as planted) and the last."""
    begin = datetime.datetime.combine(ARCHIVE_START, datetime.time())
    end = begin + datetime.timedelta(days=ARCHIVE_DAYS)
    everything = readings_of(selected_files(archive, begin, end), begin, end)
    episodes = expected_episodes(everything, begin, end, *DEFAULT)
    first, last = episodes[0], episodes[-1]

    def rewrite(name, change):
        path = archive / name
        lines = path.read_bytes().splitlines(keepends=True)
        data = [i for i, line in enumerate(lines) if b",DATA:," in line]
        path.write_bytes(b"".join(change(lines, data)))

    def time_of(line):
        fields = line.split(b",")
        return datetime.datetime.strptime((fields[0] + b" " + fields[1]).decode(), "%d/%m/%y %H:%M:%S")

    # A gap from 2 to 12 minutes after the first stop's last close flash: inside its wait.
    gap_from = first["last"] + datetime.timedelta(minutes=2)
    gap_to = first["last"] + datetime.timedelta(minutes=12)
    rewrite(day_file(gap_from), lambda lines, data: [
        line for i, line in enumerate(lines) if not (i in data and gap_from <= time_of(line) < gap_to)])
    # Ten minutes of the last stop's day written backwards, from its start.
    def backwards(lines, data):
        until = last["start"] + datetime.timedelta(minutes=10)
        inside = [i for i in data if last["start"] <= time_of(lines[i]) < until]
        out = list(lines)
        for i, j in zip(inside, reversed(inside)):
            out[i] = lines[j]
        return out
    rewrite(day_file(last["start"]), backwards)

    # The first stop's day read twice, the copy's flash directions one degree on.
    original = archive / day_file(first["start"])
    lines = original.read_bytes().splitlines(keepends=True)
    header = next(line for line in lines if b",Flash1 Distance," in line).split(b",")
    f1 = header.index(b"Flash1 Distance")
    copy = []
    for line in lines:
        if b",DATA:," in line:
            fields = line.split(b",")
            for slot in range(4):
                if float(fields[f1 + 5 * slot]) != 0:
                    direction = int(float(fields[f1 + 5 * slot + 1]))
                    fields[f1 + 5 * slot + 1] = str((direction + 1) % 360).encode()
            line = b",".join(fields)
        copy.append(line)
    (archive / (day_file(first["start"]) + ".bak")).write_bytes(b"".join(copy))
    return first, last


def windows(first, last):
    """(start, end, radius, wait, gap): whole days, one window starting inside the first
    stop and ending inside the last, and other rules."""
    def minute(t):
        return t.replace(second=0)
    inside_first = minute(first["start"] + (first["all_clear"] - first["start"]) / 2)
    inside_last = minute(last["start"] + datetime.timedelta(minutes=5))
    begin = datetime.datetime.combine(ARCHIVE_START, datetime.time())
    return [
        (begin, begin + datetime.timedelta(days=ARCHIVE_DAYS), *DEFAULT),
        (inside_first, inside_last, *DEFAULT),
        (begin + datetime.timedelta(hours=6), begin + datetime.timedelta(days=3, hours=6), 9.26, 15, 10),
        (inside_first, inside_first + datetime.timedelta(days=1), 37.04, 60, 2),
        (begin + datetime.timedelta(days=1), begin + datetime.timedelta(days=2), 18.52, 1, 1),
    ]


LEAD_COLUMNS = ["alarm_lead_s", "level1_lead_s", "level2_lead_s"]
SCORE_LINES = ("Approach alarm: ", "Level 1 or more: ", "Level 2 or more: ")


def run(runner, action, archive, output, start, end, radius, wait, gap):
    arguments = [str(runner), action, "--archive", str(archive), "--output", str(output), "--start",
                 text_of(start), "--end", text_of(end), "--radius", repr(radius), "--wait-minutes", str(wait),
                 "--gap-minutes", str(gap)]
    done = subprocess.run(arguments, capture_output=True, text=True)
    if done.returncode != 0:
        raise Mismatch(f"{' '.join(arguments)} ended with {done.returncode}: {done.stdout}{done.stderr}")
    return done.stdout.splitlines()


def compare(runner, archive, output, start, end, radius, wait, gap):
    label = f"{start} to {end}, radius {radius} km, wait {wait} min, gaps over {gap} min"
    readings = window_readings(archive, start, end, wait)
    episodes = expected_episodes(readings, start, end, radius, wait, gap)
    want_episodes = episode_rows(episodes)
    want_periods = expected_periods(readings, start, end, gap)

    out = run(runner, "safety", archive, output, start, end, radius, wait, gap)
    stem = f"{start:%d-%m-%Y}.csv"
    # The safety log's columns as they were, in their places, then the warnings' leads.
    written = csv_rows(output / f"KEP5XX_stop_episodes_{stem}", EPISODE_COLUMNS + LEAD_COLUMNS, label)
    compare_rows(label, "stop episodes", EPISODE_COLUMNS, [row[:len(EPISODE_COLUMNS)] for row in written],
                 want_episodes)
    leads = [cell for row in written for cell in row[len(EPISODE_COLUMNS):]]
    if any(cell and not (cell.isdigit() and int(cell) <= 3600) for cell in leads):
        raise Mismatch(f"{label}: stop episodes: a lead that is no whole number of seconds within the hour: {leads}")
    compare_rows(label, "warning periods", PERIOD_COLUMNS,
                 csv_rows(output / f"KEP5XX_warning_periods_{stem}", PERIOD_COLUMNS, label), want_periods)
    status = f"Safety log complete ({counted(len(want_episodes), 'episode')}, {counted(len(want_periods), 'period')})"
    if out[:3] != ["Searching for CSV files", "Processing...", status]:
        raise Mismatch(f"{label}: the status lines do not end in \"{status}\":\n" + "\n".join(out))
    # The tables fit 100 columns; the warnings' lines under them are one line each, as long as they are.
    wide = [line for line in out if len(line) > 100 and not line.startswith(SCORE_LINES)]
    if wide:
        raise Mismatch(f"{label}: lines over 100 columns:\n" + "\n".join(wide))

    run(runner, "report", archive, output, start, end, radius, wait, gap)
    compare_rows(label, "the report", REPORT_COLUMNS,
                 csv_rows(output / f"KEP5XX_storm_report_{stem}", REPORT_COLUMNS, label),
                 expected_report(readings, start, end, gap, radius, wait))

    unverified = sum(1 for e in episodes if not e["verified"])
    still_open = sum(1 for e in episodes if e["open"])
    before = sum(1 for e in episodes if e["start"] < start)
    print(f"  same cells: {label}: {len(want_episodes)} episodes ({unverified} unverified, {still_open} open, "
          f"{before} begun before), {len(want_periods)} periods")
    return unverified, still_open, before


def main():
    args = checker_arguments(__doc__.split("\n\n")[0], "a folder for the archive and the files")
    archive, output = args.work / "archive", args.work / "output"
    output.mkdir(parents=True)
    generate_archive(args.archive_gen, archive, ARCHIVE_START, ARCHIVE_DAYS, 12, CADENCE)
    first, last = plant(archive)

    def check():
        seen = [compare(args.kep_plot, archive, output, *window) for window in windows(first, last)]
        # The cases the windows are chosen for must have come up.
        if not all(sum(counts) > 0 for counts in zip(*seen)):
            raise Mismatch("no window had an unverified, an open and an earlier-begun episode each")
    return exit_status(check)


if __name__ == "__main__":
    sys.exit(main())
