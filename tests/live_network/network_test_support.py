#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the Python tests of the watch on the network share: Debian's
mosquitto on a free loopback port and its subscribers, a program's output
read up to a line, and the clean-up of the processes a test started,
however it ended. Standard library only."""

import json
import os
import signal
import socket
import subprocess
import threading
import time

PREFIX = "kep/site1"
DISCOVERY = "automation"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Broker:
    def __init__(self, work, port):
        self.config = os.path.join(work, "mosquitto.conf")
        with open(self.config, "w") as file:
            file.write(f"listener {port} 127.0.0.1\nallow_anonymous true\npersistence false\n")
        self.port = port
        self.process = None

    def start(self):
        self.process = subprocess.Popen(["mosquitto", "-c", self.config], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("mosquitto did not listen")

    def signal(self, number):
        self.process.send_signal(number)

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGCONT)
            self.process.kill()
            self.process.wait()


class Subscriber:
    """mosquitto_sub on PREFIX/# and the discovery topics; each message as (topic, payload)."""

    def __init__(self, port, retained_only=False):
        command = ["mosquitto_sub", "-h", "127.0.0.1", "-p", str(port), "-q", "1", "-v",
                   "-t", PREFIX + "/#", "-t", DISCOVERY + "/#", "-F", "%t %x"]
        if retained_only:
            command += ["--retained-only", "-W", "3"]
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.messages = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.process.stdout:
            topic, _, payload = line.rstrip("\n").partition(" ")
            with self.lock:
                self.messages.append((topic, bytes.fromhex(payload).decode()))

    def on(self, topic):
        with self.lock:
            return [payload for t, payload in self.messages if t == topic]

    def wait_for(self, topic, payload, times=1, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.on(topic).count(payload) >= times:
                return
            time.sleep(0.05)
        raise AssertionError(f"{topic} {payload!r} did not come: {self.on(topic)}")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.reader.join()


def state_of(status):
    return json.loads(status)["state"]


def read_line(process, prefix, timeout=20):
    """The first line of `process`'s output that starts with `prefix`, without it."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        if not line:
            break
        if line.startswith(prefix):
            return line[len(prefix):].strip()
    raise AssertionError(f"no line {prefix!r} came")


def end_all(processes, subscribers=(), broker=None):
    """Kills each of `processes` (None for one never started) still running,
    stops `subscribers` and kills `broker`."""
    for process in processes:
        if process and process.poll() is None:
            process.kill()
            process.wait()
    for subscriber in subscribers:
        subscriber.stop()
    if broker:
        broker.kill()
