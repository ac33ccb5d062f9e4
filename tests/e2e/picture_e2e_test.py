"""The picture on a pseudo-terminal under pressure. Under a file size limit (ulimit -f) every
screen is what it is without one, cell for cell, colours included; a terminal that reports
a size far past the largest screen costs no more memory than one of that size; and the
first screen comes at once whether the terminal answers the program's questions or not.
Usage: python3 picture_e2e_test.py <torvel binary>"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pty_terminal import Terminal  # noqa: E402

binary = os.path.abspath(sys.argv[1])
failures = []

# Alt-R, a References query, Alt-F, a Full text query, a page on: each a whole new picture.
STEPS = [("start", b""), ("Alt-R", b"\x1br"), ("the", b"the\r"), ("Alt-F", b"\x1bf"), ("a*", b"a*\r"),
         ("PgDn", b"\x1b[6~"), ("Down", b"\x1b[B"), ("reading view", b"\r")]


def run_steps(folder, rows, columns, blocks, painter=None):
    env = dict(os.environ)
    if painter:
        env["TORVEL_PAINTER"] = painter
    run = Terminal([binary], rows, columns, folder, env=env, file_size_blocks=blocks)
    pictures = []
    if not run.wait_for("MAT 1:1"):
        failures.append(f"{columns} x {rows}, ulimit -f {blocks}: the program did not start")
    for name, keys in STEPS:
        run.send(keys)
        run.settle()
        pictures.append((name, run.cells()))
    run.close()
    return pictures


with tempfile.TemporaryDirectory() as folder:
    # The painter of our own writes from its buffer; ncurses' drawing (TORVEL_PAINTER=curses)
    # goes through the in-memory file, which the limit holds for.
    for rows, columns, blocks, painter in [(24, 80, 1, None), (60, 200, 16, None), (200, 400, 16, None),
                                           (24, 80, 1, "curses"), (200, 400, 16, "curses")]:
        free = run_steps(folder, rows, columns, None, painter)
        limited = run_steps(folder, rows, columns, blocks, painter)
        for (name, want), (_, got) in zip(free, limited):
            differ = [y + 1 for y in range(rows) if want[y] != got[y]]
            if differ:
                text = "".join(cell[0] for cell in got[differ[0] - 1]).rstrip()
                failures.append(f"{columns} x {rows}, ulimit -f {blocks}, {painter or 'own'} painter, after {name}: "
                                f"rows {differ[:8]} differ from the run without a limit; row {differ[0]}: {text!r}")

    # Memory: as at the largest screen, whatever size the terminal reports.
    peaks = {}
    for rows, columns in [(200, 400), (4000, 4000)]:
        run = Terminal([binary], rows, columns, folder)
        if not run.wait_for("MAT 1:1", limit=30):
            failures.append(f"{columns} x {rows}: the program did not start")
        run.send(b"love\r")
        run.settle()
        peaks[(rows, columns)] = run.peak_memory_kb()
        run.close()
    small, large = peaks[(200, 400)], peaks[(4000, 4000)]
    if large > small + 4096:
        failures.append(f"peak memory at a reported 4000 x 4000 is {large} kB, at 400 x 200 {small} kB")

    # The first picture does not wait for the terminal's answer to the cursor colour
    # question: with a terminal that never answers it comes at once (the best of three
    # starts, so that a busy machine does not fail the test; the figure is in the benchmark).
    best = {}
    for _ in range(5):
        for answering in (False, True):
            run = Terminal([binary], 24, 80, folder, answer_queries=answering)
            took = run.seconds_until(b"JOH 21:25")
            run.settle(quiet=0.05)
            if took is None or "JOH 21:25" not in run.rows()[0]:
                failures.append(f"answering {answering}: no first screen")
            elif answering not in best or took < best[answering]:
                best[answering] = took
            run.close()
    # Within 20 ms, or 20 ms after the answering terminal's where the machine is so busy that
    # even that start takes longer. A sanitized build starts several times slower, so it gets
    # 60 ms: still well short of the 100 ms a start that waited for the answer would take.
    with open(binary, "rb") as program:
        sanitized = b"__asan_init" in program.read()
    bound = 0.060 if sanitized else 0.020
    if False in best and True in best and best[False] > max(bound, best[True] + bound):
        failures.append(f"a terminal that never answers: the first screen came after {best[False] * 1000:.1f} ms, "
                        f"{best[True] * 1000:.1f} ms with one that answers")

for failure in failures:
    print("FAIL:", failure)
print(f"picture e2e: {len(failures)} failed")
sys.exit(1 if failures else 0)
