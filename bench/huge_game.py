#!/usr/bin/env python3
"""A game of huge numbers, recorded and not: the built game plays ROUNDS rounds of `x` with
operands of DIGITS digits (every answer right, about 2 x DIGITS digits each; with ANSWERS
"wrong" every answer "0", for a build that cannot read such a line), driven through pipes by
bench/huge_game_bench, with the history and with --no-history, in turn, PAIRS times.
Prints the CPU time of each (user + system, as the kernel accounts it to the game), their
ratio, the peak memory, and the history's size against the size of the rounds' texts
(question, typed and expected answer).

Usage: bench/huge_game.py [build dir] [rounds] [digits] [pairs] [right|wrong]
The build dir holds numbrook and bench/huge_game_bench (links to another build's will do).
"""
import os
import shutil
import subprocess
import sys

import bench_common as bc

build = sys.argv[1] if len(sys.argv) > 1 else "build"
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 20
digits = int(sys.argv[3]) if len(sys.argv) > 3 else 1000000
pairs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
answers = sys.argv[5] if len(sys.argv) > 5 else "right"
game = os.path.abspath(os.path.join(build, "numbrook"))
driver = os.path.abspath(os.path.join(build, "bench", "huge_game_bench"))

folder = bc.game_folder(exp="0", settings_changes=[('"ConfirmExit": true', '"ConfirmExit": false'),
                                                  ('"PauseFinishDur": 1.5', '"PauseFinishDur": 0')])
history = os.path.join(folder, "data", "history.sqlite3")


def play(no_history):
    """One game; its CPU seconds and peak KiB."""
    args = [driver, game, folder] + (["--no-history"] if no_history else [])
    args += ["--rounds=%d" % rounds, "--digits=%d" % digits, "--answers=" + answers]
    cpu, peak = subprocess.run(args, check=True, stdout=subprocess.PIPE, text=True).stdout.split()
    return float(cpu), int(peak)


recorded, plain = [], []
for _ in range(pairs):
    for path in (history, history + "-wal", history + "-shm"):
        if os.path.exists(path):
            os.remove(path)
    recorded.append(play(False))
    size = os.path.getsize(history)
    plain.append(play(True))

r = bc.median([c for c, _ in recorded])
p = bc.median([c for c, _ in plain])
# Each round: the question (two operands, " x ", " = ?? "), the answer typed and expected.
texts = rounds * ((2 * digits + 9) + (2 if answers == "right" else 1) * (2 * digits))
print(f"{rounds} rounds of x with {digits}-digit operands, answers {answers}, {pairs} paired runs")
print(f"  CPU with the history:   median {r:.3f} s (runs: {', '.join(f'{c:.3f}' for c, _ in recorded)})")
print(f"  CPU with --no-history:  median {p:.3f} s (runs: {', '.join(f'{c:.3f}' for c, _ in plain)})")
print(f"  CPU ratio (history / no history): {r / p:.2f}")
print(f"  peak memory: {max(k for _, k in recorded)} KiB with the history, "
      f"{max(k for _, k in plain)} KiB without")
print(f"  history: {size / 1e6:.1f} MB for {texts / 1e6:.1f} MB of round texts "
      f"({size / texts:.2f}x)")
shutil.rmtree(folder)
