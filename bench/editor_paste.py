#!/usr/bin/env python3
"""A key storm in the colour editor: the built game on a pseudo-terminal, the editor of the
foreground colour opened, then a paste of SIZE bytes of editor keys (A, D, S and W in turn,
ending on the green row lowered by 16) and U to accept. Prints the bytes the game wrote from the paste to the accepted colour, the
editor drawings among them, and the wall-clock seconds they took; the bytes and drawings are
the same at every run, the seconds depend on the machine.

Usage: bench/editor_paste.py [build dir] [size]
"""
import os
import pty
import select
import sys
import time

import bench_common as bc

build = sys.argv[1] if len(sys.argv) > 1 else "build"
size = int(sys.argv[2]) if len(sys.argv) > 2 else 65536
game = os.path.abspath(os.path.join(build, "numbrook"))
folder = bc.game_folder()

pid, master = pty.fork()
if pid == 0:
    os.chdir(folder)
    os.execv(game, [game])

os.set_blocking(master, False)
output = bytearray()


def read_some(timeout):
    ready, _, _ = select.select([master], [], [], timeout)
    if not ready:
        return False
    try:
        data = os.read(master, 65536)
    except BlockingIOError:
        return True
    except OSError:
        return False
    output.extend(data)
    return bool(data)


def wait_for(text, since=0):
    """Reads until text appears after since; where it ends. Gives up after ten minutes."""
    deadline = time.monotonic() + 600
    while True:
        at = output.find(text, since)
        if at >= 0:
            return at + len(text)
        if time.monotonic() > deadline:
            raise SystemExit("no %r in the output" % text)
        since = max(since, len(output) - len(text))  # only new output is searched again
        read_some(1)


def send(data):
    """Writes data while reading what the game writes, so neither side blocks the other."""
    while data:
        readable, writable, _ = select.select([master], [master], [], 1)
        if writable:
            try:
                data = data[os.write(master, data[:4096]):]
            except BlockingIOError:
                pass
        if readable:
            read_some(0)


at = wait_for(b"V.0.4.23 Alpha")
send(b"c\n")
at = wait_for(b"(c) - Customize Account", at)
send(b"c\n")
at = wait_for(b"(2) - Background Color", at)
send(b"1\n")
at = wait_for(b"\x1b[?u\x1b[c", at)
send(b"\x1b[?62;22c")  # device attributes, no kitty protocol
start_bytes = at  # everything after the queries
start = time.monotonic()
send((b"adsw" * (size // 4 + 1))[:size - 5] + b"sadaa" + b"u")
at = wait_for(b"(1) - Foreground Color #", at)
seconds = time.monotonic() - start
colour = bytes(output[at:at + 6]) if read_some(1) or len(output) >= at + 6 else b"?"
printed = len(output) - start_bytes
drawings = output.count(b"Color Editor", start_bytes)
os.kill(pid, 9)
os.waitpid(pid, 0)
print("paste of %d bytes: %d bytes printed, %d drawings, %.2f s, colour #%s"
      % (size, printed, drawings, seconds, colour.decode()))
