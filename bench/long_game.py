#!/usr/bin/env python3
"""A long game through a pipe: the built game plays ROUNDS rounds of a one-number range
(4 + 4, PauseFinishDur 0) with its output in a pipe that cat drains, against the minimal
program bench/screen_baseline from the same build, which reads the same lines one at a time
and writes the same number of bytes with one write before each read. CPU time is what the
kernel accounts to each process (user + system; the game's countdown sleeps and costs none).
Paired runs, one of each in turn. Then, where installed: the read and write calls of each
(strace) and the game's heap allocations per round in the steady state (valgrind, from two
shorter games).

Usage: bench/long_game.py [build dir] [rounds] [pairs]
"""
import os
import subprocess
import sys

import bench_common as bc

build = sys.argv[1] if len(sys.argv) > 1 else "build"
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
pairs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
game = [os.path.abspath(os.path.join(build, "numbrook"))]
baseline_program = os.path.abspath(os.path.join(build, "bench", "screen_baseline"))

folder = bc.game_folder(exp="0", settings_changes=[('"ConfirmExit": true', '"ConfirmExit": false'),
                                                  ('"PauseFinishDur": 1.5', '"PauseFinishDur": 0')])


def script_for(n):
    """Title: play; options: range 4..4, n rounds, start; the answers; results: next game;
    two pauses; back to the title menu and exit."""
    path = os.path.join(folder, "input-%d.txt" % n)
    text = "s\nq2 4 4\nq1 %d\ns\n" % n + "8\n" * n + "n\n\n\nx\nx\n"
    with open(path, "w") as f:
        f.write(text)
    return path, text.count("\n")


script, lines = script_for(rounds)
with open(script, "rb") as stdin:
    size = len(subprocess.run(game, stdin=stdin, stdout=subprocess.PIPE, cwd=folder, check=True).stdout)
baseline = [baseline_program, str(size), str(lines)]

print(f"{rounds} rounds, {lines} input lines, {size} output bytes; {pairs} paired runs into a pipe")
# Where cat runs changes what the minimal program's many writes cost: on the writer's own
# processor a write wakes cat without a switch of processors (cheapest, the strict
# comparison); elsewhere each wake-up costs the writer more.
placements = [("game and cat on one processor", 0), ("placed by the scheduler", None)]
for title, cpu in placements:
    game_cpu, base_cpu = bc.paired_cpu_runs(game, baseline, script, folder, pairs,
                                            through_cat=True, cpu=cpu)
    g, b = bc.median(game_cpu), bc.median(base_cpu)
    print(f"{title}:")
    print(f"  CPU numbrook: median {g:.3f} s, {rounds / g:,.0f} rounds/s")
    print(f"  CPU minimal:  median {b:.3f} s, {lines / b:,.0f} lines/s")
    print(f"  CPU ratio (numbrook / minimal): {g / b:.2f} "
          f"(pairs: {', '.join(f'{x / y:.2f}' for x, y in zip(game_cpu, base_cpu))})")

if bc.have("strace"):
    gc = bc.syscall_counts(game, script, folder)
    bcounts = bc.syscall_counts(baseline, script, folder)
    print(f"system calls: numbrook {gc['write']} writes, {gc['read']} reads; "
          f"minimal {bcounts['write']} writes, {bcounts['read']} reads")
else:
    print("system calls: strace is not installed")

if bc.have("valgrind"):
    short, long = 1000, 3000
    a = bc.heap_allocations(game, script_for(short)[0], folder)
    z = bc.heap_allocations(game, script_for(long)[0], folder)
    print(f"heap allocations: {a:,} for {short} rounds, {z:,} for {long}; "
          f"{(z - a) / (long - short):.2f} per round in the steady state")
else:
    print("heap allocations: valgrind is not installed")
