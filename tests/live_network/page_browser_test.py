#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The live page in a real browser: headless Chromium, driven through the
DevTools protocol on a pipe, opens the page of kep-plot watch --serve,
which looks every second beside kep-detector-writer logging a reading a
second (a storm coming in from the distance). The page must show it
Approaching with its track, follow a close flash's stop and, once the
detector has logged W = 1 minute more, its all-clear without a reload (its
words, countdown, last close flash, track and the aria-live announcement
read from the DOM), and show "No contact since" once the watch is killed.
Screenshots at 360 and 1920 px wide during the stop, and at 360 px while
approaching, go to --screenshots.

Chromium is the one on PATH, or the one --chromium or KEP_CHROMIUM names.
Standard library only."""

import argparse
import base64
import datetime
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from network_test_support import end_all, read_line


class DevTools:
    """The DevTools protocol on the pipe of --remote-debugging-pipe: JSON
    messages ended by a NUL byte, commands on the browser's fd 3, answers
    and events on its fd 4."""

    def __init__(self, chromium, profile):
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        def pipes_at_3_and_4():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--hide-scrollbars", "--user-data-dir=" + profile, "--remote-debugging-pipe"]
        # Chromium will not start as root with its sandbox; a user's browser keeps it.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")
        self.process = subprocess.Popen([chromium] + flags + ["about:blank"], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        pass_fds=(3, 4), preexec_fn=pipes_at_3_and_4, start_new_session=True)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.session = None

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            while b"\0" not in self.buffer:
                chunk = os.read(self.from_browser, 1 << 20)
                if not chunk:
                    raise RuntimeError("the browser closed its pipe")
                self.buffer += chunk
            raw, self.buffer = self.buffer.split(b"\0", 1)
            answer = json.loads(raw)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(method + ": " + json.dumps(answer["error"]))
                return answer.get("result", {})
        raise RuntimeError(method + ": no answer")

    def open(self, url):
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.send("Page.enable")
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return result.get("result", {}).get("value")

    def wait_for(self, expression, wanted, timeout=10):
        deadline = time.monotonic() + timeout
        value = None
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if wanted(value):
                return value
            time.sleep(0.1)
        raise AssertionError(f"{expression} is {value!r} after {timeout} s")

    def screenshot(self, path, width, mobile):
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": 800, "deviceScaleFactor": 1, "mobile": mobile})
        # Let the layout settle at the new width, then take the whole page.
        time.sleep(0.5)
        height = self.send("Page.getLayoutMetrics")["cssContentSize"]["height"]
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": int(height), "deviceScaleFactor": 1, "mobile": mobile})
        time.sleep(0.3)
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as file:
            file.write(base64.b64decode(data))

    def close(self):
        # The browser and the processes it started, which are in its session.
        os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)


def text_of(element):
    return f"document.getElementById('{element}').textContent"


def clock_of(text):
    """hh:mm:ss of "YYYY-MM-DD hh:mm:ss"."""
    return text[11:]


def later(text, seconds):
    """hh:mm:ss of `seconds` after "YYYY-MM-DD hh:mm:ss"."""
    return (datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S")
            + datetime.timedelta(seconds=seconds)).strftime("%H:%M:%S")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kep-plot", required=True)
    parser.add_argument("--writer", required=True)
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("--chromium", default=os.environ.get("KEP_CHROMIUM") or shutil.which("chromium"))
    arguments = parser.parse_args()
    if not arguments.chromium:
        print("no chromium on PATH; name one with --chromium or KEP_CHROMIUM")
        return 1
    os.makedirs(arguments.screenshots, exist_ok=True)

    # The browser's helpers may still be ending when the folder goes.
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as work:
        archive = os.path.join(work, "archive")
        live = os.path.join(work, "live")
        os.makedirs(archive)
        os.makedirs(live)
        # The watch reads the local clock; the detector writes UTC.
        utc = dict(os.environ, TZ="UTC")
        writer = subprocess.Popen([arguments.writer, archive, "--history", "900"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True, env=utc)
        watch = None
        browser = None
        try:
            read_line(writer, "history to ")
            watch = subprocess.Popen([arguments.kep_plot, "watch", "--archive", archive, "--output", live,
                                      "--every", "1", "--last", "10m", "--wait-minutes", "1",
                                      "--charts", "warnings,flashes,map", "--serve", "127.0.0.1:0"],
                                     stdout=subprocess.PIPE, text=True, env=utc)
            address = read_line(watch, "Serving the present at ")
            browser = DevTools(arguments.chromium, os.path.join(work, "profile"))
            browser.open(address)

            # A storm coming in from the southwest, 45 km to 20 km in the last 15 minutes: approaching,
            # in its own colour, with its track.
            browser.wait_for(text_of("state"), lambda v: v == "Approaching")
            assert browser.evaluate("document.title") == "Lightning: Approaching"
            assert browser.evaluate("document.getElementById('present').className") == "approaching"
            assert re.fullmatch(r"Since \d\d:\d\d:\d\d", browser.evaluate(text_of("since"))), browser.evaluate(text_of("since"))
            track = browser.evaluate(text_of("countdown"))
            print("approaching:", track)
            assert re.fullmatch(r"(approaching|within the radius,) from SW at \d+ km/h, at \d+\.\d km.*", track), track
            # The track in the present's box, and not again in the details.
            assert browser.evaluate("document.getElementById('track').hidden") is True
            assert browser.evaluate(text_of("announce")).startswith("Approaching. Since ")
            assert browser.evaluate(text_of("flash")) == "none", browser.evaluate(text_of("flash"))
            browser.wait_for("document.querySelectorAll('figure:not([hidden]) img').length", lambda v: v == 3)
            browser.screenshot(os.path.join(arguments.screenshots, "network-page-approaching.png"), 360, True)

            writer.stdin.write("flash\n")
            writer.stdin.flush()
            flash = read_line(writer, "close flash ")
            browser.wait_for(text_of("state"), lambda v: v == "STOP")
            browser.wait_for("document.querySelectorAll('figure:not([hidden]) img').length", lambda v: v == 3)
            page = {name: browser.evaluate(text_of(name))
                    for name in ("since", "countdown", "flash", "hour", "reading", "announce")}
            print("after the close flash at", flash, json.dumps(page))
            all_clear = later(flash, 60)
            assert page["since"] == "Since " + clock_of(flash), page
            assert re.fullmatch(f"All clear at {all_clear}, in (1:00|0:[0-5][0-9])", page["countdown"]), page
            assert page["flash"] == "5 km southwest (bearing 225\u00b0) at " + clock_of(flash), page
            assert page["hour"].isdigit() and int(page["hour"]) > 0, page
            assert page["reading"].endswith(", level 2"), page
            assert page["announce"].startswith(f"STOP. Since {clock_of(flash)}. All clear at {all_clear}"), page
            assert browser.evaluate("document.getElementById('present').className") == "stop"
            # The storm's track stays shown through the stop.
            assert browser.evaluate("document.getElementById('track').hidden") is False

            browser.screenshot(os.path.join(arguments.screenshots, "network-page-phone.png"), 360, True)
            browser.screenshot(os.path.join(arguments.screenshots, "network-page-wall.png"), 1920, False)
            assert browser.evaluate("document.documentElement.scrollWidth") <= 1920

            # W = 1 minute of readings without a close flash, logged at once as a detector's clock running
            # ahead logs them: the all-clear, on the same page, without waiting the minute; the storm
            # still coming in raises the approach alarm again at once, or has stopped approaching.
            writer.stdin.write("ahead 65\n")
            writer.stdin.flush()
            read_line(writer, "ahead to ")
            state = browser.wait_for(text_of("state"), lambda v: v in ("Clear", "Approaching"), timeout=20)
            page = {name: browser.evaluate(text_of(name)) for name in ("since", "countdown", "flash", "announce", "track")}
            print("after the all-clear:", json.dumps(page))
            since = page["since"].removeprefix("Since ")
            assert since >= all_clear or all_clear > "23:59:00", page
            assert (page["countdown"] == "") == (state == "Clear"), page
            assert page["flash"] == "5 km southwest (bearing 225\u00b0) at " + clock_of(flash), page
            assert page["announce"].startswith(f"{state}. Since {since}. "), page
            assert browser.evaluate("document.title") == "Lightning: " + state

            # Two rounds of a second, and the page's check once a second.
            watch.send_signal(signal.SIGKILL)
            watch.wait()
            contact = browser.wait_for(text_of("contact"), lambda v: bool(v) and v.startswith("No contact since "),
                                       timeout=8)
            assert browser.evaluate("document.getElementById('contact').hidden") is False
            assert "stale" in browser.evaluate("document.getElementById('present').className")
            assert browser.evaluate(text_of("announce")) == contact
            print("after the watch was killed:", contact)
            browser.screenshot(os.path.join(arguments.screenshots, "network-page-lost.png"), 360, True)
        finally:
            if browser:
                browser.close()
            end_all([watch, writer])
    return 0


if __name__ == "__main__":
    sys.exit(main())
