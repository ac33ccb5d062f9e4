#!/usr/bin/env bash
# One write per key: over ssh or tmux every write to the terminal is a packet, so the bytes
# of one key's redraw must go out together. strace counts the program's writes to the
# terminal while tmux types PgDn in each view, picking, the reading view and help.
# Usage: bash writes_e2e_test.sh <torvel binary> <build dir> <source dir>
set -u

binary=$(realpath "$1")
if ! command -v strace >/dev/null; then
  echo "FAIL: strace is not installed (tools/install_deps.sh installs it)"
  exit 1
fi
work=$(mktemp -d /tmp/torvel-writes-e2e-XXXXXX)
socket="torvel-writes-e2e-$$"
source "$(dirname "${BASH_SOURCE[0]}")/../tmux_pane.sh"
own_tmux_server

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
screen_text() { tmux_ capture-pane -p -t w; tmux_ display -p -t w 'cursor #{cursor_x},#{cursor_y}'; }
# The program's writes to the terminal (its standard output) so far.
writes() { grep -c '^write(1,' "$work/trace" 2>/dev/null || true; }

# LeakSanitizer cannot look for leaks under ptrace; in a sanitizer build it would change
# the exit status.
cat >"$work/run.sh" <<RUN
cd "$work"
export ASAN_OPTIONS="\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}detect_leaks=0"
strace -o "$work/trace" -e trace=write -e signal=none -s 0 "$binary"
echo "EXIT=\$?"
sleep 60
RUN
tmux_ new-session -d -s w -x 80 -y 24 "bash $work/run.sh"
wait_for 'MAT 1:1 +JOH 21:25' || { fail "the program did not start under strace"; screen_text; exit 1; }
grep -q '^write(1,' "$work/trace" || { fail "strace saw no write to the terminal"; exit 1; }

# Types the keys, waits for the picture to change and settle, and checks the writes.
key() {
  local what=$1 before_writes before_screen
  shift
  settle
  before_writes=$(writes)
  before_screen=$(screen_text)
  tmux_ send-keys -t w "$@"
  for _ in $(seq 1 50); do
    [ "$(screen_text)" != "$before_screen" ] && break
    sleep 0.1
  done
  [ "$(screen_text)" != "$before_screen" ] || fail "$what: the screen did not change"
  settle
  sleep 0.2
  local count=$(($(writes) - before_writes))
  if [ "$count" -gt 2 ]; then fail "$what: $count writes for one key"; else echo "ok: $what: $count writes"; fi
}

tmux_ send-keys -t w love Enter
wait_for '^MAT ' || fail "no hits for love"
key "PgDn in Full text" NPage
key "PgUp in Full text" PPage
key "Brief text" M-b
key "PgDn in Brief text" NPage
key "References" M-r
tmux_ send-keys -t w heaven Enter
wait_for '^ MAT ' || fail "no references for heaven"
key "PgDn in References" NPage
key "Full text" M-f
key "picking" Down
key "the next verse" Down
key "reading view" Enter
key "back to picking" Escape
key "back to the query line" Escape
key "help" F1
key "second help screen" Enter
key "help closed" Escape
tmux_ send-keys -t w F10
wait_for '^EXIT=2$' || fail "F10 did not end the program"

if [ "$failures" -eq 0 ]; then
  echo "writes e2e: passed"
  exit 0
fi
echo "writes e2e: $failures checks failed"
exit 1
