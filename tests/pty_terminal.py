"""The program on a pseudo-terminal of the test's own: a size of one's choice (any size, where
tmux stops at its own), limits set in the child, keys sent, every byte it writes kept, and
what a terminal shows of those bytes read through pyte. Imported by the Python tests.

    run = Terminal([binary], rows=24, columns=80, cwd=folder)
    run.wait_for("MAT 1:1")          # waits until the screen shows it
    run.send("love\\r")
    run.settle()                     # until the program has been quiet a moment
    rows = run.rows()                # the screen's text, row by row
    run.close()
"""

import fcntl
import os
import resource
import select
import signal
import struct
import subprocess
import termios
import time

import pyte


class _Screen(pyte.Screen):
    """pyte's screen, mended where it is not the terminal: ESC [ ? ... r (a private mode put
    back, as xterm has it) is not the margins, erasing the display reaches the Cells never
    written, erased Cells take the background in force only where the terminal type says
    so (bce) and are the terminal's default blanks elsewhere, the region scrolls (CSI S and
    T, and index and reverse index at its margins), and DECRC puts the cursor back outside
    the margins too."""

    def __init__(self, columns, lines, bce):
        super().__init__(columns, lines)
        self.bce = bce

    def set_margins(self, *args, **kwargs):
        if kwargs.get("private"):
            return
        super().set_margins(*args)

    def _blank(self):
        return self.cursor.attrs if self.bce else self.default_char

    def erase_in_line(self, how=0, private=False):
        self.dirty.add(self.cursor.y)
        interval = {0: range(self.cursor.x, self.columns), 1: range(self.cursor.x + 1)}.get(how, range(self.columns))
        line = self.buffer[self.cursor.y]
        for x in interval:
            line[x] = self._blank()

    def erase_in_display(self, how=0, private=False):
        interval = {0: range(self.cursor.y + 1, self.lines), 1: range(self.cursor.y)}.get(how, range(self.lines))
        self.dirty.update(interval)
        for y in interval:
            line = self.buffer[y]
            for x in range(self.columns):
                line[x] = self._blank()
        if how in (0, 1):
            self.erase_in_line(how)


    # Characters deleted or inserted (DCH, ICH): the Cells let in take the background in force
    # where the terminal type says so, as erased ones do.
    def delete_characters(self, count=None):
        count = count or 1
        line = self.buffer[self.cursor.y]
        for x in range(self.cursor.x, self.columns):
            line[x] = line[x + count] if x + count < self.columns else self._blank()
        self.dirty.add(self.cursor.y)

    def insert_characters(self, count=None):
        count = count or 1
        line = self.buffer[self.cursor.y]
        for x in range(self.columns - 1, self.cursor.x - 1, -1):
            line[x] = line[x - count] if x - count >= self.cursor.x else self._blank()
        self.dirty.add(self.cursor.y)

    def erase_characters(self, count=None):
        line = self.buffer[self.cursor.y]
        for x in range(self.cursor.x, min(self.cursor.x + (count or 1), self.columns)):
            line[x] = self._blank()
        self.dirty.add(self.cursor.y)

    # Scrolling the region (CSI S, CSI T), which ncurses uses and pyte lacks: lines taken
    # out at one margin and blank ones let in at the other.
    def _scroll(self, count, up):
        top, bottom = self.margins if self.margins is not None else (0, self.lines - 1)
        for _ in range(count or 1):
            if up:
                for y in range(top, bottom):
                    self.buffer[y] = self.buffer[y + 1]
                new = bottom
            else:
                for y in range(bottom, top, -1):
                    self.buffer[y] = self.buffer[y - 1]
                new = top
            self.buffer[new] = type(self.buffer[new])(self.default_char)
            for x in range(self.columns):
                self.buffer[new][x] = self._blank()
        self.dirty.update(range(top, bottom + 1))

    # DECRC puts the cursor back where DECSC found it, outside the margins too.
    def save_cursor(self):
        super().save_cursor()
        self._saved_rows = getattr(self, "_saved_rows", []) + [self.cursor.y]

    def restore_cursor(self):
        rows = getattr(self, "_saved_rows", [])
        super().restore_cursor()
        if rows:
            self.cursor.y = rows.pop()

    def index(self):
        top, bottom = self.margins if self.margins is not None else (0, self.lines - 1)
        if self.cursor.y == bottom:
            self._scroll(1, True)
        else:
            self.cursor_down()

    def reverse_index(self):
        top, bottom = self.margins if self.margins is not None else (0, self.lines - 1)
        if self.cursor.y == top:
            self._scroll(1, False)
        else:
            self.cursor_up()

    def scroll_up(self, count=None, *args, **kwargs):
        self._scroll(count, True)

    def scroll_down(self, count=None, *args, **kwargs):
        self._scroll(count, False)


class _Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, S="scroll_up", T="scroll_down")


class Terminal:
    def __init__(self, argv, rows, columns, cwd, env=None, file_size_blocks=None, answer_queries=False,
                 term="xterm-256color"):
        self.rows_count = rows
        self.columns_count = columns
        self.output = bytearray()
        self.answer_queries = answer_queries
        self.term = term
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        child_env = dict(os.environ if env is None else env)
        child_env["TERM"] = term
        child_env.setdefault("LANG", "C.UTF-8")
        child_env.setdefault("LC_ALL", child_env["LANG"])

        def in_child():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            if file_size_blocks is not None:
                # As bash's ulimit -f counts: blocks of 1024 bytes.
                limit = file_size_blocks * 1024
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        self.started = time.monotonic()
        self.process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, cwd=cwd, env=child_env,
                                        preexec_fn=in_child, close_fds=True)
        os.close(slave)
        self.master = master
        self.screen = None
        self.stream = None
        self.fed = 0

    # --- bytes
    def pump(self, timeout):
        """Reads what the program wrote within timeout seconds; False once it has gone."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return False
        if not data:
            return False
        self.output += data
        if self.answer_queries:
            self._answer(data)
        return True

    def _answer(self, data):
        # As xterm answers: the cursor colour, then the device attributes.
        if b"\x1b]12;?\x07" in data:
            os.write(self.master, b"\x1b]12;rgb:ffff/ffff/ffff\x07")
        if b"\x1b[c" in data:
            os.write(self.master, b"\x1b[?64;1;2;6;9;15;18;21;22c")

    def settle(self, quiet=0.3, limit=10.0):
        """Reads until the program has written nothing for quiet seconds."""
        end = time.monotonic() + limit
        last = len(self.output)
        quiet_since = time.monotonic()
        while time.monotonic() < end:
            if not self.pump(0.05):
                return
            if len(self.output) != last:
                last = len(self.output)
                quiet_since = time.monotonic()
            elif time.monotonic() - quiet_since >= quiet:
                return

    def seconds_until(self, marker, limit=10.0):
        """Seconds from the start until the bytes hold marker (bytes); None if they never do."""
        end = self.started + limit
        while marker not in self.output and time.monotonic() < end:
            if not self.pump(0.002):
                break
        return time.monotonic() - self.started if marker in self.output else None

    def send(self, keys):
        if isinstance(keys, str):
            keys = keys.encode()
        os.write(self.master, keys)

    # --- what a terminal shows
    def _feed(self):
        if self.screen is None:
            bce = subprocess.run(["tput", "-T", self.term, "bce"]).returncode == 0
            self.screen = _Screen(self.columns_count, self.rows_count, bce)
            self.stream = _Stream(self.screen)
        self.stream.feed(bytes(self.output[self.fed:]))
        self.fed = len(self.output)

    def rows(self):
        self._feed()
        return list(self.screen.display)

    def cells(self):
        """Every cell as (character, foreground, background, bold, reverse, underscore)."""
        self._feed()
        shown = []
        for y in range(self.rows_count):
            line = self.screen.buffer[y]
            shown.append([(c.data, c.fg, c.bg, c.bold, c.reverse, c.underscore)
                          for c in (line[x] for x in range(self.columns_count))])
        return shown

    def wait_for(self, text, limit=10.0):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if any(text in row for row in self.rows()):
                return True
            if not self.pump(0.05):
                break
        return any(text in row for row in self.rows())

    def peak_memory_kb(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return -1

    def close(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            end = time.monotonic() + 5
            while self.process.poll() is None and time.monotonic() < end:
                self.pump(0.05)
            if self.process.poll() is None:
                self.process.kill()
        self.process.wait()
        os.close(self.master)
