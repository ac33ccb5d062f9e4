"""What the terminal shows, cell for cell, drawn by the painter of our own and by ncurses
(TORVEL_PAINTER=curses): the same hundred keys through every view (the three result
views and their pages, picking, the reading view, the Strong's box, red letters, help,
the menu, dialogs) at 80 x 24, 80 x 25, 120 x 40 and 200 x 60, in the colour and the
monochrome palette, with TERM xterm-256color, screen-256color, linux and vt100 (no
colour), read through the pyte terminal model after every key. A blank Cell is compared by
what shows of it: its background, reverse video and underline. Before ncurses takes the
screen the shell's screen gets no byte more than ncurses sends there. Then the bytes of a
PgDn at 80 x 24 in the result view of a*, which must stay within a bound.
Usage: python3 painter_e2e_test.py <torvel binary>"""

import multiprocessing
import os
import struct
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pty_terminal import Terminal  # noqa: E402

ESC = b"\x1b"
PGDN, PGUP = b"\x1b[6~", b"\x1b[5~"
DOWN, UP, RIGHT, LEFT = b"\x1b[B", b"\x1b[A", b"\x1b[C", b"\x1b[D"
HOME, END, F1 = b"\x1b[H", b"\x1b[F", b"\x1bOP"


def alt(letter):
    return b"\x1b" + letter.encode()


KEYS = (
    [b"love\r", PGDN, PGDN, PGUP, DOWN, DOWN, DOWN, UP, b"\r", PGDN, DOWN, DOWN, PGUP, END, HOME, b"G", DOWN, DOWN,
     DOWN, PGDN, ESC, ESC, ESC]
    + [alt("b"), b"bread\r", PGDN, PGDN, DOWN, DOWN, b"\r", DOWN, ESC, ESC]
    + [alt("r"), b"heaven\r", PGDN, DOWN, DOWN, ESC]
    + [alt("f"), b"a*\r", PGDN, PGDN, PGDN, alt("j"), PGDN, PGUP, alt("j")]
    + [b"[JOH 21:15]\r", DOWN, b"G", DOWN, DOWN, DOWN, PGDN, END, HOME, ESC, b"\r", PGDN, PGUP, ESC, ESC]
    + [b"[JOH 3:16]\r", alt("j"), DOWN, b"\r", ESC, ESC, alt("j")]
    + [F1, b"\r", ESC, alt("m"), DOWN, DOWN, ESC, alt("c"), RIGHT, DOWN, RIGHT, ESC, alt("v"), ESC, ESC, b"y"]
    + [alt("d"), DOWN, ESC, b"the\r", PGDN, PGDN, PGDN, DOWN, DOWN, b"\r", PGDN, PGDN, ESC, ESC]
    + [b"+ lord\r", PGDN, DOWN, UP, ESC, b"G5368\r", PGDN, DOWN, b"g", DOWN, ESC, ESC]
)

SIZES = [(24, 80), (25, 80), (40, 120), (60, 200)]
TERMS = ["xterm-256color", "screen-256color", "linux", "vt100"]
PALETTES = ["colour", "monochrome"]

# TORVEL.CFG of the monochrome defaults: text 7 on 7, references 0, words 1, Full text,
# MAT 1:1 to JOH 21:25, "ram" output.
MONOCHROME = struct.pack("<HIHHBBHHB", 7, 7, 0, 1, 0, 0, 1, 3779, 0)


def shown(run, eight_colours):
    cells = run.cells()
    for row in cells:
        for x, cell in enumerate(row):
            char, fg, bg, bold, reverse, underscore = cell
            # With eight colours the terminal's own colours are taken to be light grey on
            # black (ncurses is told so): either may stand for them.
            if eight_colours:
                fg = "white" if fg == "default" else fg
                bg = "black" if bg == "default" else bg
            row[x] = (" ", None, bg, None, reverse, underscore) if char == " " else (char, fg, bg, bold, reverse,
                                                                                      underscore)
    cursor = run.screen.cursor
    return cells, (None if cursor.hidden else (cursor.x, cursor.y))


def start(binary, folder, rows, columns, term, painter):
    env = dict(os.environ)
    env["ESCDELAY"] = "25"
    env.pop("COLORTERM", None)
    if painter:
        env["TORVEL_PAINTER"] = painter
    run = Terminal([binary], rows, columns, folder, env=env, term=term)
    run.wait_for("MAT 1:1")
    run.settle(quiet=0.05)
    return run


def compare(config):
    binary, rows, columns, term, palette = config
    problems = []
    with tempfile.TemporaryDirectory() as top:
        runs = []
        for painter in (None, "curses"):
            folder = os.path.join(top, painter or "own")
            os.mkdir(folder)
            if palette == "monochrome":
                with open(os.path.join(folder, "TORVEL.CFG"), "wb") as config_file:
                    config_file.write(MONOCHROME)
            runs.append(start(binary, folder, rows, columns, term, painter))
        own, curses = runs
        # Before ncurses takes the screen (smcup) the shell's screen is left as it is: not a
        # byte more than ncurses' own drawing sends there.
        smcup = b"\x1b[?1049h"
        if smcup in curses.output:
            before = bytes(own.output).split(smcup)[0], bytes(curses.output).split(smcup)[0]
            if before[0] != before[1]:
                problems.append(f"{columns} x {rows} {term} {palette}: before the program's screen it sent "
                                f"{before[0]!r}, ncurses {before[1]!r}")
        for step, key in enumerate([b""] + KEYS):
            for run in runs:
                run.send(key)
            for run in runs:
                run.settle(quiet=0.04)
            mine, theirs = shown(own, term == "linux"), shown(curses, term == "linux")
            # A loaded machine can hold a picture back past the short quiet time: a
            # difference counts only once both have been quiet for longer.
            for quiet in (0.25, 0.5, 1.0):
                if mine == theirs:
                    break
                for run in runs:
                    run.settle(quiet=quiet)
                mine, theirs = shown(own, term == "linux"), shown(curses, term == "linux")
            if mine != theirs:
                rows_differ = [y + 1 for y in range(rows) if mine[0][y] != theirs[0][y]]
                where = f"rows {rows_differ[:6]}" if rows_differ else f"cursor {mine[1]} against {theirs[1]}"
                detail = ""
                if rows_differ:
                    y = rows_differ[0] - 1
                    x = next(x for x in range(columns) if mine[0][y][x] != theirs[0][y][x])
                    detail = f"; first at column {x + 1}: {mine[0][y][x]} against {theirs[0][y][x]}"
                problems.append(f"{columns} x {rows} {term} {palette}, after key {step} {key!r}: {where}{detail}")
                break
        for run in runs:
            run.close()
    return problems


def page_down_bytes(binary):
    """The bytes of each of five PgDn in the result view of a*, at 80 x 24."""
    with tempfile.TemporaryDirectory() as folder:
        run = start(binary, folder, 24, 80, "xterm-256color", None)
        run.send(b"a*\r")
        run.settle(quiet=0.05)
        sizes = []
        for _ in range(5):
            before = len(run.output)
            run.send(PGDN)
            run.settle(quiet=0.05)
            sizes.append(len(run.output) - before)
        run.close()
    return sizes


if __name__ == "__main__":
    binary = os.path.abspath(sys.argv[1])
    configs = [(binary, rows, columns, term, palette) for rows, columns in SIZES for term in TERMS
               for palette in PALETTES]
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        failures = [problem for problems in pool.map(compare, configs) for problem in problems]
    # less -R pages the same hits in the same colours in about 2,160 bytes; at most 1.2 times that.
    sizes = page_down_bytes(binary)
    if max(sizes) > 2600:
        failures.append(f"PgDn at 80 x 24 in the result view of a* took {sizes} bytes, more than 2,600")
    for failure in failures:
        print("FAIL:", failure)
    print(f"painter e2e: {len(configs)} terminals compared, PgDn bytes {sizes}, {len(failures)} failed")
    sys.exit(1 if failures else 0)
