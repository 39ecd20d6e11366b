#!/usr/bin/env python3
"""An idle sprint: the built game's `numbrook sprint --seconds SECONDS` on a pseudo-terminal
with no key typed, the time left drawn again every second until the time runs out, then q.
Prints the CPU time of the whole run (user + system, from wait4), the same for a race of 10
seconds (the baseline: start, one race's end), their difference (what the redraws of the
longer race cost) and the redraws counted on the screen. Both race in one folder whose
history a first short race made, as a player's folder holds one.

Usage: bench/sprint_idle.py [build dir] [seconds]
"""
import os
import pty
import select
import shutil
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 120
game = os.path.abspath(os.path.join(build, "numbrook"))


folder = tempfile.mkdtemp(prefix="numbrook-bench-")


def idle_race(length):
    """The CPU seconds of an idle race of `length` seconds, and the lines drawn."""
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.environ["NO_COLOR"] = "1"
        os.execv(game, [game, "sprint", "--seconds", str(length)])
    output = bytearray()
    deadline = time.monotonic() + length + 60
    sent = False
    while True:
        ready, _, _ = select.select([master], [], [], 1)
        if ready:
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            if not data:
                break
            output.extend(data)
        if not sent and b">> " in output:
            os.write(master, b"q")
            sent = True
        if time.monotonic() > deadline:
            os.kill(pid, 9)
            raise SystemExit("the race did not end")
    _, status, usage = os.wait4(pid, 0)
    os.close(master)
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("numbrook exited with %d" % os.waitstatus_to_exitcode(status))
    return usage.ru_utime + usage.ru_stime, output.count(b"\rTime left")


idle_race(10)  # the folder's settings and history made
cpu, drawn = idle_race(seconds)
base_cpu, base_drawn = idle_race(10)
shutil.rmtree(folder)
print("idle race of %d s: %.1f ms CPU, %d lines drawn" % (seconds, cpu * 1e3, drawn))
print("idle race of 10 s (baseline): %.1f ms CPU, %d lines drawn" % (base_cpu * 1e3, base_drawn))
extra = drawn - base_drawn
print("the %d more redraws: %.1f ms CPU (%.1f us each)"
      % (extra, (cpu - base_cpu) * 1e3, (cpu - base_cpu) * 1e6 / max(extra, 1)))
