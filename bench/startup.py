#!/usr/bin/env python3
"""Start to exit of the built game (title menu, then "x" with ConfirmExit off) against the
minimal program bench/startup_baseline (iostream prints the same title screen and reads one
line), both from the same build, in a folder whose history (data/history.sqlite3) an earlier
start made by playing one game. Paired runs, one of each in turn; CPU time is what the
kernel accounts to each process (user + system). Then, where valgrind is installed, the
instructions of one run of each (callgrind), and the peak memory of each.

Usage: bench/startup.py [build dir] [runs]
"""
import os
import subprocess
import sys

import bench_common as bc

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
game = [os.path.abspath(os.path.join(build, "numbrook"))]
bench_dir = os.path.abspath(os.path.join(build, "bench"))

folder = bc.game_folder(settings_changes=[('"ConfirmExit": true', '"ConfirmExit": false')])
# An earlier start: one game of one round (4 + 4, answered 8), recorded in the history; back
# to the title menu and out.
first_game = os.path.join(folder, "first_game.txt")
with open(first_game, "w") as f:
    f.write("s\n2\n4\n4\nq1 1\ns\n8\nn\n\n\nx\nx\n")
with open(first_game, "rb") as stdin:
    played = subprocess.run(game, stdin=stdin, capture_output=True, cwd=folder, check=True).stdout
if b"[Error]" in played or not os.path.isfile(os.path.join(folder, "data", "history.sqlite3")):
    raise SystemExit("the first game did not make the history:\n" + played.decode(errors="replace"))
exit_input = os.path.join(folder, "exit.txt")
with open(exit_input, "w") as f:
    f.write("x\n")
with open(exit_input, "rb") as stdin:
    screen = subprocess.run(game, stdin=stdin, capture_output=True, cwd=folder, check=True).stdout
baseline = [os.path.join(bench_dir, "startup_baseline"), screen.decode()]

game_cpu, base_cpu = bc.paired_cpu_runs(game, baseline, exit_input, folder, runs)
pair_ratios = [g / b for g, b in zip(game_cpu, base_cpu) if b > 0]

print(f"screen: {len(screen)} bytes; {runs} paired runs; history: "
      f"{os.path.getsize(os.path.join(folder, 'data', 'history.sqlite3'))} bytes")
print(f"CPU numbrook: mean {sum(game_cpu) / runs * 1e3:.3f} ms, median {bc.median(game_cpu) * 1e3:.3f} ms")
print(f"CPU minimal:  mean {sum(base_cpu) / runs * 1e3:.3f} ms, median {bc.median(base_cpu) * 1e3:.3f} ms")
print(f"CPU ratio (numbrook / minimal): of the means {sum(game_cpu) / sum(base_cpu):.2f}, "
      f"median of the pairs {bc.median(pair_ratios):.2f}")
if bc.have("valgrind"):
    gi = bc.instructions(game, exit_input, folder)
    bi = bc.instructions(baseline, exit_input, folder)
    print(f"instructions: numbrook {gi:,}, minimal {bi:,}, ratio {gi / bi:.2f}")
else:
    print("instructions: valgrind is not installed")


def peak_kib(cmd):
    out = subprocess.run([os.path.join(bench_dir, "peak_memory"), exit_input] + cmd,
                         cwd=folder, capture_output=True, check=True).stdout
    return int(out)


print(f"peak memory: numbrook {peak_kib(game)} KiB, minimal {peak_kib(baseline)} KiB")
