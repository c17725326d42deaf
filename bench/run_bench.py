#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times kep-plot on a made-up one-second archive against the floor.

For windows of 2 hours to 365 days, both chart actions in PNG and PDF, the
flash map, the storm report and the safety log, runs kep-plot several times
and prints the medians: wall time, readings and megabytes per second, peak
resident memory, the phase times of --timings, and the floor: kep-floor-scan
over exactly the files the action reads (the window's days and the earlier
file) on every core, the faster of its two ways (read into buffers, a
populated memory map), measured in the same run; and the program's own
start-up (kep-plot --help). Then kep-plot watch: a round of its reading on
a 12 MB day file with 60 new lines (kep-live-bench), what the storm's track
and the approach alarm add to a round on a day file (kep-track-bench), and
its share of one core between rounds. With --baseline-kep-plot, the safety
log of 100 and 365 days is also timed with that kep-plot (one from before a
change) and set against this one's. Then checks the speed and memory goals
and prints PASS or MISS for each.

Every run is warm-cache: the whole archive is read once, and each action
run once, before anything is timed.

Python standard library only; run with /usr/bin/python3.
"""

import argparse
import datetime
import multiprocessing
import os
import re
import resource
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import zlib
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

ARCHIVE_START = datetime.date(2023, 1, 1)
ARCHIVE_SEED = 1
CADENCE = 1  # seconds between readings

# Windows start on the archive's second day, which is not the 1st of a
# month, so every action also reads the earlier file.
WINDOW_DAY = ARCHIVE_START + datetime.timedelta(days=1)

ACTIONS = ("warnings", "flashes")
FORMATS = ("png", "pdf")
MAP = "map"
# The storm report and the safety log write CSV files, whatever the format.
REPORT = "report"
SAFETY = "safety"
KINDS = ([(action, fmt) for action in ACTIONS for fmt in FORMATS]
         + [(MAP, "png"), (REPORT, "csv"), (SAFETY, "csv")])
# The outputs every window is held to the floor with.
FLOOR_KINDS = [(action, "png") for action in ACTIONS + (MAP,)] + [(REPORT, "csv"), (SAFETY, "csv")]
SUCCESS = ("Plotting complete", "Plotting and csv file complete", "Report complete", "Safety log complete")

# Goals.
FLOOR_FACTOR = 1.5            # 100 and 365 days, every output
SHORT_WINDOW_SECONDS = 0.12   # 2 hours and 1 day to PNG
SHORT_WINDOW_OVER_START = 2.5  # ... against kep-plot's own start-up
PEAK_RSS_MB = 150.0
SAFETY_OVER_REPORT = 1.2  # the safety log at 100 days against the storm report
PDF_SECONDS = 2.0
PDF_MB = 5.0
VIEWER_SHOW_OVER_FLASHES = 1.5  # showing 100 days in the storm viewer against kep-plot flashes (PNG)
VIEWER_REPAINT_MS = 50.0  # a wheel step repainting the viewer's three views on 100 days, offscreen
VIEWER_PEAK_RSS_MB = 200.0
LIVE_ROUND_MS = 5.0  # kep-plot watch's reading: a 12 MB day file with 60 new lines
TRACK_ROUND_MS = 1.0  # what the track and the approach alarm add to a watch round, its largest on a day file
SAFETY_OVER_BASELINE = 1.3  # the safety log of a year with the approach alarms against the baseline kep-plot's
WATCH_IDLE_PERCENT = 1.0  # kep-plot watch between rounds, of one core


@dataclass
class Window:
    label: str
    start: datetime.datetime
    end: datetime.datetime
    days: int  # day files the window spans, not counting the earlier file


def window_of(label, days=0, hours=0):
    """A window from WINDOW_DAY: `hours` from 10:00, or `days` whole days to 23:59."""
    day = datetime.datetime.combine(WINDOW_DAY, datetime.time())
    if hours:
        start = day + datetime.timedelta(hours=10)
        return Window(label, start, start + datetime.timedelta(hours=hours), 1)
    return Window(label, day, day + datetime.timedelta(days=days, minutes=-1), days)


FULL_WINDOWS = [
    window_of("2 hours", hours=2),
    window_of("1 day", days=1),
    window_of("10 days", days=10),
    window_of("100 days", days=100),
    window_of("365 days", days=365),
]
QUICK_WINDOWS = [window_of("2 hours", hours=2)]


@dataclass
class Measure:
    wall: float       # seconds
    cpu: float        # seconds of user and system time, all threads
    peak_rss: float   # MB (10^6 bytes)
    stdout: str
    stderr: str
    code: int


@dataclass
class Floor:
    bytes: int
    data: int
    read: float  # wall seconds reading into buffers, every core
    mmap: float  # wall seconds through populated memory maps, every core
    cpu: float   # of the faster way

    @property
    def wall(self):
        return min(self.read, self.mmap)


@dataclass
class Case:
    window: Window
    action: str
    fmt: str
    floor: Floor
    walls: list = field(default_factory=list)
    cpus: list = field(default_factory=list)
    rss: list = field(default_factory=list)
    phases: dict = field(default_factory=dict)  # phase -> list of ms
    file_size: int = 0
    vector: str = ""

    @property
    def wall(self):
        return statistics.median(self.walls)

    @property
    def cpu(self):
        return statistics.median(self.cpus)

    @property
    def peak_rss(self):
        return max(self.rss)

    def phase(self, name):
        values = self.phases.get(name)
        return statistics.median(values) if values else None


class BenchError(Exception):
    pass


def measure(argv):
    """Runs argv to its end; its wall and CPU time and, from wait4, its peak resident memory."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        began = time.perf_counter()
        child = subprocess.Popen(argv, stdout=out, stderr=err, stdin=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - began
        # Reaped here, so Popen must not wait for it again.
        child.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        # ru_maxrss is in kilobytes on Linux.
        return Measure(wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024 / 1e6,
                       out.read().decode(errors="replace"),
                       err.read().decode(errors="replace"), child.returncode)


def tool(build, folder, name):
    for candidate in (build / folder / name, build / name):
        if candidate.is_file() and os.access(candidate, os.X_OK):
            return candidate
    raise BenchError(f"{name} not found in {build}/{folder} or {build}; build it first "
                     f"(ninja -C {build} kep-plot kep-archive-gen kep-floor-scan kep-viewer-bench kep-live-bench "
                     f"kep-track-bench)")


def archive_for(generator, out, days):
    """The archive of `days` days, made once per set of parameters and reused."""
    params = f"start={ARCHIVE_START.isoformat()} days={days} seed={ARCHIVE_SEED} cadence={CADENCE}"
    folder = out / f"archive-{ARCHIVE_START.isoformat()}-{days}d-seed{ARCHIVE_SEED}-cadence{CADENCE}"
    # Written only after the generator succeeds; a broken run is redone.
    marker = folder / "generated.txt"
    if marker.is_file() and marker.read_text() == params + "\n":
        print(f"Reusing the archive in {folder}")
        return folder
    print(f"Generating {days} days into {folder} ...", flush=True)
    marker.unlink(missing_ok=True)
    subprocess.run([str(generator), "--out", str(folder), "--start", ARCHIVE_START.isoformat(),
                    "--days", str(days), "--seed", str(ARCHIVE_SEED), "--cadence", str(CADENCE)], check=True)
    marker.write_text(params + "\n")
    return folder


def selected_files(folder, window):
    """The files an action reads for `window`, in reading order.

    Candidates hold "KEP_DATA_" and ".CSV", listed in the desktop's name
    order (upper-cased, ties by the exact name); those whose YYMMDD key
    lies between the window's start and end days are taken, with the
    candidate before the first of them when the window does not start on
    the 1st of a month."""
    names = sorted((n for n in os.listdir(folder) if "KEP_DATA_" in n and ".CSV" in n),
                   key=lambda n: (n.upper(), n))

    def key(day):
        return (day.year % 100) * 10000 + day.month * 100 + day.day

    first, last = key(window.start), key(window.end)
    wanted = [i for i, n in enumerate(names) if first <= int(n[13:15] + n[11:13] + n[9:11]) <= last]
    if wanted and window.start.day != 1 and wanted[0] != 0:
        wanted.insert(0, wanted[0] - 1)
    return [folder / names[i] for i in wanted]


def floor_of(floor_scan, files, runs):
    """Both ways of kep-floor-scan on every core, alternating, medians of `runs`."""
    walls, cpus = {"read": [], "mmap": []}, {"read": [], "mmap": []}
    for _ in range(runs):
        for way in walls:
            m = measure([str(floor_scan), "--way", way] + [str(f) for f in files])
            if m.code != 0:
                raise BenchError(f"kep-floor-scan failed: {m.stderr.strip()}")
            walls[way].append(m.wall)
            cpus[way].append(m.cpu)
    counts = dict(re.findall(r"(\w+)=(\d+)", m.stdout))
    read, mmap = statistics.median(walls["read"]), statistics.median(walls["mmap"])
    faster = "read" if read <= mmap else "mmap"
    return Floor(int(counts["bytes"]), int(counts["data"]), read, mmap, statistics.median(cpus[faster]))


def start_up_of(kep_plot, runs):
    """The median wall time of kep-plot --help: the program's fixed cost."""
    walls = []
    for _ in range(max(runs, 5)):
        m = measure([str(kep_plot), "--help"])
        if m.code != 0:
            raise BenchError(f"kep-plot --help ended with status {m.code}")
        walls.append(m.wall)
    return statistics.median(walls)


def chart_path(output, action, window, fmt):
    prefix = {"warnings": "KEP5XX_warning_flags_", "flashes": "KEP5XX_csv_flashes_with_time_",
              MAP: "KEP5XX_flash_map_", REPORT: "KEP5XX_storm_report_", SAFETY: "KEP5XX_stop_episodes_"}[action]
    return output / f"{prefix}{window.start:%d-%m-%Y}.{fmt}"


def plot_once(kep_plot, archive, output, case):
    """One timed kep-plot run; checks that it succeeded and wrote its chart (or report)."""
    chart = chart_path(output, case.action, case.window, case.fmt)
    chart.unlink(missing_ok=True)
    w = case.window
    m = measure([str(kep_plot), case.action, "--archive", str(archive), "--output", str(output),
                 "--start", f"{w.start:%Y %m %d %H %M}", "--end", f"{w.end:%Y %m %d %H %M}", "--timings"]
                + ([] if case.action in (REPORT, SAFETY) else ["--format", case.fmt]))
    # The report and the safety log print their tables after the status lines.
    lines = m.stdout.strip().splitlines()
    status = [line for line in lines if line.startswith(SUCCESS)] or lines[-1:] or ["(nothing)"]
    if m.code != 0 or not status[0].startswith(SUCCESS):
        raise BenchError(f"kep-plot {case.action} {w.label} {case.fmt} ended with status {m.code} "
                         f"and \"{status[0]}\": {m.stderr.strip()}")
    if not chart.is_file():
        raise BenchError(f"kep-plot reported success but wrote no {chart}")
    return m, chart


@dataclass
class ViewerFigures:
    line: str          # what the benchmark printed
    shown: float       # s: read and the three views drawn
    with_tables: float  # s: and the tables of the window counted
    repaint_ms: float  # a wheel step, the three views drawn again (median)
    peak_rss: float    # MB, from wait4


def view_once(viewer_bench, archive, window):
    """The storm viewer showing `window`: its figures."""
    m = measure([str(viewer_bench), "--archive", str(archive),
                 "--start", f"{window.start:%Y %m %d %H %M}", "--end", f"{window.end:%Y %m %d %H %M}"])
    found = re.search(r"shown in ([0-9.]+) s \(views\), ([0-9.]+) s .*repaint of the three views median ([0-9.]+) ms",
                      m.stdout)
    if m.code != 0 or not found:
        raise BenchError(f"kep-viewer-bench ended with status {m.code}: {m.stdout.strip()} {m.stderr.strip()}")
    return ViewerFigures(m.stdout.strip(), float(found.group(1)), float(found.group(2)), float(found.group(3)),
                         m.peak_rss)


def live_round(live_bench, archive, rounds):
    """kep-live-bench on the window's first day file: its line of figures, and the reader's median in ms."""
    m = measure([str(live_bench), str(archive / f"KEP_DATA_{WINDOW_DAY:%d%m%y}.CSV"), "--rounds", str(rounds)])
    found = re.search(r"incremental reader median ([0-9.]+) ms", m.stdout)
    if m.code != 0 or not found:
        raise BenchError(f"kep-live-bench ended with status {m.code}: {m.stdout.strip()} {m.stderr.strip()}")
    return m.stdout.strip(), float(found.group(1))


def track_round(track_bench, archive):
    """kep-track-bench on the window's first day file: its line of figures, and the largest round in ms."""
    m = measure([str(track_bench), str(archive / f"KEP_DATA_{WINDOW_DAY:%d%m%y}.CSV")])
    found = re.search(r"largest ([0-9.]+) ms", m.stdout)
    if m.code != 0 or not found:
        raise BenchError(f"kep-track-bench ended with status {m.code}: {m.stdout.strip()} {m.stderr.strip()}")
    return m.stdout.strip(), float(found.group(1))


def cpu_seconds(pid):
    """User and system time of a running process, from /proc/PID/stat."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    # utime and stime, the 14th and 15th fields, in clock ticks.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def watch_idle(kep_plot, archive, output, seconds):
    """kep-plot watch --every 60 after its first round, for `seconds`: its share of one core in percent."""
    output.mkdir(parents=True, exist_ok=True)
    status = output / "KEP5XX_live_status.json"
    status.unlink(missing_ok=True)
    with tempfile.TemporaryFile() as err:
        child = subprocess.Popen([str(kep_plot), "watch", "--archive", str(archive), "--output", str(output),
                                  "--every", "60"], stdout=subprocess.DEVNULL, stderr=err, stdin=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 60
            while not status.is_file() and child.poll() is None and time.monotonic() < deadline:
                time.sleep(0.05)
            if not status.is_file():
                raise BenchError(f"kep-plot watch wrote no {status}")
            began, cpu = time.perf_counter(), cpu_seconds(child.pid)
            time.sleep(seconds)
            share = (cpu_seconds(child.pid) - cpu) / (time.perf_counter() - began) * 100
            child.send_signal(signal.SIGTERM)
            code = child.wait(timeout=60)
        finally:
            if child.poll() is None:
                child.kill()
                child.wait()
        if code != 0:
            err.seek(0)
            raise BenchError(f"kep-plot watch ended with status {code}: {err.read().decode(errors='replace').strip()}")
    return share


def evaluate_live_goals(round_ms, idle_percent, track_ms):
    """Prints PASS or MISS for kep-plot watch's goals; returns whether all passed."""
    ok = [round_ms <= LIVE_ROUND_MS, idle_percent <= WATCH_IDLE_PERCENT, track_ms <= TRACK_ROUND_MS]
    print(f"  {'PASS' if ok[0] else 'MISS'}  a watch round reads a 12 MB day file with 60 new lines within "
          f"{LIVE_ROUND_MS:g} ms: median {round_ms:.2f} ms")
    print(f"  {'PASS' if ok[1] else 'MISS'}  kep-plot watch idles under {WATCH_IDLE_PERCENT:g} % of one core "
          f"between rounds: {idle_percent:.2f} %")
    print(f"  {'PASS' if ok[2] else 'MISS'}  the track and the approach alarm add at most {TRACK_ROUND_MS:g} ms "
          f"to a watch round on a day file: largest {track_ms:.3f} ms")
    return all(ok)


def evaluate_baseline_goals(baseline):
    """Prints the safety log's times against the baseline kep-plot's and PASS or MISS for its goal."""
    if not baseline:
        print(f"  n/a   365 days safety log within {SAFETY_OVER_BASELINE:g}x the baseline's: no --baseline-kep-plot")
        return True
    ok = True
    for label, (now, base) in baseline.items():
        ratio = now.wall / base.wall
        text = (f"{label} safety log with the approach alarms within {SAFETY_OVER_BASELINE:g}x the baseline's: "
                f"{now.wall:.2f} s against {base.wall:.2f} s ({ratio:.2f}x); cpu {now.cpu:.2f} s against "
                f"{base.cpu:.2f} s ({now.cpu / base.cpu:.2f}x)")
        if label == "365 days":
            ok = ratio <= SAFETY_OVER_BASELINE
            print(f"  {'PASS' if ok else 'MISS'}  {text}")
        else:
            print(f"  info  {text}")
    return ok


def timings_of(stderr):
    line = re.search(r"timings \(ms\):(.*)", stderr)
    if not line:
        raise BenchError(f"kep-plot printed no timings: {stderr.strip()}")
    return {name: float(ms) for name, ms in re.findall(r"(\w+)=([0-9.eE+-]+)", line.group(1))}


def pdf_marks(path):
    """Whether a PDF draws its marks as vector paths: it holds no image
    object and its page content paints paths (filled or stroked).
    Returns (vector, paths painted)."""
    data = path.read_bytes()
    images = len(re.findall(rb"/Subtype\s*/Image", data))
    painted = 0
    for stream in re.finditer(rb"stream\r?\n(.*?)endstream", data, re.S):
        try:
            content = zlib.decompress(stream.group(1))
        except zlib.error:
            content = stream.group(1)
        painted += len(re.findall(rb"\s(?:[fFBbSs]|[fBb]\*)(?=\s)", content))
    return images == 0 and painted > 0, painted


def run_case(kep_plot, archive, output, case, runs):
    for _ in range(runs):
        m, chart = plot_once(kep_plot, archive, output, case)
        case.walls.append(m.wall)
        case.cpus.append(m.cpu)
        case.rss.append(m.peak_rss)
        for name, ms in timings_of(m.stderr).items():
            case.phases.setdefault(name, []).append(ms)
    case.file_size = chart.stat().st_size
    if case.fmt == "pdf":
        # In a child of its own: a child's ru_maxrss starts from this
        # process's peak (the kernel carries it over at exec), so this
        # process must never hold a large file.
        with multiprocessing.get_context("fork").Pool(1) as pool:
            vector, painted = pool.apply(pdf_marks, (chart,))
        case.vector = f"vector ({painted} paths)" if vector else "not vector"


def own_peak_rss():
    """This script's own peak resident memory in MB, which every child's figure includes."""
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024 / 1e6


PHASES = ("scan", "read", "draw", "save", "tail")


def print_table(cases):
    head = (f"{'window':<9} {'action':<8} {'fmt':<3} {'wall s':>7} {'floor s':>7} {'read':>6} {'mmap':>6} {'x floor':>7} "
            f"{'cpu s':>7} {'floor':>6} {'readings/s':>11} {'MB/s':>6} {'RSS MB':>6} "
            + " ".join(f"{p:>6}" for p in PHASES) + f" {'file KB':>8}")
    print(head)
    print("-" * len(head))
    for c in cases:
        phases = " ".join(f"{c.phase(p):6.0f}" if c.phase(p) is not None else f"{'-':>6}" for p in PHASES)
        print(f"{c.window.label:<9} {c.action:<8} {c.fmt:<3} {c.wall:7.2f} {c.floor.wall:7.3f} "
              f"{c.floor.read:6.3f} {c.floor.mmap:6.3f} "
              f"{c.wall / c.floor.wall:7.1f} {c.cpu:7.2f} {c.floor.cpu:6.2f} "
              f"{c.floor.data / c.wall / 1e6:10.2f}M {c.floor.bytes / 1e6 / c.wall:6.0f} "
              f"{c.peak_rss:6.0f} {phases} {c.file_size / 1e3:8.0f}")
    print("Medians of the runs; phases in ms. Readings and MB are those of every file the action")
    print("reads. The floor reads the same files on every core, the faster of reading into buffers")
    print("(read) and populated memory maps (mmap); x floor is wall time over the floor's. cpu s is")
    print("user and system time of all threads, which the load of other processes does not inflate.")
    print(f"RSS is the largest peak of the runs; no figure can be below this script's own peak, "
          f"{own_peak_rss():.0f} MB.")


def evaluate_goals(cases, start_up, viewer):
    """Prints PASS or MISS for each goal; returns whether all passed."""
    found = {(c.window.label, c.action, c.fmt): c for c in cases}
    verdicts = []

    def verdict(ok, text):
        verdicts.append(ok)
        print(f"  {'PASS' if ok else 'MISS'}  {text}")

    def skipped(text):
        print(f"  n/a   {text}: window not run")

    for label in ("100 days", "365 days"):
        for action, fmt in FLOOR_KINDS:
            c = found.get((label, action, fmt))
            goal = f"{label} {action} {fmt.upper()} within {FLOOR_FACTOR}x the floor"
            if c:
                verdict(c.wall <= FLOOR_FACTOR * c.floor.wall,
                        f"{goal}: {c.wall:.2f} s, floor {c.floor.wall:.3f} s ({c.wall / c.floor.wall:.1f}x); "
                        f"cpu {c.cpu:.2f} s, floor {c.floor.cpu:.2f} s")
            else:
                skipped(goal)
    short_limit = min(SHORT_WINDOW_SECONDS, SHORT_WINDOW_OVER_START * start_up)
    for label in ("2 hours", "1 day"):
        for action in ACTIONS:
            c = found.get((label, action, "png"))
            goal = (f"{label} {action} PNG in at most {SHORT_WINDOW_SECONDS:g} s and "
                    f"{SHORT_WINDOW_OVER_START:g}x the start-up ({start_up:.3f} s)")
            if c:
                verdict(c.wall <= short_limit, f"{goal}: {c.wall:.3f} s ({c.wall / start_up:.1f}x)")
            else:
                skipped(goal)
    safety, report = found.get(("100 days", SAFETY, "csv")), found.get(("100 days", REPORT, "csv"))
    goal = f"100 days safety log within {SAFETY_OVER_REPORT:g}x the storm report's time"
    if safety and report:
        verdict(safety.wall <= SAFETY_OVER_REPORT * report.wall,
                f"{goal}: {safety.wall:.2f} s against {report.wall:.2f} s ({safety.wall / report.wall:.2f}x)")
    else:
        skipped(goal)
    for label in ("100 days", "365 days"):
        runs = [c for c in cases if c.window.label == label]
        goal = f"{label}: peak RSS at most {PEAK_RSS_MB:g} MB"
        if runs:
            worst = max(runs, key=lambda c: c.peak_rss)
            verdict(worst.peak_rss <= PEAK_RSS_MB,
                    f"{goal}: largest {worst.peak_rss:.0f} MB ({worst.action} {worst.fmt})")
        else:
            skipped(goal)
    for action in ACTIONS:
        c = found.get(("100 days", action, "pdf"))
        goal = f"100 days {action} PDF vector, at most {PDF_SECONDS:g} s and {PDF_MB:g} MB"
        if c:
            verdict(c.vector.startswith("vector") and c.wall <= PDF_SECONDS and c.file_size <= PDF_MB * 1e6,
                    f"{goal}: {c.vector}, {c.wall:.2f} s, {c.file_size / 1e6:.2f} MB")
        else:
            skipped(goal)
    flashes = found.get(("100 days", "flashes", "png"))
    goals = [f"100 days in the storm viewer within {VIEWER_SHOW_OVER_FLASHES}x kep-plot flashes",
             f"100 days in the storm viewer: a wheel step repainted within {VIEWER_REPAINT_MS:g} ms",
             f"100 days in the storm viewer: peak RSS at most {VIEWER_PEAK_RSS_MB:g} MB"]
    if viewer and flashes:
        verdict(viewer.with_tables <= VIEWER_SHOW_OVER_FLASHES * flashes.wall,
                f"{goals[0]}: {viewer.with_tables:.2f} s with the tables ({viewer.shown:.2f} s the views), "
                f"flashes {flashes.wall:.2f} s ({viewer.with_tables / flashes.wall:.2f}x)")
        verdict(viewer.repaint_ms <= VIEWER_REPAINT_MS, f"{goals[1]}: median {viewer.repaint_ms:.1f} ms")
        verdict(viewer.peak_rss <= VIEWER_PEAK_RSS_MB, f"{goals[2]}: {viewer.peak_rss:.0f} MB")
    else:
        for goal in goals:
            skipped(goal)
    return all(verdicts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--quick", action="store_true",
                        help="smoke case: 2-day archive, 2-hour window, one run, goals not checked")
    parser.add_argument("--days", type=int, default=366,
                        help="days in the archive (default 366); windows longer than it allows are left out")
    parser.add_argument("--runs", type=int, default=3, help="timed runs per case (default 3; medians)")
    parser.add_argument("--build", type=Path, default=ROOT / "build",
                        help="build folder holding batch/kep-plot, tools/generator/kep-archive-gen and bench/kep-floor-scan")
    for name in ("kep-plot", "archive-gen", "floor-scan", "viewer-bench", "live-bench", "track-bench"):
        parser.add_argument(f"--{name}", type=Path, help=f"the {name} program (default: found in --build)")
    parser.add_argument("--baseline-kep-plot", type=Path,
                        help="a kep-plot from before a change: its safety log of 100 and 365 days is timed too")
    parser.add_argument("--out", type=Path, default=ROOT / "bench" / "out",
                        help="folder for the archives and the charts (default bench/out)")
    parser.add_argument("--actions", default=",".join(ACTIONS + (MAP, REPORT, SAFETY)),
                        help="the actions to time, comma-separated (default: all, warnings,flashes,map,report,safety)")
    args = parser.parse_args()
    kinds = [(action, fmt) for action, fmt in KINDS if action in args.actions.split(",")]
    days, runs, windows = (2, 1, QUICK_WINDOWS) if args.quick else (args.days, args.runs, FULL_WINDOWS)
    if days < 2 or runs < 1 or not kinds:
        parser.error("--days must be at least 2, --runs at least 1, and --actions name warnings, flashes, map, report or safety")

    try:
        build = args.build.resolve()
        kep_plot = args.kep_plot or tool(build, "batch", "kep-plot")
        generator = args.archive_gen or tool(build, "tools/generator", "kep-archive-gen")
        floor_scan = args.floor_scan or tool(build, "bench", "kep-floor-scan")
        viewer_bench = args.viewer_bench or tool(build, "bench", "kep-viewer-bench")
        live_bench = args.live_bench or tool(build, "bench", "kep-live-bench")
        track_bench = args.track_bench or tool(build, "bench", "kep-track-bench")
        out = args.out.resolve()
        out.mkdir(parents=True, exist_ok=True)
        archive = archive_for(generator, out, days)

        # A window needs its own days and the earlier file, the archive's first day.
        fitting = [w for w in windows if 1 + w.days <= days]
        left_out = [w.label for w in windows if w not in fitting]

        print(f"Machine: {len(os.sched_getaffinity(0))} of {os.cpu_count()} cores usable, load average {os.getloadavg()[0]:.2f} at start")
        print("Warm-up: reading the whole archive and running each action once ...", flush=True)
        floor_of(floor_scan, sorted(archive.glob("KEP_DATA_*.CSV")), 1)
        start_up = start_up_of(kep_plot, runs)
        warm_up = out / "plots" / "warm-up"
        warm_up.mkdir(parents=True, exist_ok=True)
        for action in {action for action, _ in kinds}:
            fmt = next(fmt for a, fmt in kinds if a == action)
            plot_once(kep_plot, archive, warm_up, Case(fitting[0], action, fmt, None))

        # Each window's floor is measured just before its cases, so both
        # see the same load on the machine.
        cases = []
        for w in fitting:
            floor = floor_of(floor_scan, selected_files(archive, w), runs)
            output = out / "plots" / w.label.replace(" ", "-")
            output.mkdir(parents=True, exist_ok=True)
            for action, fmt in kinds:
                print(f"  {w.label} {action} {fmt} x{runs}", flush=True)
                cases.append(Case(w, action, fmt, floor))
                run_case(kep_plot, archive, output, cases[-1], runs)

        # The safety log with this kep-plot and with the baseline, run by run in turn, on the same load.
        baseline = {}
        if args.baseline_kep_plot and SAFETY in args.actions.split(","):
            for w in fitting:
                if w.label in ("100 days", "365 days"):
                    print(f"  {w.label} safety csv x{runs} in turn with the baseline kep-plot", flush=True)
                    pair = (Case(w, SAFETY, "csv", None), Case(w, SAFETY, "csv", None))
                    turns = ((args.baseline_kep_plot, pair[1], "baseline"), (kep_plot, pair[0], "now"))
                    for _ in range(runs):
                        for plot, case, folder in turns:
                            output = out / "plots" / f"{folder}-{w.label.replace(' ', '-')}"
                            output.mkdir(parents=True, exist_ok=True)
                            run_case(plot, archive, output, case, 1)
                    baseline[w.label] = pair

        viewer = None
        shown = next((w for w in fitting if w.label == "100 days"), None if not args.quick else fitting[0])
        if shown and "flashes" in args.actions.split(","):
            print(f"  {shown.label} in the storm viewer", flush=True)
            viewer = view_once(viewer_bench, archive, shown)
        idle_seconds = 2 if args.quick else 10
        print(f"  kep-plot watch: reading rounds, and {idle_seconds} s idle between rounds", flush=True)
        live_line, round_ms = live_round(live_bench, archive, 20 if args.quick else 200)
        track_line, track_ms = track_round(track_bench, archive)
        idle_percent = watch_idle(kep_plot, archive, out / "plots" / "watch", idle_seconds)
    except (BenchError, subprocess.CalledProcessError, OSError) as e:
        print(f"run_bench: {e}", file=sys.stderr)
        return 2

    print()
    print(f"kep-plot on a {days}-day archive at {CADENCE}-second cadence, {runs} run(s) per case, warm cache; "
          f"load average {os.getloadavg()[0]:.2f} at the end")
    print()
    print_table(cases)
    print(f"kep-plot's own start-up (--help): {start_up:.3f} s")
    if left_out:
        print(f"Left out (longer than the archive allows): {', '.join(left_out)}")
    if viewer:
        print(viewer.line)
    print(live_line)
    print(track_line)
    print(f"kep-plot watch --every 60 between rounds: {idle_percent:.2f} % of one core over {idle_seconds} s")
    print()
    if args.quick:
        print("Goals: not checked with --quick")
        return 0
    print("Goals:")
    passed = evaluate_goals(cases, start_up, viewer)
    passed = evaluate_baseline_goals(baseline) and passed
    return 0 if evaluate_live_goals(round_ms, idle_percent, track_ms) and passed else 1


if __name__ == "__main__":
    sys.exit(main())
