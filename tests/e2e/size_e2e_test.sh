#!/usr/bin/env bash
# The program at 80 x 24, the size terminals open at, against 80 x 25: the same keys in two
# tmux panes give the same rows 1 to 24, colours and cursor included, in every view, while
# picking, in the reading view, help, a menu and a dialog; F1 opens help and F10 leaves with
# the status Alt-E gives. Smaller than 80 x 24, Alt-E and F10 leave from wherever it is.
# Usage: bash size_e2e_test.sh <torvel binary> <build dir> <source dir>
set -u

binary=$(realpath "$1")
work=$(mktemp -d /tmp/torvel-size-e2e-XXXXXX)
socket="torvel-size-e2e-$$"
source "$(dirname "${BASH_SOURCE[0]}")/../tmux_pane.sh"
own_tmux_server

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Rows 1 to 24 with their colours, and the cursor, of a pane.
picture() { tmux_ capture-pane -e -p -t "$1" | head -24; tmux_ display -p -t "$1" 'cursor #{cursor_x},#{cursor_y}'; }
plain() { tmux_ capture-pane -p -t "$1"; }

# settle PANE waits until the pane's picture stays the same a moment apart.
screen_text() { picture "$1"; }

# Unlike the shared wait_for, on a pane of the two: wait_for PANE PATTERN.
wait_for() {
  local pane=$1 pattern=$2
  for _ in $(seq 1 100); do
    plain "$pane" | grep -qE -- "$pattern" && return 0
    sleep 0.1
  done
  return 1
}

# The program in each pane, from an empty folder of its own (no TORVEL.CFG).
for rows in 25 24; do
  mkdir -p "$work/$rows"
  cat >"$work/run$rows.sh" <<RUN
cd "$work/$rows"
"$binary"
echo "EXIT=\$?"
sleep 60
RUN
  tmux_ new-session -d -s "r$rows" -x 80 -y "$rows" "bash $work/run$rows.sh"
done
for rows in 25 24; do
  wait_for "r$rows" 'MAT 1:1 +JOH 21:25' || fail "$rows rows: the program did not start"
done
plain r24 | grep -q 'needs' && fail "80 x 24 shows the size notice"

# Each step: the keys, then both pictures must agree.
step() {
  local what=$1
  shift
  for rows in 25 24; do tmux_ send-keys -t "r$rows" "$@"; done
  settle r25
  settle r24
  local tall short
  tall=$(picture r25)
  short=$(picture r24)
  if [ "$tall" != "$short" ]; then
    fail "$what: rows 1 to 24 differ between 80 x 25 and 80 x 24"
    diff <(echo "$tall") <(echo "$short") | head -10
  fi
}

step "start" ""
step "Full text query" love Enter
wait_for r24 '^MAT ' || fail "no hits for love at 80 x 24"
# The marked word, white (15) by default, is drawn bold as well.
tmux_ capture-pane -e -p -t r24 | grep -qE $'\e\\[1m(\e\\[[0-9;]*m)*love' ||
  fail "the marked word love is not bold: $(tmux_ capture-pane -e -p -t r24 | sed -n 3p | cat -v)"
step "next page" NPage
step "Brief text query" M-b bread Enter
step "References query" M-r heaven Enter
step "Full text again" M-f love Enter
step "picking" Down
step "picking the next verse" Down
step "reading view" Enter
wait_for r24 'MAT ' || fail "no reading view at 80 x 24"
step "back to picking" Escape
step "back to the query line" Escape
step "help, first screen" F1
wait_for r24 'torvel help 1 of 2' || fail "F1 did not show help at 80 x 24"
step "help, second screen" Enter
wait_for r24 'torvel help 2 of 2' || fail "no second help screen at 80 x 24"
step "help closed" Escape
step "settings menu" F2
step "menu closed" Escape
step "colours dialog" M-c
step "dialog closed" Escape
step "verse range dialog" M-v
step "first verse kept" Escape
step "last verse kept" Escape
wait_for r24 'Range OK' || fail "no Range OK? question at 80 x 24"
step "range kept" y

for rows in 25 24; do tmux_ send-keys -t "r$rows" F10; done
for rows in 25 24; do
  wait_for "r$rows" '^EXIT=' || fail "$rows rows: F10 did not end the program"
  plain "r$rows" | grep -q '^EXIT=2$' || fail "$rows rows: F10 ended with $(plain "r$rows" | grep '^EXIT=') instead of Alt-E's 2"
done

# Smaller than 40 x 12: the notice says what is needed and how to leave, and the keys it
# names leave from wherever the program is, here the settings menu, with Alt-E's status.
for leave_key in C-q F10 M-e; do
  session="small$leave_key"
  tmux_ new-session -d -s "$session" -x 80 -y 25 "bash $work/run25.sh"
  wait_for "$session" 'MAT 1:1 +JOH 21:25' || fail "$leave_key: the program did not start"
  tmux_ send-keys -t "$session" M-m
  wait_for "$session" 'Main Settings Menu' || fail "$leave_key: no settings menu"
  tmux_ resize-window -t "$session" -x 60 -y 11
  wait_for "$session" '^torvel needs 40 x 12, has 60 x 11\.$' || fail "$leave_key: no size notice at 60 x 11"
  wait_for "$session" '^Enlarge the window, or press Ctrl-Q to leave\.$' ||
    fail "$leave_key: the notice does not say how to leave"
  tmux_ send-keys -t "$session" -l 'zz'
  tmux_ send-keys -t "$session" "$leave_key"
  wait_for "$session" '^EXIT=' || fail "$leave_key: did not leave while the notice showed"
  plain "$session" | grep -q '^EXIT=2$' || fail "$leave_key: left with $(plain "$session" | grep '^EXIT=') instead of 2"
done

if [ "$failures" -eq 0 ]; then
  echo "size e2e: passed"
  exit 0
fi
echo "size e2e: $failures checks failed"
exit 1
