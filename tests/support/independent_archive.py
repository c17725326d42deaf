# SPDX-License-Identifier: GPL-3.0-or-later
"""An independent reading of an archive folder in plain Python, straight from
the rules as kep-plot(1) states them: which files a window reads, its
readings, the storm report's rows and the safety log's episodes and periods.
Every reading is kept on its own and the holds are counted second by second.
Shared by the storm report's and the safety log's checks against kep-plot,
with the command line and the made-up archive that every such check starts
from.

Python standard library only.
"""

import argparse
import datetime
import os
import shutil
import subprocess
import sys
from pathlib import Path

RING_EDGES = (9.26, 18.52, 37.04, 55.56, 83.34)
SECOND = datetime.timedelta(seconds=1)
REPORT_COLUMNS = ("day,readings,covered_s,uncovered_s,gaps,longest_gap_s,caution_s,warning_s,alert_s,stop_s,"
                  "episodes,flashes,km_0_9.26,km_9.26_18.52,km_18.52_37.04,km_37.04_55.56,km_55.56_83.34,"
                  "km_83.34_up,closest_km,closest_time,closest_direction").split(",")
EPISODE_COLUMNS = ("episode,start,last_close_flash,all_clear,duration_s,close_flashes,closest_km,closest_time,"
                   "closest_direction,first_direction,last_direction,verified,state").split(",")
PERIOD_COLUMNS = "period,start,end,duration_s,peak_level,caution_s,warning_s,alert_s".split(",")
TIME = "%Y-%m-%d %H:%M:%S"


class Mismatch(Exception):
    pass


def checker_arguments(description, work_help):
    """The command line of a check against kep-plot: the two programs and a
    work folder, emptied."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--kep-plot", type=Path, required=True)
    parser.add_argument("--archive-gen", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True, help=work_help)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    return args


def counted(count, noun):
    """"1 day", "3 days": a count in the status lines' words."""
    return f"{count} {noun}" if count == 1 else f"{count} {noun}s"


def exit_status(check):
    """Runs `check`: 0 when it finds kep-plot in agreement, 1 after printing
    the first mismatch on standard error."""
    try:
        check()
    except Mismatch as e:
        print(f"MISMATCH {e}", file=sys.stderr)
        return 1
    return 0


def generate_archive(archive_gen, folder, start, days, seed, cadence):
    """A made-up archive of `days` days from `start` into `folder`."""
    subprocess.run([str(archive_gen), "--out", str(folder), "--start", start.isoformat(),
                    "--days", str(days), "--seed", str(seed), "--cadence", str(cadence)], check=True)


def instant(text):
    """'YYYY MM DD hh mn' as a datetime (no time zone anywhere)."""
    y, mo, d, h, mi = (int(v) for v in text.split())
    return datetime.datetime(y, mo, d, h, mi)


def seconds(delta):
    return int(delta.total_seconds())


def selected_files(folder, start, end):
    """The files read for a reading from `start` to `end`, in reading order: candidates in
    the desktop's name order (upper-cased, ties by the exact name), those whose YYMMDD key
    lies between the two days, and the one before when `start` is not on the 1st."""
    names = sorted((n for n in os.listdir(folder) if "KEP_DATA_" in n and ".CSV" in n), key=lambda n: (n.upper(), n))

    def key(day):
        return (day.year % 100) * 10000 + day.month * 100 + day.day

    wanted = [i for i, n in enumerate(names) if key(start) <= int(n[13:15] + n[11:13] + n[9:11]) <= key(end)]
    if wanted and start.day != 1 and wanted[0] != 0:
        wanted.insert(0, wanted[0] - 1)
    return [folder / names[i] for i in wanted]


def readings_of(files, start, end):
    """Every reading from `start` to `end`, both included, in reading order:
    (time, level, [(hundredths, direction)] of its four slots)."""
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


def window_readings(folder, start, end, wait_minutes):
    """What the actions read for the window: from W minutes before its start to its end."""
    first = start - datetime.timedelta(minutes=wait_minutes)
    return readings_of(selected_files(folder, first, end), first, end)


def holders(readings, begin, finish):
    """Of the readings from `begin` up to `finish` (excluded), in time order, one per second:
    the last read of each second. Sorted by time, stable."""
    latest = {}
    for when, level, _ in sorted(readings, key=lambda r: r[0]):
        if begin <= when < finish:
            latest[when] = level
    return sorted(latest.items())


def held_seconds(readings, begin, finish, gap_minutes):
    """The stretch [begin, finish): yields (second, level) for every second a reading holds,
    and returns through `gaps` the lengths of its gaps."""
    gaps = []
    held = []
    cuts = holders(readings, begin, finish)
    bounds = [(begin, None)] + cuts + [(finish, None)]
    for (t, level), (u, _) in zip(bounds, bounds[1:]):
        length = seconds(u - t)
        if length > gap_minutes * 60:
            gaps.append(length)
        elif level is not None and length > 0:
            s = t
            while s < u:
                held.append((s, level))
                s += SECOND
    return held, gaps


# ---- The safety log ----

def expected_episodes(readings, start, end, radius, wait_minutes, gap_minutes):
    """The stop episodes listed for the window, as dicts; `readings` from W before its start."""
    wait = datetime.timedelta(minutes=wait_minutes)
    chain = []
    for when, _, slots in sorted(readings, key=lambda r: r[0]):
        for raw, direction in slots:
            km = raw / 100
            if raw == 0 or km > radius:
                continue
            if not chain or when >= chain[-1]["all_clear"]:
                chain.append({"start": when, "flashes": 0, "closest": None, "first": direction})
            episode = chain[-1]
            episode["flashes"] += 1
            episode["last"] = when
            episode["all_clear"] = when + wait
            episode["last_direction"] = direction
            if episode["closest"] is None or km < episode["closest"][0]:
                episode["closest"] = (km, when, direction)
    times = sorted({r[0] for r in readings})
    gaps = [(a, b) for a, b in zip(times, times[1:]) if seconds(b - a) > gap_minutes * 60]
    listed = []
    for e in chain:
        if max(e["start"], start) >= min(e["all_clear"], end):
            continue
        e["verified"] = not any(a < e["all_clear"] and b > e["last"] for a, b in gaps)
        e["open"] = e["all_clear"] > end or e["all_clear"] > times[-1]
        listed.append(e)
    return listed


def episode_rows(episodes):
    rows = []
    for number, e in enumerate(episodes, 1):
        km, when, direction = e["closest"]
        rows.append([str(number), e["start"].strftime(TIME), e["last"].strftime(TIME),
                     "" if e["open"] else e["all_clear"].strftime(TIME),
                     "" if e["open"] else str(seconds(e["all_clear"] - e["start"])),
                     str(e["flashes"]), repr(km), when.strftime(TIME), str(direction), str(e["first"]),
                     str(e["last_direction"]), "1" if e["verified"] else "0", "open" if e["open"] else "closed"])
    return rows


def expected_periods(readings, start, end, gap_minutes):
    """The warning periods' rows: maximal runs of seconds held at level 1-3."""
    held, _ = held_seconds(readings, start, end, gap_minutes)
    periods = []
    previous = None
    for second, level in held:
        if not 1 <= level <= 3:
            previous = None
            continue
        if previous is None or second != previous + SECOND:
            periods.append({"start": second, "levels": [0, 0, 0]})
        periods[-1]["end"] = second + SECOND
        periods[-1]["levels"][level - 1] += 1
        previous = second
    rows = []
    for number, p in enumerate(periods, 1):
        peak = max(level for level in (1, 2, 3) if p["levels"][level - 1])
        rows.append([str(number), p["start"].strftime(TIME), p["end"].strftime(TIME),
                     str(seconds(p["end"] - p["start"])), str(peak), *(str(s) for s in p["levels"])])
    return rows


# ---- The storm report ----

def expected_report(readings, start, end, gap_minutes, radius, wait_minutes):
    """The report's rows, cells as text: each day's stretch a window of its own,
    counted second by second. `readings` from W before the window's start."""
    days = []
    day = start.date()
    while datetime.datetime.combine(day, datetime.time()) < end:
        days.append(day)
        day += datetime.timedelta(days=1)
    rows = {d: {"readings": 0, "covered_s": 0, "uncovered_s": 0, "gaps": 0, "longest_gap_s": 0,
                "levels": [0, 0, 0], "stop_s": 0, "episodes": 0, "flashes": 0, "rings": [0] * 6,
                "closest": None} for d in days}
    inside = [r for r in readings if start <= r[0] < end]
    for when, _, _ in inside:
        rows[when.date()]["readings"] += 1

    episodes = expected_episodes(readings, start, end, radius, wait_minutes, gap_minutes)
    for e in episodes:
        rows[max(e["start"], start).date()]["episodes"] += 1
    stops = [(max(e["start"], start), end if e["open"] else min(e["all_clear"], end)) for e in episodes]

    for d in days:
        row = rows[d]
        begin = max(start, datetime.datetime.combine(d, datetime.time()))
        finish = min(end, datetime.datetime.combine(d + datetime.timedelta(days=1), datetime.time()))
        held, gaps = held_seconds(inside, begin, finish, gap_minutes)
        row["covered_s"] = len(held)
        row["uncovered_s"] = seconds(finish - begin) - len(held)
        row["gaps"] = len(gaps)
        row["longest_gap_s"] = max(gaps, default=0)
        for _, level in held:
            if 1 <= level <= 3:
                row["levels"][level - 1] += 1
        row["stop_s"] = sum(max(0, seconds(min(b, finish) - max(a, begin))) for a, b in stops)

    for when, _, slots in sorted(inside, key=lambda r: r[0]):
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
        return ([name, row["readings"], row["covered_s"], row["uncovered_s"], row["gaps"], row["longest_gap_s"],
                 *row["levels"], row["stop_s"], row["episodes"], row["flashes"], *row["rings"]]
                + ([repr(closest[0]), closest[1].strftime(time_format), closest[2]] if closest else ["", "", ""]))

    table = [cells(d.isoformat(), rows[d], "%H:%M:%S") for d in days]
    total = {key: sum(r[key] for r in rows.values())
             for key in ("readings", "covered_s", "uncovered_s", "gaps", "stop_s", "episodes", "flashes")}
    total["longest_gap_s"] = max((r["longest_gap_s"] for r in rows.values()), default=0)
    total["levels"] = [sum(r["levels"][k] for r in rows.values()) for k in range(3)]
    total["rings"] = [sum(r["rings"][k] for r in rows.values()) for k in range(6)]
    total["closest"] = min((rows[d]["closest"] for d in days if rows[d]["closest"]),
                           key=lambda c: (c[0], c[1]), default=None)
    table.append(cells("total", total, TIME))
    return [[str(cell) for cell in row] for row in table]


# ---- Files ----

def csv_rows(path, columns, label):
    """The rows of a CSV file the tool wrote, after checking its line ends and header."""
    text = path.read_bytes().decode("ascii")
    if not text.endswith("\r\n") or "\n" in text.replace("\r\n", ""):
        raise Mismatch(f"{label}: {path.name}: lines do not all end in CRLF")
    lines = text[:-2].split("\r\n")
    if lines[0].split(",") != list(columns):
        raise Mismatch(f"{label}: {path.name}: header {lines[0]}")
    return [line.split(",") for line in lines[1:]]


def compare_rows(label, name, columns, written, expected):
    if len(written) != len(expected):
        raise Mismatch(f"{label}: {name}: {len(written)} rows written, {len(expected)} expected:\n"
                       + "\n".join(",".join(r) for r in written) + "\nexpected:\n"
                       + "\n".join(",".join(r) for r in expected))
    wrong = [f"{want[0]} {columns[c]}: written {got[c] if c < len(got) else '(none)'}, expected {want[c]}"
             for got, want in zip(written, expected) for c in range(len(columns))
             if c >= len(got) or got[c] != want[c] or len(got) != len(columns)]
    if wrong:
        raise Mismatch(f"{label}: {name}:\n  " + "\n  ".join(wrong))
