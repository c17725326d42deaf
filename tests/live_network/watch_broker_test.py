#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""kep-plot watch --mqtt on a real broker: Debian's mosquitto, started here
on a free loopback port and stopped here, the watch looking every second
beside kep-detector-writer, which logs a reading a second with a close flash
50 s before the watch starts (W = 1 minute). A subscriber must see each
change of the present once: the stop, its all-clear, a new close flash's
stop, with a status each round that brought a reading and none for a round
that changed nothing; the discovery messages; "offline" when the watch ends
at SIGTERM, SIGINT or SIGHUP (exit status 0), the retained present again
when it starts once more, and "offline" from the broker, the last will, when
it is killed. Standard library only."""

import argparse
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

from network_test_support import DISCOVERY, PREFIX, Broker, Subscriber, end_all, free_port, read_line, state_of


def without_round_time(status):
    document = json.loads(status)
    del document["updated"]
    return document


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kep-plot", required=True)
    parser.add_argument("--writer", required=True)
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        archive = os.path.join(work, "archive")
        live = os.path.join(work, "live")
        os.makedirs(archive)
        os.makedirs(live)
        # The watch reads the local clock; the detector writes UTC.
        utc = dict(os.environ, TZ="UTC")
        broker = Broker(work, free_port())
        subscribers = []
        writer = None
        watch = None

        def start_watch():
            return subprocess.Popen([arguments.kep_plot, "watch", "--archive", archive, "--output", live,
                                     "--every", "1", "--wait-minutes", "1", "--charts", "warnings",
                                     "--mqtt", f"mqtt://127.0.0.1:{broker.port}/{PREFIX}",
                                     "--mqtt-discovery", "--mqtt-discovery-prefix", DISCOVERY],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=utc)

        try:
            broker.start()
            watching = Subscriber(broker.port)
            subscribers.append(watching)
            writer = subprocess.Popen([arguments.writer, archive, "--history", "120", "--close-flash-ago", "50"],
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=utc)
            first_flash = read_line(writer, "close flash ")
            read_line(writer, "history to ")
            time.sleep(0.3)
            watch = start_watch()
            watching.wait_for(PREFIX + "/available", "online")
            watching.wait_for(PREFIX + "/state", "stop")
            watching.wait_for(PREFIX + "/state", "clear", timeout=20)
            writer.stdin.write("flash\n")
            writer.stdin.flush()
            second_flash = read_line(writer, "close flash ")
            watching.wait_for(PREFIX + "/state", "stop", times=2)
            # The detector falls silent: the rounds go on and change nothing.
            writer.stdin.write("quit\n")
            writer.stdin.flush()
            writer.wait(timeout=10)
            time.sleep(1.5)
            quiet_from = len(watching.on(PREFIX + "/status"))
            time.sleep(3)

            assert watching.on(PREFIX + "/state") == ["stop", "clear", "stop"], watching.on(PREFIX + "/state")
            statuses = watching.on(PREFIX + "/status")
            assert len(statuses) == quiet_from, f"{len(statuses) - quiet_from} statuses after the detector fell silent"
            documents = [without_round_time(status) for status in statuses]
            assert all(a != b for a, b in zip(documents, documents[1:])), "a status the same as the one before"
            states = [state_of(status) for status in statuses]
            changes = [s for i, s in enumerate(states) if i == 0 or states[i - 1] != s]
            assert changes == ["stop", "clear", "stop"], states
            flashes = [document["stop"]["last_close_flash"] for document in documents]
            assert flashes[0] == first_flash and flashes[-1] == second_flash, (first_flash, second_flash, flashes)
            all_clear = [document for document in documents if document["stop"]["state"] == "clear"][0]
            assert all_clear["stop"]["since"] == all_clear["stop"]["all_clear"], all_clear
            discovery = sorted(topic for topic, _ in watching.messages if topic.startswith(DISCOVERY + "/"))
            assert discovery == [DISCOVERY + "/binary_sensor/kep5xx_kep_site1/config",
                                 DISCOVERY + "/sensor/kep5xx_kep_site1/config"], discovery
            print("the present's changes:", changes, "in", len(statuses), "statuses")

            # Each stop signal ends it cleanly, offline said; started again, the present is there at once.
            for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                offline_before = watching.on(PREFIX + "/available").count("offline")
                watch.send_signal(number)
                _, errors = watch.communicate(timeout=20)
                assert watch.returncode == 0, f"{signal.Signals(number).name}: exit {watch.returncode}: {errors}"
                watching.wait_for(PREFIX + "/available", "offline", times=offline_before + 1)
                online_before = watching.on(PREFIX + "/available").count("online")
                watch = start_watch()
                watching.wait_for(PREFIX + "/available", "online", times=online_before + 1)
                print("offline after", signal.Signals(number).name, "and online again")
            retained = Subscriber(broker.port, retained_only=True)
            retained.process.wait()
            retained.reader.join()
            assert retained.on(PREFIX + "/state") == ["stop"], retained.messages
            assert retained.on(PREFIX + "/available") == ["online"], retained.messages

            # Killed outright: the broker sends the last will.
            offline_before = watching.on(PREFIX + "/available").count("offline")
            watch.kill()
            watch.wait()
            watching.wait_for(PREFIX + "/available", "offline", times=offline_before + 1)
            print("offline after SIGKILL")
        finally:
            end_all([watch, writer], subscribers, broker)
    return 0


if __name__ == "__main__":
    sys.exit(main())
