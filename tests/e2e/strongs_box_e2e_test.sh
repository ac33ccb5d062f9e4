#!/usr/bin/env bash
# The Greek box in a real terminal of 80 x 24, run by tmux: pick JOH 21:15, G shows Jesus'
# "lovest thou" as G25 and Peter's "love" as G5368, Down to G5368 and Enter show the verses
# where G5368 stands, every one of them page by page, with the words it tags marked; Esc
# closes a box and leaves the screen as it was. What is expected comes from data/kjv-strongs.txt.
# Usage: bash strongs_box_e2e_test.sh <torvel binary> <build dir> <source dir>
set -u

binary=$1
source_dir=$3
tagged=$source_dir/data/kjv-strongs.txt
if ! command -v tmux >/dev/null; then
  echo "FAIL: tmux is not installed"
  exit 1
fi

work=$(mktemp -d /tmp/torvel-strongs-box-e2e-XXXXXX)
socket="torvel-strongs-box-e2e-$$"
source "$(dirname "${BASH_SOURCE[0]}")/../tmux_pane.sh"
own_tmux_server

source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
screen_text() { tmux_ capture-pane -p -t e2e 2>/dev/null; }
show_screen() { echo "--- screen:"; screen_text | sed 's/^/| /'; }

expect_screen() {
  if wait_for "$2"; then pass; else fail "$1: /$2/ not shown"; show_screen; fi
}
keys() { tmux_ send-keys -t e2e "$@"; }
# gone NAME PATTERN: passes once the screen no longer shows the pattern (up to 10 s).
gone() {
  for _ in $(seq 1 100); do
    screen_text | grep -qE -- "$2" || { pass; return 0; }
    sleep 0.1
  done
  fail "$1: /$2/ still shown"; show_screen
  return 1
}
# Esc, then a wait until what it closes is gone: Esc and a key soon after it read together
# are Alt with that key, so the next key goes only once the program has taken the Esc, and
# the screen is read only once it has drawn what the Esc leaves. The box shows "Esc: close"
# in its frame, picking "Hit <ESC> to exit" on row 1.
escape() { keys Escape; gone "Esc $1" "$2"; }
close_box() { escape "closes the box" 'Esc: close'; }
leave_picking() { escape "leaves picking" '^Hit <ESC> to exit'; }
# Down on a page: picking begins, its first verse chosen.
start_picking() { keys Down; expect_screen "picking $1" '^Hit <ESC> to exit'; }
# same_screen_as NAME TEXT: passes once the screen is the text (up to 10 s).
same_screen_as() {
  for _ in $(seq 1 100); do
    [ "$(screen_text)" = "$2" ] && { pass; return; }
    sleep 0.1
  done
  fail "$1"; show_screen
}
# Waits until row 3, the first of the page, begins with the reference.
expect_first_verse() {
  for _ in $(seq 1 100); do
    screen_text | sed -n 3p | grep -qE -- "^$2 " && { pass; return; }
    sleep 0.1
  done
  fail "$1: row 3 does not begin with $2"; show_screen
}

# The 0-based place among the tagged runs of a verse of the nth run tagged with number.
run_index() {
  grep -m1 "^$1	" "$tagged" | grep -oE '\]G[0-9]+' | grep -nx "\]G$2" | sed -n "${3:-1}p" | cut -d: -f1 |
    awk '{print $1 - 1}'
}
# The words in the word colour of the verse that begins on row row (its text from column 13,
# down to the next reference), from a capture with its colours: the colour most letters
# there have is the text's. tmux writes a colour only where it changes, so the colour in
# force runs on from row to row.
marked_words() {
  tmux_ capture-pane -p -e -t e2e | perl -e '
    my ($row, $sgr, @cells) = (shift, "");
    while (my $line = <STDIN>) {
      chomp $line;
      (my $plain = $line) =~ s/\e\[[0-9;]*m//g;
      $past = 1 if $. > $row && $plain =~ /^\S/;
      my $column = 0;
      while ($line =~ /\G(?:\e\[([0-9;]*)m|(.))/gs) {
        if (defined $1) { $sgr = $1; next }
        $column++;
        push @cells, [$2, $sgr] if $. >= $row && $column >= 13 && !$past;
      }
      push @cells, [" ", ""];
    }
    my %count; $count{$_->[1]}++ for grep { $_->[0] =~ /[a-z]/i } @cells;
    my ($text) = sort { $count{$b} <=> $count{$a} } keys %count;
    my $word = "";
    for (@cells) {
      if ($_->[0] =~ /[a-z\x27]/i && $_->[1] ne $text) { $word .= lc $_->[0]; next }
      print "$word\n" if $word ne ""; $word = "";
    }' "$1"
}

cat >"$work/run.sh" <<EOF
cd "$work"
"$binary"
echo "EXIT=\$?"
sleep 60
EOF
tmux_ new-session -d -s e2e -x 80 -y 24 "bash $work/run.sh"
expect_screen "start" 'MAT 1:1 +JOH 21:25'

# --- JOH 21:15: the box, Jesus' question and Peter's answer
keys -l '[JOH 21:15]'; keys Enter
expect_first_verse "JOH 21:15 on the page" 'JOH 21:15'
start_picking "JOH 21:15"
settle
page=$(screen_text)
keys G
expect_screen "the box of JOH 21:15" '═ Greek of JOH 21:15 ═'
expect_screen "Jesus asks with G25, ἀγαπάω" '│ lovest thou +G25 +ἀγαπάω +agapao +to love '
expect_screen "Peter answers with G5368, φιλέω" '│ love +G5368 +φιλέω +phileo '
expect_screen "the box's keys, and its rows of the verse's 27" 'Esc: close ═+ 1-22 of 27 ══'

# Esc: the page as it was.
close_box
same_screen_as "Esc did not leave the page as it was" "$page"

# --- JOH 21:17: Jesus asks with G5368 too
leave_picking
keys -l '[JOH 21:17]'; keys Enter
expect_first_verse "JOH 21:17 on the page" 'JOH 21:17'
keys Down g
expect_screen "the box of JOH 21:17" '═ Greek of JOH 21:17 ═'
expect_screen "in JOH 21:17 Jesus asks with G5368" '│ lovest thou +G5368 +φιλέω +phileo '
close_box
leave_picking

# --- back to JOH 21:15, down to Peter's love, Enter
keys -l '[JOH 21:15]'; keys Enter
expect_first_verse "JOH 21:15 again" 'JOH 21:15'
keys Down G
expect_screen "the box again" '═ Greek of JOH 21:15 ═'
downs=$(run_index "JOH 21:15" 5368)
check "Peter's love is a row of the box" test "${downs:-0}" -gt 0
for ((i = 0; i < downs; i++)); do keys Down; done
settle
keys Enter

first=$(grep -m1 -E '\]G5368\b' "$tagged" | cut -f1)
verses=$(grep -cE '\]G5368\b' "$tagged")
check "G5368 stands in several verses" test "$verses" -gt 10
expect_first_verse "the first verse of G5368 heads the page" "$first"
gone "no box is left on the page" 'Esc: close'
settle
expected=$(grep -m1 -E '\]G5368\b' "$tagged" | grep -oE '\[[^]]*\]G5368\b' | sed 's/^\[//; s/\]G5368$//' |
  tr 'A-Z ' 'a-z\n')
shown=$(marked_words 3)
if [ "$shown" = "$expected" ]; then pass; else
  fail "marks of $first: '$(echo $shown)', the tagged text has '$(echo $expected)'"; show_screen
fi

# Every verse where G5368 stands, page by page with PgDn, and no other. After each PgDn,
# Down begins picking and Esc leaves it: once picking shows, the PgDn before it has been
# taken and its page drawn, however slow the machine, and a page that PgDn left as it was
# is the last.
shown_verses=""
page_text=""
for _ in $(seq 1 20); do
  start_picking "on a page of G5368"
  now=$(sed -n '3,24p' <<<"$(screen_text)")
  leave_picking
  [ "$now" = "$page_text" ] && break
  page_text=$now
  shown_verses+=$(grep -oE '^(MAT|MAR|LUK|JOH) [0-9]+:[0-9]+' <<<"$now")$'\n'
  keys NPage
done
listed=$(grep -oE '^(MAT|MAR|LUK|JOH) [0-9]+:[0-9]+' <<<"$shown_verses" | sort -u)
wanted=$(grep -E '\]G5368\b' "$tagged" | cut -f1 | sort -u)
if [ "$listed" = "$wanted" ]; then pass; else
  fail "the pages of G5368 show other verses than the tagged text: $(diff <(echo "$wanted") <(echo "$listed") | tr '\n' ' ')"
fi

keys M-e
expect_screen "Alt-E ends the program" 'EXIT=2$'

# --- the C locale: the transliteration alone, where a UTF-8 pane showed the Greek letters
tmux_ kill-session -t e2e
tmux_ new-session -d -s e2e -x 80 -y 24 "LANG=C LC_ALL=C bash $work/run.sh"
expect_screen "start in the C locale" 'MAT 1:1 +JOH 21:25'
keys -l '[JOH 21:15]'; keys Enter
expect_first_verse "JOH 21:15 in the C locale" 'JOH 21:15'
keys Down G
expect_screen "the box in the C locale" ' Greek of JOH 21:15 '
expect_screen "G25 by its transliteration" ' lovest thou {20}G25   agapao {12}to love '
expect_screen "G5368 by its transliteration" ' love {27}G5368 phileo {12}to be a friend to '
check "no Greek letters in the C locale" bash -c '! grep -qP "[\x{0370}-\x{03FF}\x{1F00}-\x{1FFF}]" <<<"$1"' _ "$(screen_text)"
close_box
leave_picking
keys M-e
expect_screen "Alt-E ends the program in the C locale" 'EXIT=2$'

echo "strongs box e2e: $passed passed, $failed failed"
[ "$failed" = 0 ]
