#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The present published to a real broker: Debian's mosquitto, started here
on a free loopback port and stopped here, and kep-present-feed publishing a
scripted present every 300 ms as the watch would. Subscribers
(mosquitto_sub) must see every change once, the retained present right after
the broker is killed and started again, the discovery messages, and
"offline" once the publisher is killed; a broker that stops reading never
holds up a round. Standard library only."""

import argparse
import json
import signal
import subprocess
import sys
import tempfile
import time

from network_test_support import DISCOVERY, PREFIX, Broker, Subscriber, end_all, free_port, state_of

ORDER = ["clear", "approaching", "stop"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--feed", required=True)
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        broker = Broker(work, free_port())
        subscribers = []
        feed = None
        try:
            broker.start()
            watching = Subscriber(broker.port)
            subscribers.append(watching)
            time.sleep(0.3)
            feed = subprocess.Popen([arguments.feed, "--mqtt", f"mqtt://127.0.0.1:{broker.port}/{PREFIX}",
                                     "--mqtt-discovery", DISCOVERY, "--every-ms", "300"],
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            watching.wait_for(PREFIX + "/available", "online")
            watching.wait_for(PREFIX + "/state", "clear")
            feed.stdin.write("approaching\n")
            feed.stdin.flush()
            watching.wait_for(PREFIX + "/state", "approaching")
            feed.stdin.write("stop\n")
            feed.stdin.flush()
            watching.wait_for(PREFIX + "/state", "stop")
            time.sleep(1)

            # Every change once: each state once, a status each round (its last reading moves every round).
            assert watching.on(PREFIX + "/state") == ORDER, watching.on(PREFIX + "/state")
            states = [state_of(status) for status in watching.on(PREFIX + "/status")]
            assert states[0] == "clear" and states[-1] == "stop" and "approaching" in states and len(states) >= 5, states
            assert states == sorted(states, key=ORDER.index), states
            discovery = {topic: json.loads(payload) for topic, payload in watching.messages
                         if topic.startswith(DISCOVERY + "/")}
            assert sorted(discovery) == [DISCOVERY + "/binary_sensor/kep5xx_kep_site1/config",
                                         DISCOVERY + "/sensor/kep5xx_kep_site1/config"], sorted(discovery)
            stop_sensor = discovery[DISCOVERY + "/binary_sensor/kep5xx_kep_site1/config"]
            assert stop_sensor["state_topic"] == PREFIX + "/state", stop_sensor
            assert stop_sensor["availability_topic"] == PREFIX + "/available", stop_sensor
            all_clear = discovery[DISCOVERY + "/sensor/kep5xx_kep_site1/config"]
            assert all_clear["device_class"] == "timestamp" and all_clear["state_topic"] == PREFIX + "/status"

            # A broker that stops reading: the rounds go on without waiting for it.
            broker.signal(signal.SIGSTOP)
            time.sleep(3)
            broker.signal(signal.SIGCONT)

            # The broker killed mid-run and started again, retaining nothing: the present comes back.
            broker.kill()
            watching.stop()
            broker.start()
            deadline = time.monotonic() + 15
            retained = None
            while time.monotonic() < deadline:
                retained = Subscriber(broker.port, retained_only=True)
                retained.process.wait()
                retained.reader.join()
                if len(retained.on(PREFIX + "/state")) == 1 and retained.on(PREFIX + "/available") == ["online"]:
                    break
                time.sleep(0.3)
            assert retained.on(PREFIX + "/state") == ["stop"], retained.messages
            assert retained.on(PREFIX + "/available") == ["online"], retained.messages
            assert state_of(retained.on(PREFIX + "/status")[0]) == "stop", retained.messages

            # The publisher killed at once: the broker sends its last will.
            after = Subscriber(broker.port)
            subscribers.append(after)
            after.wait_for(PREFIX + "/available", "online")
            feed.kill()
            feed.wait()
            after.wait_for(PREFIX + "/available", "offline")
            print("every change seen, the present retained after the broker came back, offline after the kill")

            # A publisher that starts while the broker is away connects once it is there,
            # ends as the watch ends with offline, and no round of it waits for the broker.
            broker.kill()
            feed = subprocess.Popen([arguments.feed, "--mqtt", f"mqtt://127.0.0.1:{broker.port}/{PREFIX}",
                                     "--every-ms", "300"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            time.sleep(1.5)
            broker.start()
            later = Subscriber(broker.port)
            subscribers.append(later)
            later.wait_for(PREFIX + "/available", "online", timeout=15)
            later.wait_for(PREFIX + "/state", "clear")
            broker.signal(signal.SIGSTOP)
            time.sleep(2)
            broker.signal(signal.SIGCONT)
            output, _ = feed.communicate("quit\n", timeout=30)
            assert feed.returncode == 0, f"the publisher ended with status {feed.returncode}"
            later.wait_for(PREFIX + "/available", "offline")
            slowest = float(output.split("slowest publish ")[1].split()[0])
            assert slowest < 50, output
            print("slowest publish beside a stopped broker:", slowest, "ms")
        finally:
            end_all([feed], subscribers, broker)
    return 0


if __name__ == "__main__":
    sys.exit(main())
