#!/usr/bin/env bash
# The whole program in a real terminal: tmux runs it at 80x25 (and resizes it to 120 x 40 and
# back), keys go in with send-keys and the screen comes back with capture-pane.
# Usage: bash program_e2e_test.sh <torvel binary> <build dir> <source dir>
set -u

binary=$1
build_dir=$2
source_dir=$3

work=$(mktemp -d /tmp/torvel-e2e-XXXXXX)
# Each run gets a server of its own: a new session on a server still going down fails.
socket_base="torvel-e2e-$$"
socket=""
sessions=0
failures=0

cleanup() {
  local n
  for ((n = 1; n <= sessions; n++)); do
    tmux -L "$socket_base-$n" kill-server 2>/dev/null
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket_base-$n"
  done
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../tmux_pane.sh"   # wait_for and settle

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  screen_text
  echo "--------------"
  failures=$((failures + 1))
}

screen_text() { tmux -L "$socket" capture-pane -p -t e2e 2>/dev/null; }


# Waits until the screen differs from the text given.
wait_for_change() {
  local before=$1
  for _ in $(seq 1 100); do
    if [ "$(screen_text)" != "$before" ]; then return 0; fi
    sleep 0.1
  done
  return 1
}


keys() { tmux -L "$socket" send-keys -t e2e "$@"; }

# Starts the program in a fresh session; the wrapper reports its exit status and whether
# the terminal modes came back as they were.
start() {
  local environment=$1
  cat >"$work/run.sh" <<EOF
cd "$work"
$environment
before=\$(stty -g)
"$binary"
status=\$?
after=\$(stty -g)
[ "\$before" = "\$after" ] && echo "TTY=same" || echo "TTY=changed"
echo "EXIT=\$status"
sleep 60
EOF
  [ -n "$socket" ] && tmux -L "$socket" kill-server 2>/dev/null
  sessions=$((sessions + 1))
  socket="$socket_base-$sessions"
  tmux -L "$socket" -f /dev/null new-session -d -s e2e -x 80 -y 25 "bash $work/run.sh"
}

# The verse references that hold the word, in order, from the verse text itself; words
# are runs of letters and apostrophes.
references_with() {
  awk -F'\t' -v word="$1" '{
    text = tolower($2); gsub(/[^a-z'\'']+/, " ", text); text = " " text " "
    if (index(text, " " word " ") > 0) print $1
  }' "$source_dir/data/kjv-gospels.txt"
}

# --- a query, paging, and leaving with Alt-E
start ""
wait_for 'MAT 1:1 +JOH 21:25' || fail "status line with the whole range not shown at start"
if ! screen_text | head -1 | grep -qE '^ {55}MAT 1:1 {6}JOH 21:25 *$'; then
  fail "status line not at columns 56 and 69 of row 1"
fi

mapfile -t love < <(references_with love)
[ "${#love[@]}" -gt 30 ] || fail "the verse text gives too few verses with love (${#love[@]})"
first_hit=${love[0]}
keys love Enter
wait_for "^$first_hit " || fail "first hit $first_hit not at the start of row 3"
if ! screen_text | sed -n 3p | grep -qE "^$first_hit "; then
  fail "row 3 does not begin with $first_hit"
fi
settle
page_one=$(screen_text)

keys NPage
wait_for_change "$page_one" || fail "PgDn did not change the page"
settle
page_two=$(screen_text)
second_first=$(echo "$page_two" | sed -n 3p | awk '{print $1" "$2}')
found=0
for ((i = 1; i < ${#love[@]}; i++)); do
  [ "${love[$i]}" = "$second_first" ] && found=1
done
[ "$found" = 1 ] || fail "page two begins with '$second_first', not a later hit"
echo "$page_two" | head -1 | grep -q 'MAT 1:1 *JOH 21:25' || fail "status line lost on page two"

keys PPage
wait_for "^$first_hit " || fail "PgUp did not go back to the first hit"

keys M-e
wait_for 'EXIT=' || fail "Alt-E did not end the program"
wait_for 'EXIT=2$' || fail "exit status after a plain run is not 2"
wait_for 'TTY=same' || fail "terminal modes not restored"
screen_text | grep -q 'JOH 21:25' && fail "the program's screen was left behind"

# --- reading on from "Jesus wept": the reading view of JOH 11:35, PgDn to the end of John 11,
# PgUp back, and Esc to picking on JOH 11:35
verse_line() { grep -n -P "^$1\t" "$source_dir/data/kjv-gospels.txt" | cut -d: -f1; }
reference_of() { sed -n "$1p" "$source_dir/data/kjv-gospels.txt" | cut -f1; }
verse_end() { sed -n "$1p" "$source_dir/data/kjv-gospels.txt" | cut -f2 | awk '{print $(NF-1)" "$NF}'; }
reading_rows() { screen_text | sed -n 3,24p; }
# The first verse a screen does not show whole: the last reference on it, unless the screen
# shows the end of that verse's text, then the verse after it.
next_screen_top() {
  local last number
  last=$(reading_rows | grep -oE '^(MAT|MAR|LUK|JOH) [0-9]+:[0-9]+' | tail -1)
  [ -n "$last" ] || return 1
  number=$(verse_line "$last")
  if reading_rows | tr -s ' ' | tr '\n' ' ' | grep -qF -- "$(verse_end "$number")"; then
    number=$((number + 1))
  fi
  echo "$number"
}

start ""
wait_for 'MAT 1:1 +JOH 21:25' || fail "no start screen for the reading view run"
picked=$(verse_line "JOH 11:35")
chapter_end=$(verse_line "JOH 11:57")
keys wept Enter
wait_for "^MAT 26:75 " || fail "wept: the first hit MAT 26:75 not on row 3"
settle
for _ in $(seq 1 9); do keys Down; done
settle
page_row=$(screen_text | grep -nE '^JOH 11:35 ' | cut -d: -f1)
cursor_on_page=$(tmux -L "$socket" display -p -t e2e '#{cursor_y} #{cursor_x}')
[ "$cursor_on_page" = "$((page_row - 1)) 11" ] || fail "picking is not on JOH 11:35 ($cursor_on_page)"
keys Enter
wait_for "^JOH 11:32 " || fail "the reading view of JOH 11:35 does not begin with JOH 11:32"
settle
screen_text | head -1 | grep -q '^Hit <ESC> or Enter to exit' || fail "no reading view prompt"
seen=("$(screen_text)")
top=$((picked - 3))
while :; do
  next=$(next_screen_top) || { fail "no verse on the reading view"; break; }
  [ "$next" -gt "$chapter_end" ] && break
  [ "${#seen[@]}" -lt 6 ] || { fail "PgDn did not reach the end of John 11"; break; }
  keys NPage
  wait_for "^$(reference_of "$next") " || { fail "PgDn from $(reference_of "$top") did not begin with $(reference_of "$next")"; break; }
  settle
  seen+=("$(screen_text)")
  top=$next
done
[ "${#seen[@]}" -ge 2 ] || fail "John 11 ended on the opening screen"
reading_rows | grep -qE '^JOH 11:57 ' || fail "the last screen does not show JOH 11:57"
for ((i = ${#seen[@]} - 2; i >= 0; i--)); do
  keys PPage
  wait_for_change "${seen[$((i + 1))]}"
  settle
  [ "$(screen_text)" = "${seen[$i]}" ] || fail "PgUp did not come back to screen $((i + 1)) of the way down"
done
keys Escape
wait_for '^Hit <ESC> to exit +MAT 1:1 +JOH 21:25' || fail "Esc did not return to picking on the result page"
settle
screen_text | sed -n "${page_row}p" | grep -qE '^JOH 11:35 +Jesus wept\.' || fail "the result page is not back"
cursor_back=$(tmux -L "$socket" display -p -t e2e '#{cursor_y} #{cursor_x}')
[ "$cursor_back" = "$cursor_on_page" ] || fail "after the reading view the cursor is not on JOH 11:35 ($cursor_back)"
keys Escape M-e
wait_for 'EXIT=2$' || fail "exit status after the reading view run is not 2"
wait_for 'TTY=same' || fail "terminal modes not restored after the reading view run"

# --- a data file that cannot be found
mkdir -p "$work/only-index"
cp "$build_dir/gospels.ndx" "$work/only-index/"
start "export TORVEL_DATA_DIR=$work/only-index"
wait_for 'Data files missing' || fail "no \"Data files missing\" message"
keys Enter
wait_for 'EXIT=' || fail "the program did not end after the message"
wait_for 'EXIT=1$' || fail "exit status with only gospels.ndx open is not 1"
wait_for 'TTY=same' || fail "terminal modes not restored after the message"

# --- the window grows while it runs, and shrinks back to today's screens
resize_to() { tmux -L "$socket" resize-window -t e2e -x "$1" -y "$2"; }
row_of() { screen_text | sed -n "$1p"; }
mapfile -t said < <(references_with said)
[ "${#said[@]}" -gt 300 ] || fail "the verse text gives too few verses with said (${#said[@]})"
start ""
wait_for 'MAT 1:1 +JOH 21:25' || fail "no status line before the resize run"
keys said Enter M-r
wait_for "^ ${said[0]} " || fail "References of said not shown at 80 x 25"
settle
small_references=$(screen_text)
resize_to 120 40
# 37 rows a column, 7 columns: the 223rd hit heads the seventh column, at column 98.
wait_for "^.{97}${said[222]} *\$" || fail "no seventh References column at 120 x 40"
[ "$(screen_text | wc -l)" = 40 ] || fail "the pane is not 40 rows"
row_of 39 | grep -qE "^ ${said[36]} " || fail "row 39 does not hold the 37th hit ${said[36]}"
keys NPage
wait_for "^ ${said[259]} " || fail "PgDn at 120 x 40 does not begin with the 260th hit ${said[259]}"
keys PPage
wait_for "^ ${said[0]} " || fail "PgUp at 120 x 40 did not go back"
resize_to 80 25
# 22 rows a column again: the 23rd hit heads the second column.
wait_for "^ ${said[0]} +${said[22]} " || fail "References not in columns of 22 after the shrink"
settle
[ "$(screen_text)" = "$small_references" ] || { diff <(echo "$small_references") <(screen_text) | cat -A | head; fail "back at 80 x 25 the References screen differs from before"; }
keys M-f Down
wait_for '^Hit <ESC> to exit' || fail "picking did not start"
resize_to 120 40
# The page at the new size reaches row 39; until it is drawn the old page is on the screen,
# which also has text from column 13, so wait for row 39 itself.
row_39_filled() { row_of 39 | grep -qE '^.{12}[^ ]'; }
for _ in $(seq 1 100); do row_39_filled && break; sleep 0.1; done
settle
row_of 1 | grep -q '^Hit <ESC> to exit' || fail "the picking prompt is gone after the resize"
row_39_filled || fail "Full text does not reach row 39 while picking at 120 x 40"
[ -z "$(row_of 40 | tr -d ' ')" ] || fail "row 40 is not blank"
keys Escape M-e
wait_for 'EXIT=2$' || fail "exit status after the resize run is not 2"
wait_for 'TTY=same' || fail "terminal modes not restored after the resize run"

if [ "$failures" -eq 0 ]; then
  echo "program e2e: 1 passed, 0 failed"
  exit 0
fi
echo "program e2e: 0 passed, 1 failed ($failures checks)"
exit 1
