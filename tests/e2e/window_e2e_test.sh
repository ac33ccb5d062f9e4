#!/usr/bin/env bash
# The program in windows smaller than 80 x 24, as people have them: a tmux pane in an 80 x 24
# terminal (80 x 23), kitty as it opens (71 x 22), 60 x 20 and the least, 40 x 12. Started as
# `torvel love`, each shows the hits laid out for the window (the range on row 2 below 80
# columns, Full text wrapped to the width less 14), then goes through PgDn, picking, the
# reading view, the Greek box, the settings menu, the verse range dialog and help scrolled
# to its last line, and leaves with Ctrl-Q, the key the screens name, the terminal as found.
# Resizes across 80 x 24 in each view, and below 40 x 12 and back, draw the window anew.
# Usage: bash window_e2e_test.sh <torvel binary> <build dir> <source dir>
set -u

binary=$(realpath "$1")
source_dir=$3
work=$(mktemp -d /tmp/torvel-window-e2e-XXXXXX)
socket="torvel-window-e2e-$$"
source "$(dirname "${BASH_SOURCE[0]}")/../tmux_pane.sh"
own_tmux_server

failures=0
fail() {
  echo "FAIL [$size]: $*"
  failures=$((failures + 1))
}

pane=w
screen_text() { tmux_ capture-pane -p -t "$pane"; }
row() { screen_text | sed -n "${1}p"; }
keys() { tmux_ send-keys -t "$pane" "$@"; }

# The first verse of love and its text, from the data.
first_love=$(grep -P '\t.*\blove\b' "$source_dir/data/kjv-gospels.txt" | head -1)
first_reference=${first_love%%$'\t'*}
help_last_line=$(sed -n 24p "$source_dir/data/TORVEL.HLP" | tr -d '\r' | iconv -f CP437 -t UTF-8)

cat >"$work/run.sh" <<RUN
cd "$work"
printf 'before torvel\n'
"$binary" "\$@"
echo "EXIT=\$?"
sleep 60
RUN

for size in 80x23 71x22 60x20 40x12; do
  columns=${size%x*}
  rows=${size#*x}
  measure=$((columns - 14 < 66 ? columns - 14 : 66))
  tmux_ kill-session -t "$pane" 2>/dev/null
  tmux_ new-session -d -s "$pane" -x "$columns" -y "$rows" "bash $work/run.sh love"
  wait_for "^$first_reference " || { fail "torvel love shows no hits"; continue; }
  settle
  screen_text | grep -q 'needs' && fail "the size notice at $size"
  # The range label beside the query line at 80 columns, on row 2 below.
  range_row=$((columns >= 80 ? 1 : 2))
  row "$range_row" | grep -qE 'MAT 1:1 +JOH 21:25$' || fail "no range label at the end of row $range_row: $(row "$range_row")"
  # Full text: every text line from column 13 within the measure, and no longer line.
  longest=$(screen_text | sed -n "3,${rows}p" | cut -c13- | sed 's/ *$//' | awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }')
  [ "$longest" -le "$measure" ] || fail "a Full text line of $longest characters, past the measure $measure"
  [ "$longest" -ge $((measure - 12)) ] || fail "Full text lines of at most $longest characters do not fill the measure $measure"
  first_page=$(screen_text)
  keys NPage
  settle
  [ "$(screen_text)" != "$first_page" ] || fail "PgDn did not turn the page"
  keys PPage Down
  wait_for '^Hit <ESC> to exit' || fail "Down did not start picking"
  keys Enter
  wait_for '^Hit <ESC> or Enter to exit' || fail "Enter did not open the reading view"
  keys g
  wait_for 'G[0-9]+' || fail "G did not open the Greek box"
  settle
  keys Escape
  settle
  keys Escape Escape Escape
  settle
  keys M-m
  wait_for 'Main Settings Menu' || fail "Alt-M did not show the settings menu"
  keys Escape M-v
  wait_for 'Beginning Verse:' || fail "Alt-V did not show the verse range dialog"
  keys Escape Escape
  wait_for 'Range OK\?' || fail "no Range OK? question"
  keys y
  settle
  keys F1
  wait_for 'torvel help 1 of 2' || fail "F1 did not show help"
  keys NPage NPage NPage
  settle
  [ "$(row "$rows")" = "${help_last_line:0:$columns}" ] ||
    fail "help's last line is not on the last row after PgDn: '$(row "$rows")'"
  keys Escape
  settle
  # Across 80 x 24 and back, and below 40 x 12 and back: the hits again.
  for step in 100x30 "$columns"x"$rows" 39x11 "$columns"x"$rows"; do
    tmux_ resize-window -t "$pane" -x "${step%x*}" -y "${step#*x}"
    if [ "$step" = 39x11 ]; then
      wait_for '^torvel needs 40 x 12, has 39 x 11' || fail "no size notice at 39 x 11"
    else
      wait_for "^$first_reference " || fail "no hits after the resize to $step"
    fi
  done
  keys C-q
  wait_for '^EXIT=2$' || { fail "Ctrl-Q did not leave with status 2: $(screen_text | tail -3)"; continue; }
  row 1 | grep -q '^before torvel$' || fail "the shell's screen is not back: $(row 1)"
  [ "$(tmux_ display -p -t "$pane" '#{cursor_flag}')" = 1 ] || fail "the cursor is not shown after the end"
done

if [ "$failures" -eq 0 ]; then
  echo "window e2e: passed"
  exit 0
fi
echo "window e2e: $failures checks failed"
exit 1
