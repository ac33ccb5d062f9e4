#!/usr/bin/env python3
"""Writes data/TORVEL.HLP, the two help screens, from the text below.

The file is 48 lines of exactly 80 characters, each ended by CR LF, in code page 437:
lines 1..24 are the first screen and lines 25..48 the second; line n of a screen is shown
on screen row n. Edit the text here, then run

    python3 tools/make_help.py            # writes data/TORVEL.HLP beside this folder
    python3 tools/make_help.py --check    # fails if data/TORVEL.HLP is not what it writes
"""

import pathlib
import sys

WIDTH = 80
INNER = WIDTH - 2          # between the two sides of the frame
ROWS_PER_SCREEN = 24

FIRST_SCREEN = [
    " Type a query on the top row and press Enter. Its parts, in this order:",
    "     [range] + word * >file              Each part may be left out.",
    "   word     one word, in any case: every verse of the range that holds it",
    "   *        right after the word: every word that begins with those letters",
    "   \"a b\"    a phrase: words one after another, as in \"kingdom of heaven\"",
    "   [range]  limits this query: [MAT 5] runs from MAT 5:1 to the end of the",
    "            default range, [MAT 5-MAT 7] from MAT 5:1 to MAT 7:29,",
    "            [MAR-MAR] is all of Mark. No word: every verse of the range.",
    "   +        narrows the last result to the verses that also hold the word",
    "   - or /   instead of +: - world leaves out, / hate adds a word's verses",
    "   >file    writes every hit to a new file; > and a blank: to the Alt-T file",
    "   J:       before the range: only the words of Jesus (KJV and WEB): J: love",
    "   G25      Strong's number 25 (g25, G0025): the words that render its Greek",
    " The top row shows on its right the range searched; Alt-V sets the default.",
    " Examples:  love   lov*   [JOH 3] love   + world   love>notes.txt   - G5368",
    " On the query line                        Picking verses (Down starts it)",
    "   Enter        run the query              Up, Down, Space  previous, next",
    "   Backspace,   erase the last character   Enter or C  reading view",
    "   Left arrow                              O  to file; G  Greek; Esc  stop",
    "   Esc          clear the line            Reading view: Esc, Enter close; G",
    "   PgDn, PgUp   next page, first page      Up, Down, PgUp, PgDn  verse, page",
    "   Down         pick a verse on the page   Home, End  as opened, end of book",
]

SECOND_SCREEN = [
    " Commands on the query line (Alt-M shows them as a menu):",
    "   Alt-F  Full text: every hit in full        Alt-C  colors of the text,",
    "   Alt-B  Brief text: a line for each verse          background, references",
    "   Alt-R  References only, in five columns           and search words",
    "   Alt-D  the display method menu             Alt-V  default verse range",
    "   Alt-S  save the settings in TORVEL.CFG     Alt-T  output text file name",
    "   Alt-L  load the saved settings again       Alt-H  this help, also F1",
    "   Alt-M  the main settings menu, also F2     Alt-E  leave; also F10, Ctrl-Q",
    "   Alt-J  red letters for the words of Jesus  Alt-W  the KJV or the WEB text",
    "   Esc followed by a letter does what Alt with that letter does.",
    " Menus: Up, Down, Space move; Enter or the item's letter chooses; Esc leaves.",
    " Colors: Up, Down or Tab choose a line, Right, Space or Left change it;",
    "   Enter or Esc ends. Verse range: references such as MAT 5:3, JOH 3 or LUK;",
    "   Esc keeps a verse as it was; at Range OK? Y or Enter takes it, N again.",
    " Text filename: the name of a file that does not exist yet. Verses are added",
    "   to it with O and with > followed by a blank; Enter alone closes it.",
    " Changes last for this run; only Save Settings keeps them for the next one.",
    " Files  gospels.dat, gospels.ndx  the KJV's text and word index; WEB: web-*",
    "        TORVEL.HLP                these help screens",
    "        TORVEL.CFG                the saved settings, in the current folder",
    "        output text file          references and verses, DOS line ends",
    " Data and help are looked for in the current folder, then in the data folder.",
]

FIRST_TITLE = " torvel help 1 of 2: the query line "
FIRST_FOOTER = " Enter: next screen   Esc: back to the query line "
SECOND_TITLE = " torvel help 2 of 2: commands and files "
SECOND_FOOTER = " Enter or Esc: back to the query line "


def edge(left, right, label):
    """A top or bottom edge with a label set in from the left corner."""
    line = left + "\u2550" * 3 + label
    if len(line) > WIDTH - 1:
        raise ValueError(f"edge label too long: {label!r}")
    return line + "\u2550" * (WIDTH - 1 - len(line)) + right


def body(text):
    # A blank stays between the text and the right side of the frame, as on the left.
    if len(text) > INNER - 1:
        raise ValueError(f"line longer than {INNER - 1} characters ({len(text)}): {text!r}")
    return "\u2551" + text.ljust(INNER) + "\u2551"


def screen(title, lines, footer):
    if len(lines) != ROWS_PER_SCREEN - 2:
        raise ValueError(f"a screen holds {ROWS_PER_SCREEN - 2} body lines, not {len(lines)}")
    return ([edge("\u2554", "\u2557", title)] + [body(text) for text in lines] +
            [edge("\u255a", "\u255d", footer)])


def help_bytes():
    rows = (screen(FIRST_TITLE, FIRST_SCREEN, FIRST_FOOTER) +
            screen(SECOND_TITLE, SECOND_SCREEN, SECOND_FOOTER))
    encoded = b""
    for row in rows:
        line = row.encode("cp437")
        assert len(line) == WIDTH and b"\0" not in line and b"\r" not in line
        encoded += line + b"\r\n"
    assert len(encoded) == 2 * ROWS_PER_SCREEN * (WIDTH + 2)
    return encoded


def main():
    target = pathlib.Path(__file__).resolve().parent.parent / "data" / "TORVEL.HLP"
    content = help_bytes()
    if "--check" in sys.argv[1:]:
        if target.read_bytes() != content:
            sys.exit(f"{target} is out of date: run {sys.argv[0]}")
        return
    target.write_bytes(content)


if __name__ == "__main__":
    main()
