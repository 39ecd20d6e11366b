"""Shared parts of the whole-program benchmarks: a game folder, runs measured by the CPU time
the kernel accounts to the process (user + system, from wait4), instruction counts from
callgrind, system call counts from strace and heap allocation counts from valgrind."""
import os
import re
import shutil
import subprocess
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def game_folder(exp="1000", settings_changes=()):
    """A fresh program folder: data (settings with the given replacements, presets, the
    country list, a profile) and saves."""
    folder = tempfile.mkdtemp(prefix="numbrook-bench-")
    os.makedirs(os.path.join(folder, "data"))
    os.makedirs(os.path.join(folder, "saves"))
    with open(os.path.join(folder, "data", "user_data.txt"), "w") as f:
        f.write("Bench\n%s\nThailand\n255;255;255\n0;0;0\n" % exp)
    for name in ("preset_data.json", "country.json"):
        shutil.copy(os.path.join(REPO, "data", name), os.path.join(folder, "data", name))
    with open(os.path.join(REPO, "data", "setting.json")) as src:
        settings = src.read()
    for old, new in settings_changes:
        if old not in settings:
            raise SystemExit("setting.json has no " + old)
        settings = settings.replace(old, new)
    with open(os.path.join(folder, "data", "setting.json"), "w") as f:
        f.write(settings)
    return folder


def cpu_run(cmd, stdin_path, cwd, through_cat=False, cpu=None):
    """Runs cmd with stdin from a file and stdout to /dev/null, or into a pipe that cat
    drains; returns the CPU seconds (user + system) of cmd alone. With cpu set, cmd and cat
    both run on that one processor."""
    pin = (lambda: os.sched_setaffinity(0, {cpu})) if cpu is not None else None
    with open(stdin_path, "rb") as stdin:
        if through_cat:
            proc = subprocess.Popen(cmd, stdin=stdin, stdout=subprocess.PIPE, cwd=cwd, preexec_fn=pin)
            cat = subprocess.Popen(["cat"], stdin=proc.stdout, stdout=subprocess.DEVNULL, preexec_fn=pin)
            proc.stdout.close()
        else:
            proc = subprocess.Popen(cmd, stdin=stdin, stdout=subprocess.DEVNULL, cwd=cwd, preexec_fn=pin)
            cat = None
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        if cat:
            cat.wait()
    if proc.returncode != 0:
        raise SystemExit("%s exited with %d" % (cmd[0], proc.returncode))
    return usage.ru_utime + usage.ru_stime


def paired_cpu_runs(first, second, stdin_path, cwd, pairs, **options):
    """cpu_run of first and of second in turn, pairs times; the two lists of CPU seconds."""
    a, b = [], []
    for _ in range(pairs):
        a.append(cpu_run(first, stdin_path, cwd, **options))
        b.append(cpu_run(second, stdin_path, cwd, **options))
    return a, b

def median(values):
    v = sorted(values)
    n = len(v)
    return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2


def have(tool):
    return shutil.which(tool) is not None


def valgrind_report(tool_args, cmd, stdin_path, cwd):
    """What valgrind, run with tool_args, writes to standard error about a run of cmd."""
    with open(stdin_path, "rb") as stdin:
        return subprocess.run(["valgrind"] + tool_args + cmd,
                              stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              cwd=cwd, check=True).stderr.decode()


def instructions(cmd, stdin_path, cwd):
    """Instructions executed by cmd (dynamic loading included), counted by callgrind."""
    err = valgrind_report(["--tool=callgrind", "--callgrind-out-file=/dev/null"], cmd, stdin_path, cwd)
    m = re.search(r"Collected : (\d+)", err)
    return int(m.group(1)) if m else None


def syscall_counts(cmd, stdin_path, cwd, calls=("read", "write")):
    """How often cmd calls each of the given system calls, counted by strace, with its
    output in a pipe that cat drains."""
    with tempfile.NamedTemporaryFile(mode="r", suffix=".strace") as summary:
        with open(stdin_path, "rb") as stdin:
            proc = subprocess.Popen(["strace", "-c", "-o", summary.name, "-e", "trace=" + ",".join(calls)] + cmd,
                                    stdin=stdin, stdout=subprocess.PIPE, cwd=cwd)
            cat = subprocess.Popen(["cat"], stdin=proc.stdout, stdout=subprocess.DEVNULL)
            proc.stdout.close()
            proc.wait()
            cat.wait()
        counts = dict.fromkeys(calls, 0)
        for line in summary.read().splitlines():
            parts = line.split()
            if parts and parts[-1] in counts and len(parts) >= 5:
                counts[parts[-1]] = int(parts[3])
        return counts


def heap_allocations(cmd, stdin_path, cwd):
    """Heap allocations of a whole run, as valgrind's memcheck counts them."""
    err = valgrind_report(["--tool=memcheck", "--leak-check=no"], cmd, stdin_path, cwd)
    m = re.search(r"total heap usage: ([\d,]+) allocs", err)
    return int(m.group(1).replace(",", "")) if m else None
