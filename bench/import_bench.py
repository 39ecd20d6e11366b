#!/usr/bin/env python3
"""`numbrook import` of one large saved game: makes saved games of 15, 30 and 60 MiB (the JSON
form, and the text form at the largest size) of ordinary rounds, imports each into a fresh
folder through bench/peak_memory and prints the wall time, the CPU time (user + system, from
wait4) and the peak resident memory of the import, with the peak over the file's size and the
CPU seconds per MiB, so that a reader sees whether memory stays within a few times the file and
time grows in step with it.

Usage: bench/import_bench.py BUILD [MIB ...]   (default sizes: 15 30 60; at most 64, the
import's limit). Needs BUILD/numbrook and BUILD/bench/peak_memory.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

MIB = 1 << 20


def round_parts(rng):
    """One round as the game asks it: a question of two operands up to 999, its time and a
    typed answer, right nine times in ten."""
    a, b = rng.randint(1, 999), rng.randint(1, 999)
    op = rng.choice(["+", "-", "x", "\u00f7"])
    if op == "\u00f7":
        a = a * b
        answer = a // b
    else:
        answer = a + b if op == "+" else a - b if op == "-" else a * b
    typed = str(answer) if rng.random() < 0.9 else str(answer + 1)
    return "%d %s %d = ?? " % (a, op, b), "%.3g" % rng.uniform(0.4, 9.0), typed


def json_escape(text):
    return text.replace("\u00f7", "\\u00f7")


def saved_game(path, size, text_form):
    """Writes a saved game of about `size` bytes; returns its round count."""
    rng = random.Random(size)
    rounds = []
    total = 0
    while total < size:
        q, t, typed = round_parts(rng)
        if text_form:
            piece = "%s %s %s\n" % (q, t, typed)
        else:
            piece = '"%d": {"question": "%s", "time": "%s", "input": "%s"}' % (
                len(rounds) + 1, json_escape(q), t, typed)
        rounds.append(piece)
        total += len(piece.encode()) + 2
    n = len(rounds)
    with open(path, "w", encoding="utf-8") as f:
        if text_form:
            f.write("%d 12.5 90.0 %d 40 %d %d\n\n" % (n // 20, n, n - n // 10, n // 10))
            f.write("".join(rounds))
            f.write("\n14 05 09 07 03 2025 +0700\n%d 1 999 1 1 1 1\n0.4.23" % n)
        else:
            f.write('{"time_min": %d, "time_sec": "12.5", "accu": "90.0", "score": %d, '
                    '"hi_combo": 40, "correct": %d, "wrong": %d, "gameround": {'
                    % (n // 20, n, n - n // 10, n // 10))
            f.write(", ".join(rounds))
            f.write('}, "time": "14 05 09 07 03 2025 +0700", "round": %d, "ran_num1": 1, '
                    '"ran_num2": 999, "add": "1", "minus": "1", "multi": "1", "div": "1", '
                    '"version": "0.4.23"}' % n)
    return n


def measured_import(build, saved):
    """Imports `saved` into a fresh folder through bench/peak_memory (so that none of this
    script's memory is counted with the program's): wall seconds, CPU seconds, peak KiB."""
    folder = tempfile.mkdtemp(prefix="numbrook-import-bench-")
    try:
        start = time.monotonic()
        proc = subprocess.Popen([os.path.join(build, "bench", "peak_memory"), "/dev/null",
                                 os.path.join(build, "numbrook"), "import", saved],
                                cwd=folder, stdout=subprocess.PIPE)
        peak = proc.stdout.read().decode().strip()
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.monotonic() - start
        if os.waitstatus_to_exitcode(status) != 0 or not peak.isdigit():
            raise SystemExit("the import of %s failed" % saved)
        return wall, usage.ru_utime + usage.ru_stime, int(peak)
    finally:
        shutil.rmtree(folder)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = os.path.abspath(sys.argv[1])
    sizes = [int(s) for s in sys.argv[2:]] or [15, 30, 60]
    work = tempfile.mkdtemp(prefix="numbrook-import-saves-")
    print("%-5s %8s %9s %8s %8s %10s %12s %10s" % (
        "form", "file_MiB", "rounds", "wall_s", "cpu_s", "peak_MiB", "peak/file", "cpu_s/MiB"))
    try:
        cases = [(mib, False) for mib in sizes] + [(max(sizes), True)]
        for mib, text_form in cases:
            saved = os.path.join(work, "game-%d.%s" % (mib, "txt" if text_form else "json"))
            rounds = saved_game(saved, mib * MIB, text_form)
            file_mib = os.path.getsize(saved) / MIB
            wall, cpu, peak_kib = measured_import(build, saved)
            peak_mib = peak_kib / 1024
            print("%-5s %8.1f %9d %8.2f %8.2f %10.1f %12.2f %10.3f" % (
                "txt" if text_form else "json", file_mib, rounds, wall, cpu, peak_mib,
                peak_mib / file_mib, cpu / file_mib), flush=True)
            os.remove(saved)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
