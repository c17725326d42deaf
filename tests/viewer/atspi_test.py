# SPDX-License-Identifier: GPL-3.0-or-later
# The storm viewer as a screen reader hears it: the viewer runs under Xvfb
# with Qt's bridge to the accessibility bus (AT-SPI) on, on a private
# session bus, and this reads it as a screen reader would, through libatspi: the
# strip's text, the announcement (an event) when the present changes, and
# the calendar's days with and without a day file. Every wait is bounded by
# events or by the child's own lines, and fails the test when it runs out.
#   atspi_test.py <kep-viewer-bus-host>

import os
import select
import subprocess
import sys
import tempfile

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

WAIT_SECONDS = 30
failures = []
checks = [0]


def check(ok, what):
    checks[0] += 1
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def line_of(child, seconds=WAIT_SECONDS):
    """The child's next line on standard output, or None after `seconds`."""
    ready, _, _ = select.select([child.stdout], [], [], seconds)
    return child.stdout.readline().strip() if ready else None


def find(node, test, depth=0):
    """The first accessible below `node` (depth first) that `test` takes."""
    if node is None or depth > 40:
        return None
    if test(node):
        return node
    for i in range(node.get_child_count()):
        found = find(node.get_child_at_index(i), test, depth + 1)
        if found is not None:
            return found
    return None


def application(name, seconds=WAIT_SECONDS):
    """The application registered on the bus as `name`, waiting for it by the main loop."""
    found = []
    loop = GLib.MainLoop()

    def look():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                found.append(app)
                loop.quit()
                return False
        return True

    GLib.timeout_add(100, look)
    GLib.timeout_add(seconds * 1000, loop.quit)
    loop.run()
    return found[0] if found else None


def main():
    host = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        child = subprocess.Popen([host, folder], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                 env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        try:
            ready = line_of(child)
            check(ready is not None and ready.startswith("ready Clear since"), "the viewer follows: %r" % ready)
            app = application(os.path.basename(host))
            check(app is not None, "the viewer is on the accessibility bus")
            if app is None:
                return

            present = find(app, lambda n: n.get_name() == "Present" and n.get_role() == Atspi.Role.LABEL)
            check(present is not None, "the strip is there, named Present")
            if present is None:
                return
            told = present.get_description()
            check(told == ready[len("ready "):], "the strip reads its text: %r" % told)

            # The present changes: the strip announces its new text.
            heard = []
            loop = GLib.MainLoop()

            def on_event(event):
                if event.source is not None and event.source.get_name() == "Present":
                    heard.append(event.source.get_description())
                    if heard[-1].startswith("STOP since"):
                        loop.quit()

            listener = Atspi.EventListener.new(on_event)
            listener.register("object:property-change:accessible-description")
            child.stdin.write("flash\n")
            child.stdin.flush()
            stepped = line_of(child)
            check(stepped is not None and stepped.startswith("present STOP since"), "a close flash stops: %r" % stepped)
            GLib.timeout_add(WAIT_SECONDS * 1000, loop.quit)
            if not heard or not heard[-1].startswith("STOP since"):
                loop.run()
            listener.deregister("object:property-change:accessible-description")
            check(len(heard) == 1 and heard[-1] == stepped[len("present "):],
                  "the change of the present is announced once: %r" % heard)

            # The calendar's days: in words, with and without a day file.
            # The table of days, within the calendar widget of the same name.
            calendar = find(app, lambda n: n.get_name() == "Calendar" and n.get_role() == Atspi.Role.TABLE
                            and n.get_child_count() >= 42)
            check(calendar is not None, "the calendar's days are there, named Calendar")
            if calendar is None:
                return
            days = [calendar.get_child_at_index(i).get_name() for i in range(calendar.get_child_count())]
            check("Monday 10 March 2014: a day file, in the window" in days, "a day with a file says so")
            check("Sunday 9 March 2014: a day file" in days, "another day with a file says so")
            check("Saturday 8 March 2014: no day file" in days, "a day without a file says so")
        finally:
            child.stdin.close()
            try:
                child.wait(timeout=WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                child.kill()
                failures.append("the viewer did not end with its input")
    print("%d passed, %d failed" % (checks[0] - len(failures), len(failures)))


if __name__ == "__main__":
    main()
    sys.exit(1 if failures else 0)
