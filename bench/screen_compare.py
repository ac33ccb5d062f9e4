#!/usr/bin/python3
"""Screen updates of torvel against less -R, in one interleaved run on pseudo-terminals
(TERM xterm-256color, answering as xterm does unless said otherwise): bytes and time per
PgDn at 80 x 24 and 200 x 60, in the result view of a* and in the reading view (the start
to the first screen is bench/start_compare.cc's, timed without this harness's own cost of
starting a process). torvel is measured with its own painter and with ncurses' drawing
(TORVEL_PAINTER=curses); less pages `torvel --color=always -q 'a*'` (the same hits in the
same colours) and, beside the reading view, the verse text. Each figure is the median over
all rounds; a key's time runs from its bytes sent to the last byte of the picture.

Usage: bench/screen_compare.py [torvel binary]   (default build/bench/torvel, else build/app/torvel)
       ROUNDS=n KEYS=n to change the rounds (default 5) and the keys per round (default 20).
"""

import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from pty_terminal import Terminal  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
PGDN = b"\x1b[6~"


def binary_path():
    if len(sys.argv) > 1:
        return os.path.abspath(sys.argv[1])
    for candidate in ("build/bench/torvel", "build/app/torvel"):
        path = os.path.join(ROOT, candidate)
        if os.access(path, os.X_OK):
            return path
    sys.exit("screen_compare.py: no torvel binary; build one (cmake --workflow --preset bench) or name it")


def key_cost(run, keys, quiet=0.05):
    """Bytes and seconds (to the last byte) of the picture that keys bring."""
    before = len(run.output)
    sent = time.monotonic()
    run.send(keys)
    last = sent
    while True:
        ready, _, _ = select.select([run.master], [], [], quiet)
        if not ready:
            break
        if not run.pump(0):
            break
        last = time.monotonic()
    return len(run.output) - before, last - sent


def torvel(binary, folder, rows, columns, painter):
    env = dict(os.environ, ESCDELAY="25")
    env.pop("COLORTERM", None)
    if painter:
        env["TORVEL_PAINTER"] = painter
    return Terminal([binary], rows, columns, folder, env=env, answer_queries=True)


def less(path, folder, rows, columns):
    env = dict(os.environ, LESS="", LESSHISTFILE="-")
    return Terminal(["less", "-R", path], rows, columns, folder, env=env, answer_queries=True)


def main():
    binary = binary_path()
    if shutil.which("less") is None:
        sys.exit("screen_compare.py: less is not installed")
    rounds = int(os.environ.get("ROUNDS", "5"))
    keys = int(os.environ.get("KEYS", "20"))
    figures = {}

    def note(name, value):
        figures.setdefault(name, []).append(value)

    with tempfile.TemporaryDirectory() as folder:
        hits = os.path.join(folder, "hits.txt")
        with open(hits, "wb") as out:
            subprocess.run([binary, "--color=always", "-q", "a*"], stdout=out, check=True)
        text = os.path.join(ROOT, "data", "kjv-gospels.txt")
        for _ in range(rounds):
            for rows, columns in ((24, 80), (60, 200)):
                size = f"{columns} x {rows}"
                subjects = [
                    ("torvel, result view", lambda: torvel(binary, folder, rows, columns, None), b"a*\r"),
                    ("torvel (ncurses), result view", lambda: torvel(binary, folder, rows, columns, "curses"), b"a*\r"),
                    ("torvel, reading view", lambda: torvel(binary, folder, rows, columns, None), b"a*\r\x1b[B\r"),
                    ("torvel (ncurses), reading view", lambda: torvel(binary, folder, rows, columns, "curses"),
                     b"a*\r\x1b[B\r"),
                    ("less -R, the hits of a*", lambda: less(hits, folder, rows, columns), b""),
                    ("less, the verse text", lambda: less(text, folder, rows, columns), b""),
                ]
                for name, start, setup in subjects:
                    run = start()
                    run.settle(quiet=0.1)
                    for piece in (setup[:3], setup[3:6], setup[6:]):
                        if piece:
                            run.send(piece)
                            run.settle(quiet=0.1)
                    for _ in range(keys):
                        count, seconds = key_cost(run, PGDN)
                        if count > 0:
                            note(f"PgDn at {size}, {name}: bytes", count)
                            note(f"PgDn at {size}, {name}: ms", seconds * 1000)
                    run.close()
    print(f"torvel: {binary}; {rounds} rounds of {keys} keys; medians")
    print("| measure | median |")
    print("|---|---:|")
    for name, values in figures.items():
        median = statistics.median(values)
        print(f"| {name} | {median:,.0f} |" if name.endswith("bytes") else f"| {name} | {median:.3f} |")


if __name__ == "__main__":
    main()
