#!/usr/bin/env bash
# Batch mode end to end: the program's output for a set of queries against what a plain
# whole-word, case-insensitive match over data/kjv-gospels.txt finds.
# Called as: batch_test.sh <torvel binary> <build dir> <source dir>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
start_batch_test "$@"

# expected_lines MODE WORD [FIRST LAST]: the lines of the text whose words (runs of
# letters and apostrophes, any case) hold WORD (MODE exact) or a word beginning with
# WORD (MODE prefix), among lines FIRST..LAST.
expected_lines() {
  awk -F'\t' -v mode="$1" -v word="$2" -v first="${3:-1}" -v last="${4:-999999}" '
    NR < first || NR > last { next }
    {
      n = split(tolower($2), words, /[^a-z'\'']+/)
      for (i = 1; i <= n; i++) {
        w = words[i]
        if ((mode == "exact" && w == word) ||
            (mode == "prefix" && w != "" && substr(w, 1, length(word)) == word)) { print; next }
      }
    }' "$text"
}
# line_of REFERENCE: the line number of a reference in the text.
line_of() { awk -F'\t' -v ref="$1" '$1 == ref { print NR; exit }' "$text"; }
# last_line_of PREFIX: the last line whose reference begins with PREFIX ("MAT 7:").
last_line_of() { awk -F'\t' -v p="$1" 'index($1, p) == 1 { n = NR } END { print n }' "$text"; }
both() { awk 'NR == FNR { seen[$0] = 1; next } $0 in seen' "$1" "$2"; }

mat5=$(line_of "MAT 5:1")
mat7=$(last_line_of "MAT 7:")

# --- full text and references for single queries, checked against the text file
expected_lines exact love >love.txt
expected_lines exact world >world.txt
expected_lines exact the >the.txt
expected_lines exact "zebedee's" >zebedees.txt
expected_lines prefix lov >lov.txt
expected_lines prefix a >a.txt
expected_lines exact love "$mat5" "$mat7" >love_mat5_7.txt
awk -v f="$mat5" -v l="$mat7" 'NR >= f && NR <= l' "$text" >mat5_7.txt
both love.txt world.txt >love_world.txt
expected_lines prefix light >light.txt
both love_world.txt light.txt >love_world_light.txt

# query line | expected lines
while IFS='|' read -r query expected; do
  "$torvel" -q "$query" >out.txt
  same "full: $query" "$expected" out.txt
  "$torvel" --method=refs -q "$query" >out.txt
  cut -f1 "$expected" >want.txt
  same "refs: $query" want.txt out.txt
  "$torvel" --count -q "$query" >out.txt
  wc -l <"$expected" | tr -d ' ' >want.txt
  same "count: $query" want.txt out.txt
done <<'EOF'
love|love.txt
LOVE|love.txt
the|the.txt
zebedee's|zebedees.txt
lov*|lov.txt
love >notes|love.txt
a*|a.txt
[MAT 5-MAT 7] love|love_mat5_7.txt
[MAT 5-MAT 7]|mat5_7.txt
EOF

# --- narrowing chains: repeated -q print only the last result; standard input prints each
"$torvel" -q love -q '+ world' >out.txt
same "chain love + world" love_world.txt out.txt
"$torvel" --method refs -q love -q '+ world' -q '+ light*' >out.txt
cut -f1 love_world_light.txt >want.txt
same "chain love + world + light*" want.txt out.txt
printf 'love\n+ world\n\n+ light*\r\n' | "$torvel" --count -q - >out.txt
printf '%s\n' "$(wc -l <love.txt)" "$(wc -l <love_world.txt)" "$(wc -l <love_world_light.txt)" |
  tr -d ' ' >want.txt
same "standard input: one count per line, empty line skipped, CR dropped" want.txt out.txt
printf 'love\n+ world\n' | "$torvel" --method refs -q - >out.txt
{ cut -f1 love.txt; echo; cut -f1 love_world.txt; echo; } >want.txt
same "standard input: each result followed by an empty line" want.txt out.txt
"$torvel" --count -q xyzzy -q '+ love' >out.txt
echo 0 >want.txt
same "a chain after a word not found stays empty" want.txt out.txt

# --- brief text: one line per hit, a whole-word stretch of the verse holding the word
"$torvel" --method brief -q love >out.txt
cut -f1 love.txt >want.txt
cut -f1 out.txt >got.txt
same "brief: references" want.txt got.txt
# A window holds at most 67 characters with its marks, starts and ends at word
# boundaries, holds the first search word, and is the whole verse when the verse and its
# marks fit in 66.
paste love.txt out.txt | awk -F'\t' '
  function loves(s,    n, i, words, c) {
    n = split(tolower(s), words, /[^a-z'\'']+/)
    for (i = 1; i <= n; i++) if (words[i] == "love") c++
    return c
  }
  {
    verse = $2; window = $4
    at = index(verse, window)
    ok = at > 0 && length(window) + 2 * loves(window) <= 67 && loves(window) > 0
    ok = ok && (at == 1 || substr(verse, at - 1, 1) == " ")
    ok = ok && (at + length(window) > length(verse) || substr(verse, at + length(window), 1) == " ")
    if (length(verse) + 2 * loves(verse) <= 66) ok = ok && window == verse
    if (!ok) { print "bad window: " $1 ": " window; bad = 1 }
  }
  END { exit bad }' && pass || fail "brief: window is a whole-word part of the verse with the word"

# --- colour
esc=$(printf '\033')
"$torvel" --color=always -q love >out.txt
sed "s/$esc\[01;31m//g; s/$esc\[m//g" out.txt >plain.txt
same "colour always: text without the escapes is the verse" love.txt plain.txt
marked=$(grep -o "$esc\[01;31m[^$esc]*$esc\[m" out.txt | sed "s/$esc\[[0-9;]*m//g" | sort -u | tr 'A-Z' 'a-z' | sort -u)
[ "$marked" = love ] && pass || fail "colour always: marked words are love, got: $marked"
occurrences=$(cut -f2 love.txt | tr -cs "A-Za-z'" '\n' | grep -cix love)
starts=$(grep -o "$esc\[01;31m" out.txt | wc -l)
[ "$occurrences" = "$starts" ] && pass || fail "colour always: $starts marks for $occurrences words"
# Every word of a prefix is marked, past the 99 that the screen marks: each line, its
# marks turned into < >, must be the verse with every word beginning with a enclosed.
"$torvel" --color=always -q 'a*' | sed "s/$esc\[01;31m/</g; s/$esc\[m/>/g" >out.txt
expected_lines prefix a | awk -F'\t' '{
    out = ""; rest = $2
    while (match(rest, /[A-Za-z'\'']+/)) {
      word = substr(rest, RSTART, RLENGTH)
      if (tolower(substr(word, 1, 1)) == "a") word = "<" word ">"
      out = out substr(rest, 1, RSTART - 1) word
      rest = substr(rest, RSTART + RLENGTH)
    }
    print $1 "\t" out rest
  }' >expected.txt
same "colour always: every word of a* is marked, not only the first 99" expected.txt out.txt
[ "$(cut -f2 expected.txt | grep -o '<[^>]*>' | tr 'A-Z' 'a-z' | sort -u | wc -l)" -gt 150 ] && pass ||
  fail "a* holds more than 150 distinct words"
GREP_COLORS='ms=01;32' "$torvel" --color=always -q love | grep -q "$esc\[01;32mlove$esc\[m" &&
  pass || fail "GREP_COLORS ms= sets the mark colour"
NO_COLOR=1 "$torvel" --color=always -q love | grep -q "$esc" && pass ||
  fail "--color=always wins over NO_COLOR"
for run in "--color=never" "--color=auto" "--color" ""; do
  "$torvel" $run -q love >out.txt
  same "no colour with '$run' into a file" love.txt out.txt
done
if command -v script >/dev/null; then
  # On a terminal auto colours, unless NO_COLOR is set.
  script -qec "'$torvel' -q wept" /dev/null </dev/null | grep -q "$esc\[01;31mwept$esc\[m" && pass ||
    fail "colour auto on a terminal"
  NO_COLOR=1 script -qec "'$torvel' -q wept" /dev/null </dev/null | grep -q "$esc" && fail "NO_COLOR on a terminal" ||
    pass
fi

# --- phrases, - and /
# phrase_lines WORD...: the lines whose words hold the words given one after another;
# the punctuation between them is no word, so it does not break the phrase.
phrase_lines() {
  awk -F'\t' -v phrase="$*" '
    BEGIN { m = split(phrase, want, " ") }
    {
      n = split(tolower($2), found, /[^a-z'\'']+/)
      k = 0
      for (i = 1; i <= n; i++) if (found[i] != "") words[++k] = found[i]
      for (s = 1; s + m - 1 <= k; s++) {
        ok = 1
        for (j = 1; j <= m && ok; j++) ok = words[s + j - 1] == want[j]
        if (ok) { print; next }
      }
    }' "$text"
}
# in_text_order FILE...: the lines of the text that stand in any of the files
in_text_order() { cat "$@" | awk 'NR == FNR { seen[$0] = 1; next } $0 in seen' - "$text"; }
phrase_lines kingdom of heaven >kingdom.txt
"$torvel" -q '"kingdom of heaven"' >out.txt
same "phrase" kingdom.txt out.txt
phrase_lines neighbour and hate >neighbour.txt
"$torvel" -q '"neighbour and hate"' >out.txt
same "phrase across a comma" neighbour.txt out.txt
grep -vxFf world.txt love.txt >love_not_world.txt
"$torvel" -q love -q '- world' >out.txt
same "chain love - world" love_not_world.txt out.txt
expected_lines exact hate >hate.txt
in_text_order love.txt hate.txt >love_or_hate.txt
printf 'love\n/ hate\n' | "$torvel" -q - | sed '/^$/d' >out.txt
in_text_order love.txt >want.txt
cat love_or_hate.txt >>want.txt
same "standard input: love, then / hate" want.txt out.txt
# Only the phrase is marked: MAT 5:19 holds it twice, and another of that stays plain.
m="$esc[01;31m"
e="$esc[m"
grep '^MAT 5:19	' "$text" | sed "s/kingdom of heaven/${m}kingdom$e ${m}of$e ${m}heaven$e/g" >want.txt
"$torvel" --color=always -q '"kingdom of heaven"' | grep '^MAT 5:19	' >out.txt
same "colour always: the words of each occurrence of a phrase" want.txt out.txt
grep -q "one of these" want.txt && pass || fail "MAT 5:19 holds an of outside the phrase"

# --- TORVEL.CFG is not read: a range of one verse in it changes nothing
printf '\007\000\001\000\000\000\016\000\017\000\002\000\001\000\001\000\000' >TORVEL.CFG
"$torvel" --count -q love >out.txt
wc -l <love.txt | tr -d ' ' >want.txt
same "TORVEL.CFG is not read" want.txt out.txt
rm TORVEL.CFG

# --- exit statuses and messages
"$torvel" -q love >/dev/null
status_is "hits" 0 $?
"$torvel" --count -q love >/dev/null
status_is "count of hits" 0 $?
"$torvel" -q xyzzy >out.txt
status_is "no hit" 1 $?
[ -s out.txt ] && fail "no hit prints nothing" || pass
"$torvel" --count -q xyzzy >out.txt
status_is "count of no hit" 1 $?
echo 0 >want.txt
same "count of no hit prints 0" want.txt out.txt
"$torvel" -q '[JOH 1-MAT 1] love' >/dev/null
status_is "empty range" 1 $?
printf '' | "$torvel" -q - >/dev/null
status_is "empty standard input" 1 $?

long=$(printf 'a%.0s' $(seq 55))
# arguments | what the message must mention
while IFS='|' read -r arguments mention; do
  eval "set -- $arguments"
  "$torvel" "$@" >out.txt 2>err.txt
  status_is "usage error: $arguments" 2 $?
  [ -s out.txt ] && fail "usage error prints nothing on stdout: $arguments" || pass
  [ "$(wc -l <err.txt)" = 1 ] && grep -q -- "$mention" err.txt && pass ||
    fail "one-line message naming '$mention' for: $arguments: $(cat err.txt)"
done <<EOF
--bogus|--bogus
--count|no query
-q|-q
--method|--method
--method=long -q love|long
--color=sometimes -q love|sometimes
-q love stray|stray
-q 'love>notes'|batch mode
-q 'love* >notes'|batch mode
-q '"love one another" >notes'|batch mode
-q '$long'|54
-q "\$(printf 'lo\\tve')"|control
EOF
[ -e notes ] && fail "'>' wrote a file" || pass
{ echo love; echo "$long"; } | "$torvel" --count -q - >out.txt 2>err.txt
status_is "too long a line on standard input" 2 $?
grep -q "line 2" err.txt && pass || fail "message names the line: $(cat err.txt)"
# --- standard input of -q -: judged as it comes, read errors told as such
# An endless line (or /dev/zero) is refused at its 55th character, not read to its end: the
# writer here is still going when the answer must have come.
timeout 5 "$torvel" --count -q - </dev/zero >out.txt 2>err.txt
status_is "/dev/zero as standard input" 2 $?
grep -q "line 1 of standard input is longer than 54" err.txt && pass || fail "/dev/zero: $(cat err.txt)"
{ printf '%055d' 0; sleep 10; } | timeout 5 "$torvel" --count -q - >out.txt 2>err.txt
status_is "a line that does not end, refused at its 55th character" 2 $?
# A NUL is a control character like any other, not the end of the line.
printf 'love\0world\n' | "$torvel" --count -q - >out.txt 2>err.txt
status_is "a NUL in a line of standard input" 2 $?
grep -q "control character" err.txt && pass || fail "NUL: $(cat err.txt)"
[ -s out.txt ] && fail "NUL: a count was printed: $(cat out.txt)" || pass
# 54 characters and a DOS line end are a line the query line takes; 55 are not.
printf 'love%50s\r\n' '' | "$torvel" --count -q - >out.txt 2>err.txt
status_is "54 characters and CR LF" 0 $?
wc -l <love.txt | tr -d ' ' >want.txt
same "54 characters and CR LF: love" want.txt out.txt
printf 'love%51s\r\n' '' | "$torvel" --count -q - >/dev/null 2>err.txt
status_is "55 characters and CR LF" 2 $?
# standard input | what the message says
while IFS='|' read -r redirect mention; do
  eval "\"\$torvel\" --count -q - $redirect" >out.txt 2>err.txt
  status_is "standard input $redirect" 2 $?
  grep -q "cannot read standard input: $mention" err.txt && pass ||
    fail "standard input $redirect: a read error naming '$mention': $(cat err.txt)"
done <<CASES
<&-|Bad file descriptor
</|Is a directory
CASES
# Standard input left non-blocking by another program on the same pipe or terminal: the
# lines are waited for, not taken for a read error.
{ sleep 0.3; echo love; sleep 0.3; echo bread; } | python3 -c '
import fcntl, os, sys
fcntl.fcntl(0, fcntl.F_SETFL, fcntl.fcntl(0, fcntl.F_GETFL) | os.O_NONBLOCK)
os.execv(sys.argv[1], sys.argv[1:])' "$torvel" --count -q - >out.txt 2>err.txt
status_is "non-blocking standard input" 0 $?
printf "%s\n" "$(wc -l <love.txt)" "$(expected_lines exact bread | wc -l)" | tr -d " " >want.txt
same "non-blocking standard input: both lines answered" want.txt out.txt
# A refused argument of any length is quoted to its first 60 characters.
huge=$(head -c 100000 /dev/zero | tr '\0' a)
"$torvel" -q "$huge" >out.txt 2>err.txt
status_is "a 100 KB -q argument" 2 $?
[ "$(wc -l <err.txt)" = 1 ] && [ "$(wc -c <err.txt)" -lt 160 ] && grep -q "54 characters: a\{60\}\.\.\. " err.txt &&
  pass || fail "a 100 KB argument is quoted to 60 characters: $(head -c 200 err.txt)"
# What a message quotes reaches the user's terminal: no control byte of it gets there (an
# escape sequence would act on the terminal, a NUL would hide the rest), no quote runs
# past 60 characters and none ends inside a UTF-8 character.
c1_free() {   # <file>: no C1 control character in it, as UTF-8 or as a bare byte
  python3 -c '
import re, sys
text = open(sys.argv[1], "rb").read().decode("utf-8", "surrogateescape")
sys.exit(1 if re.search("[\x80-\x9f\udc80-\udc9f]", text) else 0)' "$1"
}
accents=$(printf 'é%.0s' $(seq 1 70))
accents_60=$(printf 'é%.0s' $(seq 1 60))
# how it is run # what the message must hold
while IFS='#' read -r run mention; do
  eval "$run" >out.txt 2>err.txt
  status_is "refused: $run" 2 $?
  tr -d '\n' <err.txt | LC_ALL=C grep -q '[[:cntrl:]]' && fail "control bytes reach the terminal: $run: $(od -c err.txt | head -3)" || pass
  # C1 controls too: U+0080..U+009F in UTF-8, and the bare bytes 0x80..0x9F outside it.
  c1_free err.txt && pass || fail "C1 controls reach the terminal: $run: $(od -c err.txt | head -3)"
  [ "$(wc -l <err.txt)" = 1 ] && [ "$(wc -c <err.txt)" -lt 200 ] && grep -qF -- "$mention" err.txt && pass ||
    fail "a one-line message with '$mention' for: $run: $(head -c 200 err.txt | od -c | head -5)"
  iconv -f UTF-8 -t UTF-8 err.txt >/dev/null 2>&1 && pass || fail "a message cut inside a character: $run"
done <<'CASES'
"$torvel" -q "$(printf 'lo\033]2;x\007ve')"#lo?]2;x?ve
printf 'lo\033[2Jve\n' | "$torvel" -q -#lo?[2Jve
printf 'love\0world\n' | "$torvel" --count -q -#love?world
printf 'lo\177ve\n' | "$torvel" -q -#lo?ve
"$torvel" -q "$accents"#ééé...
"$torvel" -r "$huge"#'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...'
"$torvel" -r "$(printf 'John\033 3:16')"#'John? 3:16'
"$torvel" -r "$(printf '\302\2332J')"#'?2J'
"$torvel" -q "$(printf '\2332J')"#?2J
printf 'lo\302\205ve\n' | "$torvel" -q -#lo?ve
printf 'lo\237ve\n' | "$torvel" -q -#lo?ve
"$torvel" -r "$(printf 'Jo\303\251\2003:16')"#'Joé?3:16'
"$torvel" --method "$(printf '\302\233full')"#?full
CASES
"$torvel" -q "$accents" 2>err.txt
grep -qF -- ": ${accents_60}... " err.txt && pass || fail "70 accented letters are quoted to 60: $(cat err.txt)"
# Bytes that are no UTF-8 at all are still quoted to a bounded length.
"$torvel" -q "$(head -c 100000 /dev/zero | tr '\0' '\200')" 2>err.txt
[ "$(wc -l <err.txt)" = 1 ] && [ "$(wc -c <err.txt)" -lt 400 ] && pass ||
  fail "100 KB of stray UTF-8 continuation bytes: a message of $(wc -c <err.txt) bytes"
# --help and --version check their write as the query output does: closed standard output.
for run in "--help" "--version" "-q love"; do
  "$torvel" $run >&- 2>err.txt
  status_is "closed standard output ($run)" 2 $?
done

if [ -w /dev/full ]; then
  # Output of every size and kind, from one line to many buffers full.
  set -f
  for run in "-q love" "-q [MAT-JOH]" "--color=always -q a*" "--method=brief -q a*" "--count -q love" \
    "--help" "--version"; do
    "$torvel" $run >/dev/full 2>err.txt
    status_is "a failed write ($run)" 2 $?
    grep -q "standard output" err.txt && pass || fail "failed write message ($run): $(cat err.txt)"
  done
  set +f
fi
# The text goes out in large writes, not a call per verse or per character.
if command -v strace >/dev/null && strace -f -o /dev/null true 2>/dev/null; then
  strace -e trace=write -o trace.txt "$torvel" -q '[MAT-JOH]' >out.txt
  writes=$(grep -c '^write(1,' trace.txt)
  bytes=$(wc -c <out.txt)
  [ "$writes" -le $((bytes / 32768 + 2)) ] && pass || fail "$writes writes for $bytes bytes"
  same "all verses: the output is the verse text" "$text" out.txt
fi
mkdir empty
(cd empty && TORVEL_DATA_DIR= "$torvel" -q love >../out.txt 2>../err.txt)
status_is "missing data files" 2 $?
grep -q "Data files missing" err.txt && pass || fail "missing data message: $(cat err.txt)"

# --- damaged data files: a damaged copy in the current folder is skipped with a warning
# and the data folder's copy answers; with no good copy the run fails naming the file.
mkdir damaged
wc -l <love.txt | tr -d ' ' >want.txt
# name | how the copy in the current folder is damaged
while IFS='|' read -r name damage; do
  rm -f damaged/gospels.dat damaged/gospels.ndx
  case $damage in
    empty) : >"damaged/$name" ;;
    cut) head -c -1 "$build_dir/$name" >"damaged/$name" ;;
    longer) { cat "$build_dir/$name"; printf x; } >"damaged/$name" ;;
    byte) cp "$build_dir/$name" "damaged/$name"
          printf '\377' | dd of="damaged/$name" bs=1 seek=1000 conv=notrunc status=none ;;
    random) head -c "$(stat -c %s "$build_dir/$name")" /dev/urandom >"damaged/$name" ;;
  esac
  (cd damaged && TORVEL_DATA_DIR=$build_dir "$torvel" --count -q love >../out.txt 2>../err.txt)
  status_is "damaged $name ($damage) in the current folder" 0 $?
  same "damaged $name ($damage): the data folder's copy answers" want.txt out.txt
  [ "$(wc -l <err.txt)" = 1 ] && grep -q "warning: .*damaged.*$name" err.txt && pass ||
    fail "one warning for the damaged $name ($damage): $(cat err.txt)"
  (cd damaged && TORVEL_DATA_DIR= "$torvel" -q love >../out.txt 2>../err.txt)
  status_is "damaged $name ($damage), no other copy" 2 $?
  [ -s out.txt ] && fail "damaged $name ($damage): verses printed" || pass
  grep -q "Data files damaged.*$name" err.txt && pass ||
    fail "damaged $name ($damage): the message names the file: $(cat err.txt)"
done <<CASES
gospels.dat|empty
gospels.dat|cut
gospels.dat|byte
gospels.dat|random
gospels.ndx|longer
gospels.ndx|byte
CASES
# A FIFO or a folder of that name is no data file: the look-up goes on past it at once.
rm -f damaged/gospels.dat damaged/gospels.ndx
mkfifo damaged/gospels.dat
mkdir damaged/gospels.ndx
(cd damaged && TORVEL_DATA_DIR=$build_dir timeout 5 "$torvel" --count -q love >../out.txt 2>../err.txt)
status_is "a FIFO gospels.dat and a folder gospels.ndx" 0 $?
same "a FIFO and a folder are passed over" want.txt out.txt
rm -rf damaged

"$torvel" --help >out.txt
status_is "--help" 0 $?
grep -q -- "--method" out.txt && pass || fail "--help describes the options"
[ "$("$torvel" --version)" = "torvel 1.0.0" ] && pass || fail "--version"

echo "batch: $passed passed, $failed failed"
[ "$failed" = 0 ]
