#!/usr/bin/env bash
# The pager of batch mode, on a pseudo-terminal of a known size: a stand-in pager records
# that it ran, its LESS and what it read. Long output goes to the pager ($TORVEL_PAGER,
# else $PAGER, else less), short output and output that is not to a terminal never does,
# --no-pager, an empty pager and cat mean none, a pager that cannot be started leaves the
# output on the terminal, and one that quits early ends the run quietly with status 0.
# Called as: pager_test.sh <torvel binary> <build dir> <source dir>
set -u
torvel=$(realpath "$1")
checks=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../checks.sh")
unset NO_COLOR GREP_COLORS GREP_COLOR TORVEL_DATA_DIR TORVEL_PAGER PAGER LESS LV

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
source "$checks"
export WORK=$work

if ! command -v python3 >/dev/null; then
  echo "FAIL: python3 is needed for the pseudo-terminal"
  exit 1
fi

# on_terminal ROWS COLS INPUT COMMAND...: runs COMMAND (through sh -c when it is one word
# with blanks) on a new pseudo-terminal of ROWS x COLS, types INPUT into it, keeps what the
# terminal showed in screen.txt (line ends as the program wrote them) and exits with the
# command's status.
cat >pty.py <<'EOF'
import fcntl, os, struct, sys, termios
rows, cols, typed = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3].encode()
master, slave = os.openpty()
fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
attributes = termios.tcgetattr(slave)
attributes[1] &= ~termios.ONLCR   # keep the program's own line ends
termios.tcsetattr(slave, termios.TCSANOW, attributes)
child = os.fork()
if child == 0:
    os.setsid()
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    for fd in (0, 1, 2):
        os.dup2(slave, fd)
    os.close(master)
    os.execvp(sys.argv[4], sys.argv[4:])
os.close(slave)
if typed:
    os.write(master, typed)
shown = b""
while True:
    try:
        piece = os.read(master, 65536)
    except OSError:
        break
    if not piece:
        break
    shown += piece
_, status = os.waitpid(child, 0)
open("screen.txt", "wb").write(shown)
sys.exit(os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))
EOF
on_terminal() { python3 pty.py "$@"; }

# The stand-in pager, and one that quits at once without reading.
cat >stand-in <<'EOF'
#!/bin/sh
echo "ran $*" >>"$WORK/pager.log"
echo "LESS=${LESS-unset}" >"$WORK/pager.env"
cat >"$WORK/pager.in"
EOF
printf '#!/bin/sh\necho "ran" >>"$WORK/pager.log"\nexit 0\n' >quits-at-once
chmod +x stand-in quits-at-once
stand_in=$work/stand-in

fresh() { rm -f pager.log pager.env pager.in screen.txt; }
pager_ran() { [ -s pager.log ]; }
pager_not_run() { [ ! -e pager.log ]; }

"$torvel" -r 'Matthew 5-7' >sermon.txt
"$torvel" -r 'John 3:16' >john.txt
check "the plain outputs are there" test -s sermon.txt -a -s john.txt

# --- which pager runs, and when: name | environment | arguments | the pager runs (1) or not (0)
while IFS='|' read -r name environment arguments runs; do
  fresh
  eval "set -- $arguments"
  # shellcheck disable=SC2086 # the environment is a list of assignments
  env $environment python3 pty.py 24 80 '' "$torvel" "$@"
  status=$?
  if [ "$runs" = 1 ]; then
    check "$name: the pager ran" pager_ran
    check "$name: nothing on the terminal but the pager's" test ! -s screen.txt
  else
    check "$name: no pager" pager_not_run
    check "$name: the text on the terminal" test -s screen.txt
  fi
  status_is "$name" 0 "$status"
done <<EOF
TORVEL_PAGER|TORVEL_PAGER=$stand_in|-r 'Matthew 5-7'|1
PAGER|PAGER=$stand_in|-r 'Matthew 5-7'|1
TORVEL_PAGER before PAGER|TORVEL_PAGER=$stand_in PAGER=/nonexistent/pager|-r 'Matthew 5-7'|1
--no-pager|TORVEL_PAGER=$stand_in|--no-pager -r 'Matthew 5-7'|0
--no-pa|TORVEL_PAGER=$stand_in|--no-pa -r 'Matthew 5-7'|0
PAGER=cat|PAGER=cat|-r 'Matthew 5-7'|0
TORVEL_PAGER=cat|TORVEL_PAGER=cat PAGER=$stand_in|-r 'Matthew 5-7'|0
an empty TORVEL_PAGER|TORVEL_PAGER= PAGER=$stand_in|-r 'Matthew 5-7'|0
a short output|TORVEL_PAGER=$stand_in|-r 'John 3:16'|0
23 lines on 24 rows|TORVEL_PAGER=$stand_in|--method=refs -r 'John 3:1-23'|0
24 lines on 24 rows|TORVEL_PAGER=$stand_in|--method=refs -r 'John 3:1-24'|1
16 verses that wrap to more than 24 rows|TORVEL_PAGER=$stand_in|-r 'John 3:1-16'|1
--words|TORVEL_PAGER=$stand_in|--words lo|1
-q|TORVEL_PAGER=$stand_in|-q love|1
a count|TORVEL_PAGER=$stand_in|-c -q love|0
kwic lines|TORVEL_PAGER=$stand_in|--method=kwic -q love|1
Strong's numbers in the text|TORVEL_PAGER=$stand_in|--method=strongs -r 'Matthew 5'|1
a short table of --stats|TORVEL_PAGER=$stand_in|--stats -q love|0
EOF

# The pager reads exactly what the program prints off the terminal.
fresh
TORVEL_PAGER=$stand_in on_terminal 24 80 '' "$torvel" -r 'Matthew 5-7'
same "the pager reads the whole output" sermon.txt pager.in
check "the pager runs once" test "$(grep -c . pager.log)" = 1
check "LESS=FRX for the pager when LESS is not set" grep -qx "LESS=FRX" pager.env
fresh
LESS=-S TORVEL_PAGER=$stand_in on_terminal 24 80 '' "$torvel" -r 'Matthew 5-7'
check "the user's LESS is kept" grep -qx "LESS=-S" pager.env
# The same verses fit a terminal that is wide enough for them not to wrap.
fresh
TORVEL_PAGER=$stand_in on_terminal 24 200 '' "$torvel" -r 'John 3:1-16'
check "16 verses on 24 rows of 200 columns: no pager" pager_not_run
# Short output goes straight to the terminal, byte for byte.
fresh
TORVEL_PAGER=$stand_in on_terminal 24 80 '' "$torvel" -r 'John 3:16'
same "a short output on the terminal as it is" john.txt screen.txt
# Colour stays on through the pager, which shows it (less -R).
fresh
TORVEL_PAGER=$stand_in on_terminal 24 80 '' "$torvel" -q love
check "--color=auto marks the words the pager reads" grep -q $'\033\\[01;31mlove\033\\[m' pager.in
# A command with shell syntax runs through the shell.
fresh
TORVEL_PAGER="$stand_in 'two words'" on_terminal 24 80 '' "$torvel" -r 'Matthew 5-7'
check "a pager command with quotes goes through the shell" grep -qx "ran two words" pager.log
same "... and reads the whole output" sermon.txt pager.in

# With standard input closed the pipe to the pager takes its number: the pager still
# reads it.
fresh
TORVEL_PAGER=$stand_in on_terminal 24 80 '' sh -c "exec '$torvel' -r 'Matthew 5-7' <&-"
status_is "standard input closed" 0 $?
same "standard input closed: the pager reads the whole output" sermon.txt pager.in

# --- standard output that is not the terminal: never a pager
fresh
TORVEL_PAGER=$stand_in on_terminal 24 80 '' sh -c "'$torvel' -r 'Matthew 5-7' >piped.txt"
status_is "output to a file" 0 $?
check "output to a file: no pager" pager_not_run
same "output to a file: all of it" sermon.txt piped.txt

# --- query lines typed on the terminal: the pager would read the same keys
fresh
TORVEL_PAGER=$stand_in on_terminal 24 80 $'love\n\004' "$torvel" -q -
status_is "-q - from the terminal" 0 $?
check "-q - from the terminal: no pager" pager_not_run
fresh
TORVEL_PAGER=$stand_in on_terminal 24 80 '' sh -c "printf 'love\n' | '$torvel' -q -"
check "-q - from a pipe: the pager" pager_ran

# --- a pager that quits before it has read the output (q in less): status 0, no message
fresh
TORVEL_PAGER=$work/quits-at-once on_terminal 24 80 '' "$torvel" -q 'a*'
status_is "a pager that quits at once" 0 $?
check "a pager that quits at once: it ran" pager_ran
check "a pager that quits at once: no message" bash -c '! grep -qiE "cannot write|broken pipe|torvel:" screen.txt'

# --- a pager that cannot be started: the output on the terminal, as without one
fresh
TORVEL_PAGER=/nonexistent/pager on_terminal 24 80 '' "$torvel" -r 'Matthew 5-7'
status_is "a pager that is not there" 0 $?
same "a pager that is not there: the output on the terminal" sermon.txt screen.txt
# Through the shell, a command that is not there is only known when the shell says so,
# after the output went to it: the run fails and says why.
fresh
TORVEL_PAGER="'/nonexistent/pager'" on_terminal 24 80 '' "$torvel" -r 'Matthew 5-7'
status_is "a shell pager that cannot run" 2 $?
check "a shell pager that cannot run: the message says so" grep -q "torvel: the pager could not be run" screen.txt

# --- the real less, where it is installed: it opens on long output and q leaves it
if command -v less >/dev/null; then
  fresh
  on_terminal 24 80 'q' "$torvel" -r 'Matthew 5-7'
  status_is "less, then q" 0 $?
  check "less showed the first verses and its prompt" bash -c 'grep -q "MAT 5:1" screen.txt && ! grep -q "MAT 7:29" screen.txt'
  check "less, then q: no message" bash -c '! grep -qiE "cannot write|broken pipe|torvel:" screen.txt'
else
  echo "SKIP: less is not installed; the stand-in pager stood for it"
fi

echo "pager: $passed passed, $failed failed"
[ "$failed" = 0 ]
