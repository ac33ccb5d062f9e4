#!/usr/bin/env bash
# Red letters in a real terminal of 80 x 24, run by tmux: J: [JOH 14] love shows only the
# verses where Jesus says love, with those words marked; Alt-J (Esc then j) turns red
# letters on: his words of JOH 14 come in a colour of their own, the supplied
# words in italics where the terminal has them (tmux-256color), dim where it has dim but no
# italics (screen), and in the other intensity of the text colour where it has neither
# (ansi); Alt-J again turns them off. Alt-W shows the same verses in the WEB, his words in
# red where its own file has them, and Alt-W again the KJV's. What is expected comes from
# data/kjv-speech.txt and data/web-speech.txt.
# Usage: bash red_letters_e2e_test.sh <torvel binary> <build dir> <source dir>
set -u

binary=$1
source_dir=$3
speech=$source_dir/data/kjv-speech.txt
web_speech=$source_dir/data/web-speech.txt
if ! command -v tmux >/dev/null; then
  echo "FAIL: tmux is not installed"
  exit 1
fi

work=$(mktemp -d /tmp/torvel-red-letters-e2e-XXXXXX)
socket="torvel-red-letters-e2e-$$"
source "$(dirname "${BASH_SOURCE[0]}")/../tmux_pane.sh"
own_tmux_server
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

screen_text() { tmux_ capture-pane -p -t e2e 2>/dev/null; }
show_screen() { echo "--- screen:"; screen_text | sed 's/^/| /'; }
keys() { tmux_ send-keys -t e2e "$@"; }
escape() { keys Escape; sleep 0.4; }
# Alt-J as a terminal sends it: ESC and j at once.
alt_j() { keys M-j; sleep 0.3; settle; }
expect_screen() {
  if wait_for "$2"; then pass; else fail "$1: /$2/ not shown"; show_screen; fi
}

# The looks of the letters of a verse's text on row row (from column 13 down to the next
# reference), a word a line: "word<TAB>look", the look the SGR state in force at its first
# letter as tmux sends it (fg colour, bold, dim, italic).
word_looks() {
  tmux_ capture-pane -p -e -t e2e | perl -e '
    my $row = shift;
    my %s = (fg => "", bold => 0, dim => 0, italic => 0);
    my ($word, $look, $past) = ("", "", 0);
    while (my $line = <STDIN>) {
      chomp $line;
      (my $plain = $line) =~ s/\e\[[0-9;]*m//g;
      $past = 1 if $. > $row && $plain =~ /^\S/;
      my $column = 0;
      while ($line =~ /\G(?:\e\[([0-9;]*)m|(.))/gs) {
        if (defined $1) {
          my @p = split /;/, ($1 eq "" ? "0" : $1);
          while (@p) {
            my $c = shift @p;
            if ($c == 0) { %s = (fg => "", bold => 0, dim => 0, italic => 0) }
            elsif ($c == 1) { $s{bold} = 1 } elsif ($c == 2) { $s{dim} = 1 } elsif ($c == 3) { $s{italic} = 1 }
            elsif ($c == 22) { $s{bold} = 0; $s{dim} = 0 } elsif ($c == 23) { $s{italic} = 0 }
            elsif ($c == 38) { my $m = shift @p; $s{fg} = $m == 5 ? "5;" . shift(@p) : join(";", splice(@p, 0, 3)) }
            elsif ($c == 39) { $s{fg} = "" } elsif (($c >= 30 && $c <= 37) || ($c >= 90 && $c <= 97)) { $s{fg} = $c }
          }
          next;
        }
        $column++;
        next unless $. >= $row && $column >= 13 && !$past;
        my $ch = $2;
        if ($ch =~ /[A-Za-z\x27]/) {
          $look = "fg=$s{fg} bold=$s{bold} dim=$s{dim} italic=$s{italic}" if $word eq "";
          $word .= $ch;
        } elsif ($word ne "") { print "$word\t$look\n"; $word = "" }
      }
      if ($word ne "") { print "$word\t$look\n"; $word = "" }
    }' "$1"
}
# The words of a verse of a speech file (the KJV's unless given) as word<TAB>kind: J his,
# - not his, and S before either for a supplied word.
data_words() {
  grep -m1 "^$1	" "${2:-$speech}" | cut -f2 | perl -ne '
    my ($j, $s) = (0, 0);
    for my $piece (split /([][{}])/) {
      if ($piece eq "{" || $piece eq "}") { $j = $piece eq "{"; next }
      if ($piece eq "[" || $piece eq "]") { $s = $piece eq "["; next }
      print "$_\t" . ($s ? "S" : "") . ($j ? "J" : "-") . "\n" for $piece =~ /[A-Za-z\x27]+/g;
    }'
}
# Whether the looks of the verse on row row part its words as the data file does: one look
# for the words not his, another for his, and each supplied word told from the words of
# its kind by the terminal's italics or dim (supplied_test, a pattern its look must match),
# or, given "other", by a look of its own. A word marked by the query (marked) is left out;
# file: the speech file, the KJV's unless given.
looks_follow_data() {
  local row=$1 reference=$2 supplied_test=$3 marked=${4:-} file=${5:-$speech}
  paste <(data_words "$reference" "$file") <(word_looks "$row") | perl -F'\t' -lane '
    BEGIN { ($test, $marked) = @ARGV; @ARGV = (); $ok = 1 }
    ($word, $kind, $shown, $look) = @F;
    $ok = 0, print STDERR "$word shown as $shown" if lc $word ne lc $shown;
    next if lc $word eq $marked;
    if ($kind =~ /^S(.)/) {
      push @supplied, [$word, $1, $look];
      $ok = 0, print STDERR "$word: $look" if $test ne "other" && $look !~ /$test/;
      next;
    }
    $looks{$kind}{$look} = 1;
    END {
      my @plain = keys %{$looks{"-"} // {}};
      my @his = keys %{$looks{"J"} // {}};
      $ok = 0, print STDERR "looks: @plain / @his" if @plain > 1 || @his > 1 || (@plain && @his && $plain[0] eq $his[0]);
      for (@supplied) {
        my ($word, $kind, $look) = @$_;
        my ($base) = keys %{$looks{$kind} // {}};
        $ok = 0, print STDERR "$word: $look, as its kind" if $test eq "other" && defined $base && $look eq $base;
      }
      exit($ok ? 0 : 1);
    }' "$supplied_test" "$marked"
}

for term in tmux-256color screen ansi; do
  case $term in
    tmux-256color) supplied='italic=1' ;;
    screen) supplied='dim=1' ;;
    ansi) supplied=other ;;   # the other intensity: eight colours show the bright ones bold
  esac
  tmux_ kill-session -t e2e 2>/dev/null
  cat >"$work/run.sh" <<EOF
cd "$work"
TERM=$term "$binary"
echo "EXIT=\$?"
sleep 60
EOF
  tmux_ new-session -d -s e2e -x 80 -y 24 "bash $work/run.sh"
  expect_screen "$term: start" 'MAT 1:1 +JOH 21:25'

  keys -l '[MAT 1:6-MAT 1:6]'; keys Enter
  expect_screen "$term: MAT 1:6" '^MAT 1:6 '
  settle
  before=$(tmux_ capture-pane -p -e -t e2e)
  alt_j
  if looks_follow_data 3 "MAT 1:6" "$supplied"; then pass; else fail "$term: MAT 1:6's supplied words"; fi
  alt_j
  if [ "$(tmux_ capture-pane -p -e -t e2e)" = "$before" ]; then pass; else fail "$term: Alt-J again: not the screen before"; fi

  # J: and his words in JOH 14, red letters on again.
  escape
  keys -l 'J: [JOH 14-JOH 14] love'; keys Enter
  expect_screen "$term: J: love in JOH 14" '^JOH 14:15 '
  want=$(grep -E '^JOH 14:' "$speech" | grep -iE '\{[^}]*\blove\b' | cut -f1 | tr '\n' ' ')
  shown=$(screen_text | grep -oE '^JOH 14:[0-9]+' | tr '\n' ' ')
  if [ "$shown" = "$want" ]; then pass; else fail "$term: J: love in JOH 14 shows $shown, not $want"; fi
  alt_j
  if looks_follow_data 3 "JOH 14:15" "$supplied" love; then pass; else fail "$term: JOH 14:15 in red letters"; show_screen; fi
  escape
  keys -l '[JOH 14:1-JOH 14:31]'; keys Enter
  expect_screen "$term: JOH 14" '^JOH 14:1 '
  settle
  row=$(screen_text | grep -n '^JOH 14:2 ' | cut -d: -f1)
  if looks_follow_data "$row" "JOH 14:2" "$supplied"; then pass; else fail "$term: JOH 14:2's words"; show_screen; fi

  # The WEB: the same chain found in its text, red letters still on, his words its own.
  keys M-w
  expect_screen "$term: the WEB" '[0-9] +WEB *$'
  settle
  row=$(screen_text | grep -n '^JOH 14:2 ' | cut -d: -f1)
  if [ -n "$row" ] && looks_follow_data "$row" "JOH 14:2" "$supplied" "" "$web_speech"; then pass
  else fail "$term: the WEB's JOH 14:2"; show_screen; fi
  escape
  # Quoted by another, mid-verse, in single quotation marks: red from 'Go to wash.'
  keys -l '[JOH 9:11-JOH 9:11]'; keys Enter
  expect_screen "$term: the WEB's JOH 9:11" '^JOH 9:11 +He answered'
  settle
  if looks_follow_data 3 "JOH 9:11" "$supplied" "" "$web_speech"; then pass; else fail "$term: the WEB's JOH 9:11"; show_screen; fi
  keys M-w
  expect_screen "$term: back to the KJV" '^JOH 9:11 +He answered and said'
  settle
  if looks_follow_data 3 "JOH 9:11" "$supplied"; then pass; else fail "$term: the KJV's JOH 9:11 again"; show_screen; fi
  escape
  keys F10
  expect_screen "$term: the program ends" 'EXIT=[0-9]'
done

echo "red_letters_e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
