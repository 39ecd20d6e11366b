#!/usr/bin/env python3
"""A long game through a pipe: the built game plays ROUNDS rounds of a one-number range
(4 + 4, PauseFinishDur 0, output to /dev/null), whole process; rounds per second after the
four-second countdown, against a minimal program that reads the same lines and writes the
same number of bytes, timed in the same run.

Usage: bench/long_game.py [build dir] [rounds]
"""
import os
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
game = os.path.abspath(os.path.join(build, "numbrook"))
baseline = os.path.abspath(os.path.join(build, "bench", "screen_baseline"))
repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COUNTDOWN = 4.0

folder = tempfile.mkdtemp(prefix="numbrook-bench-")
os.makedirs(os.path.join(folder, "data"))
os.makedirs(os.path.join(folder, "saves"))
with open(os.path.join(folder, "data", "user_data.txt"), "w") as f:
    f.write("Bench\n0\nThailand\n255;255;255\n0;0;0\n")
for name in ("preset_data.json", "country.json"):
    with open(os.path.join(repo, "data", name)) as src, open(os.path.join(folder, "data", name), "w") as dst:
        dst.write(src.read())
with open(os.path.join(repo, "data", "setting.json")) as src:
    settings = src.read().replace('"ConfirmExit": true', '"ConfirmExit": false')
    settings = settings.replace('"PauseFinishDur": 1.5', '"PauseFinishDur": 0')
with open(os.path.join(folder, "data", "setting.json"), "w") as f:
    f.write(settings)

# Title: play; options: range 4..4, the round count, start; answers; results: next game;
# two pauses; back to the title menu and exit.
script = "s\nq2 4 4\nq1 %d\ns\n" % rounds + "8\n" * rounds + "n\n\n\nx\nx\n"
lines = script.count("\n")
with open(os.path.join(folder, "input.txt"), "w") as f:
    f.write(script)


def timed(cmd):
    with open(os.path.join(folder, "input.txt"), "rb") as stdin:
        t0 = time.perf_counter()
        out = subprocess.run(cmd, stdin=stdin, stdout=subprocess.PIPE, cwd=folder, check=True).stdout
        return time.perf_counter() - t0, len(out)


# The output size first (also warms the file cache), then both programs to /dev/null.
_, size = timed([game])
with open(os.path.join(folder, "input.txt"), "rb") as stdin:
    t0 = time.perf_counter()
    subprocess.run([game], stdin=stdin, stdout=subprocess.DEVNULL, cwd=folder, check=True)
    game_time = time.perf_counter() - t0 - COUNTDOWN
with open(os.path.join(folder, "input.txt"), "rb") as stdin:
    t0 = time.perf_counter()
    subprocess.run([baseline, "0", str(size // lines), str(lines)], stdin=stdin,
                   stdout=subprocess.DEVNULL, cwd=folder, check=True)
    base_time = time.perf_counter() - t0
print(f"{rounds} rounds, {lines} input lines, {size} output bytes")
print(f"numbrook after the countdown: {game_time:.3f} s, {rounds / game_time:,.0f} rounds/s")
print(f"minimal program:              {base_time:.3f} s, {rounds / base_time:,.0f} lines/s")
print(f"ratio (numbrook / minimal): {game_time / base_time:.2f}")
