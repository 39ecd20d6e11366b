#!/usr/bin/env python3
"""Start to exit of the built game (title menu, then "x" with ConfirmExit off) against a
minimal program that prints a screen of the same size and reads one line; both timed in
the same run, reported as a ratio, with the peak memory of each.

Usage: bench/startup.py [build dir] [runs]
"""
import os
import resource
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
game = os.path.abspath(os.path.join(build, "numbrook"))
baseline = os.path.abspath(os.path.join(build, "bench", "screen_baseline"))

folder = tempfile.mkdtemp(prefix="numbrook-bench-")
os.makedirs(os.path.join(folder, "data"))
os.makedirs(os.path.join(folder, "saves"))
with open(os.path.join(folder, "data", "user_data.txt"), "w") as f:
    f.write("Bench\n1000\nThailand\n255;255;255\n0;0;0\n")
repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
for name in ("preset_data.json", "country.json"):
    with open(os.path.join(repo, "data", name)) as src, open(os.path.join(folder, "data", name), "w") as dst:
        dst.write(src.read())
with open(os.path.join(repo, "data", "setting.json")) as src:
    settings = src.read().replace('"ConfirmExit": true', '"ConfirmExit": false')
with open(os.path.join(folder, "data", "setting.json"), "w") as f:
    f.write(settings)

screen = subprocess.run([game], input=b"x\n", cwd=folder, capture_output=True, check=True).stdout
size = len(screen)


def measure(cmd):
    best = float("inf")
    total = 0.0
    for _ in range(runs):
        t0 = time.perf_counter()
        subprocess.run(cmd, input=b"x\n", cwd=folder, stdout=subprocess.DEVNULL, check=True)
        dt = time.perf_counter() - t0
        total += dt
        best = min(best, dt)
    return total / runs, best


def peak_kib(cmd):
    with open(os.path.join(folder, "exit.txt"), "w") as f:
        f.write("x\n")
    out = subprocess.run([os.path.join(os.path.dirname(baseline), "peak_memory"),
                          os.path.join(folder, "exit.txt")] + cmd,
                         cwd=folder, capture_output=True, check=True).stdout
    return int(out)


game_mean, game_best = measure([game])
base_mean, base_best = measure([baseline, str(size)])
print(f"screen size: {size} bytes, {runs} runs each")
print(f"numbrook start to exit: mean {game_mean*1e3:.3f} ms, best {game_best*1e3:.3f} ms")
print(f"minimal program:        mean {base_mean*1e3:.3f} ms, best {base_best*1e3:.3f} ms")
print(f"ratio (mean): {game_mean/base_mean:.2f}, ratio (best): {game_best/base_best:.2f}")
print(f"peak memory: numbrook {peak_kib([game])} KiB, minimal program {peak_kib([baseline, str(size)])} KiB")
