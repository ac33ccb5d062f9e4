#!/usr/bin/env bash
# What the user picked stays what a resize shows, in a real terminal run by tmux: the verse
# under the picking cursor stays under it when the window shrinks, and Enter opens that
# verse's reading view; the Greek box is laid out again for the new size, its chosen row in
# view with its keys below it, and Enter runs the number of the row shown; and PgDn at the end
# of John stops on the screen End shows. What is expected comes from data/kjv-gospels.txt and
# data/kjv-strongs.txt.
# Usage: bash resize_e2e_test.sh <torvel binary> <build dir> <source dir>
set -u

binary=$(realpath "$1")
text=$3/data/kjv-gospels.txt
tagged=$3/data/kjv-strongs.txt
if ! command -v tmux >/dev/null; then
  echo "FAIL: tmux is not installed"
  exit 1
fi

work=$(mktemp -d /tmp/torvel-resize-e2e-XXXXXX)
socket="torvel-resize-e2e-$$"
source "$(dirname "${BASH_SOURCE[0]}")/../tmux_pane.sh"
own_tmux_server
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

screen_text() { tmux_ capture-pane -p -t e2e 2>/dev/null; }
show_screen() { echo "--- screen:"; screen_text | sed 's/^/| /'; }
keys() { tmux_ send-keys -t e2e "$@"; }
row() { screen_text | sed -n "$1p"; }
cursor_row() { tmux_ display -p -t e2e '#{cursor_y}' | awk '{ print $1 + 1 }'; }
# expect_row_start WHAT ROW TEXT: waits until row ROW begins with TEXT and a blank.
expect_row_start() {
  for _ in $(seq 1 100); do
    row "$2" | grep -qF -- "$3 " && [ "$(row "$2" | cut -c1-$((${#3} + 1)))" = "$3 " ] && { pass; return; }
    sleep 0.1
  done
  fail "$1: row $2 does not begin with '$3'"
  show_screen
}
expect_screen() {
  if wait_for "$2"; then pass; else fail "$1: /$2/ not shown"; show_screen; fi
}
# start COLUMNS ROWS: the program in a fresh session of that size.
start() {
  tmux_ kill-session -t e2e 2>/dev/null
  tmux_ new-session -d -s e2e -x "$1" -y "$2" "cd '$work' && '$binary'; sleep 60"
  expect_screen "start at $1 x $2" 'MAT 1:1 +JOH 21:25'
}
resize() {
  tmux_ resize-window -t e2e -x "$1" -y "$2"
  sleep 0.3
  settle
}

# The verses that hold a word, in order, as line numbers of the text.
hits_of() {
  awk -F'\t' -v word="$1" '{ n = split(tolower($2), w, /[^a-z'\'']+/)
    for (i = 1; i <= n; i++) if (w[i] == word) { print NR; next } }' "$text"
}
reference_of() { sed -n "$1p" "$text" | cut -f1; }

# --- the picked verse across a resize: the 40th verse with love, picked at 400 x 200
start 400 200
keys -l love
keys Enter
picked_line=$(hits_of love | sed -n 40p)
picked=$(reference_of "$picked_line")
check "love has a 40th verse" test -n "$picked"
for _ in $(seq 1 40); do keys Down; done
settle
expect_row_start "the 40th entry picked at 400 x 200" "$(cursor_row)" "$picked"
resize 80 24
expect_row_start "after the shrink the cursor is on $picked" "$(cursor_row)" "$picked"
check "the cursor stands in the result area" test "$(cursor_row)" -ge 3 -a "$(cursor_row)" -le 24
keys Enter
expect_screen "the reading view" '^Hit <ESC> or Enter to exit'
expect_row_start "Enter opens the view of $picked, three verses before it on top" 3 "$(reference_of $((picked_line - 3)))"

# --- the Greek box of JOH 8:44 (39 runs), opened at 120 x 60, the window shrunk to 80 x 24
runs=$(grep -m1 '^JOH 8:44	' "$tagged" | grep -oE '\[[^]]*\]G[0-9]+')
check "JOH 8:44 has 39 tagged runs" test "$(wc -l <<<"$runs")" = 39
last_words=$(tail -1 <<<"$runs" | sed 's/^\[//; s/\]G[0-9]*$//')
last_number=$(tail -1 <<<"$runs" | sed 's/.*\]G//')
start 120 60
keys -l '[JOH 8:44-JOH 8:44]'
keys Enter Down G
expect_screen "the box at 120 x 60" '═ Greek of JOH 8:44 ═'
resize 80 24
keys End
settle
check "the box's keys on row 24" bash -c 'grep -qF " Up, Down  Enter: its verses  Esc: close " <<<"$1"' _ "$(row 24)"
check "the box says where it stands: 18-39 of 39" bash -c 'grep -qF " 18-39 of 39 " <<<"$1"' _ "$(row 24)"
check "the last run, $last_words G$last_number, on row 23 above them" \
  bash -c 'grep -qE "^│ $2 +G$3 " <<<"$1"' _ "$(row 23)" "$last_words" "$last_number"
# Grown to 200 x 100: all 39 rows, the box down to row 99, nothing scrolled.
resize 200 100
check "grown, the box ends on row 99" bash -c 'grep -qF "Esc: close" <<<"$1"' _ "$(row 99)"
check "grown, all 39 rows shown: no place given" bash -c '! grep -qF " of 39 " <<<"$1"' _ "$(row 99)"
check "grown, the last run on row 40" bash -c 'grep -qE "^│ $2 +G$3 " <<<"$1"' _ "$(row 40)" "$last_words" "$last_number"
# Back at 80 x 24, Enter runs the number on the chosen row the user sees.
resize 80 24
keys Enter
first=$(grep -m1 -E "\]G$last_number\b" "$tagged" | cut -f1)
expect_row_start "Enter: the first verse of G$last_number heads the page" 3 "$first"

# --- PgDn at the end of John: where End stops, the earliest screen that shows JOH 21:25 whole
# Full text rows of a verse: a line ends at the last blank within 66 characters while more
# than 66 remain.
end_top=$(awk -F'\t' -v rows=22 '
  function lines(t,   n, p) { n = 1
    while (length(t) > 66) { for (p = 67; substr(t, p, 1) != " "; p--); t = substr(t, p + 1); n++ }
    return n }
  { ref[NR] = $1; need[NR] = lines($2) }
  END { left = rows; for (v = NR; v >= 1 && need[v] <= left; v--) { left -= need[v]; top = ref[v] } print top }' "$text")
check "the last screen of John begins with a verse of John 21 ($end_top)" bash -c '[[ $1 == "JOH 21:"* ]]' _ "$end_top"
start 80 24
keys -l '[JOH 21:16-JOH 21:16]'
keys Enter Down Enter
expect_screen "the reading view of JOH 21:16" '^Hit <ESC> or Enter to exit'
keys PgDn
expect_row_start "PgDn from JOH 21:13 stops with $end_top on top" 3 "$end_top"
settle
paged=$(screen_text)
keys PgDn
settle
check "PgDn again changes nothing" test "$(screen_text)" = "$paged"
keys End
settle
check "End shows the same screen" test "$(screen_text)" = "$paged"

echo "resize_e2e: $passed passed, $failed failed"
[ "$failed" = 0 ]
