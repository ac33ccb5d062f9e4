#!/usr/bin/env bash
# The batch command line as GNU tools read theirs: each form of an option (joined short
# values, clusters, abbreviations of long options, --opt value and --opt=value, --) prints
# what the form documented before it prints, with the same status; and what cannot be read
# is refused with status 2 and one line in glibc's words that names the fault.
# Called as: command_line_test.sh <torvel binary> <build dir> <source dir>
set -u
torvel=$(realpath "$1")
text=$(realpath "$3/data/kjv-gospels.txt")
checks=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../checks.sh")
unset NO_COLOR GREP_COLORS GREP_COLOR TORVEL_DATA_DIR TORVEL_PAGER PAGER

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

source "$checks"

# verses_with WORD: the lines of the text with the word (runs of letters and apostrophes,
# any case).
verses_with() {
  awk -F'\t' -v word="$1" '{ n = split(tolower($2), w, /[^a-z'\'']+/)
    for (i = 1; i <= n; i++) if (w[i] == word) { print; next } }' "$text"
}
verses_with love | wc -l | tr -d ' ' >love.count
verses_with wept | cut -f1 >wept.refs
check "the text has verses with love and wept" test -s wept.refs -a "$(cat love.count)" -gt 0

run() {   # <file> <argument>...: stdout to <file>, stderr to <file>.err, status to <file>.status
  local file=$1
  shift
  "$torvel" "$@" >"$file" 2>"$file.err"
  echo $? >"$file.status"
}

# --- forms that print what a documented form prints
# new form | the documented form it stands for (each split as the shell splits them)
while IFS='|' read -r new documented; do
  eval "set -- $new"
  run new.out "$@"
  eval "set -- $documented"
  run old.out "$@"
  if cmp -s new.out old.out && cmp -s new.out.status old.out.status && [ -s new.out ] &&
    [ ! -s new.out.err ]; then
    pass
  else
    fail "'$new' should print what '$documented' prints (status $(cat new.out.status), $(cat old.out.status)): $(head -c 200 new.out.err)"
  fi
done <<'EOF'
-c -q love|--count -q love
-cqlove|--count -q love
-c -qlove|--count --query=love
-qlove -c|--count --query love
--cou -q love|--count -q love
--que love --count|--count -q love
--q=love -c|--count -q love
-c -q love --|--count -q love
--meth=refs -q wept|--method=refs -q wept
--m refs -q wept|--method=refs -q wept
--method refs -q wept|--method=refs -q wept
--form=json -q wept|--format=json -q wept
--format json -q wept|--format=json -q wept
-C2 -q wept --method=refs|-C 2 -q wept --method=refs
-A1 -B0 -q wept|-A 1 -B 0 -q wept
--col=always -q wept|--color=always -q wept
--colour=always -q wept|--color=always -q wept
--colo -q wept|--color -q wept
-rJohn3:16|-r 'John 3:16'
--re='John 3:16' -c|--ref 'John 3:16' --count
--ref 'Mark 1:1' -r 'Mark 1:2'|-r 'Mark 1:1' --ref='Mark 1:2'
--wo lov|--words lov
--sta -q wept|--stats -q wept
--str G25|--strongs G25
--strongs=love --form json|--strongs love --format=json
--wi 60 --meth kwic -q wept|--width=60 --method=kwic -q wept
--words=lov --form json|--words lov --format=json
-q '- world' -q love -c|--count -q '- world' -q love
--he|--help
-h|--help
--vers|--version
EOF

# The figures themselves, from the text.
run out.txt -c -qlove
check "-c -qlove counts the verses with love ($(cat love.count))" cmp -s out.txt love.count
run out.txt --meth=refs -q wept
check "--meth=refs -q wept lists the verses with wept" cmp -s out.txt wept.refs
run out.txt -cqzzzz
status_is "-cqzzzz: nothing found" 1 "$(cat out.txt.status)"
check "-cqzzzz prints 0" test "$(cat out.txt)" = 0
# The first of -h and a fault decides, as each is read in turn.
run out.txt -h --bogus
status_is "-h before a fault" 0 "$(cat out.txt.status)"
run out.txt --bogus -h
status_is "a fault before -h" 2 "$(cat out.txt.status)"

# --- what cannot be read: status 2, nothing on standard output, one line on standard error
# that holds the text given and ends by pointing at --help
# arguments | what the message says
while IFS='|' read -r arguments message; do
  eval "set -- $arguments"
  run out.txt "$@"
  status_is "refused: $arguments" 2 "$(cat out.txt.status)"
  if [ ! -s out.txt ] && [ "$(wc -l <out.txt.err)" = 1 ] &&
    [ "$(cat out.txt.err)" = "torvel: $message (see torvel --help)" ]; then
    pass
  else
    fail "refused: $arguments: got '$(cat out.txt.err)', want 'torvel: $message (see torvel --help)'"
  fi
done <<'EOF'
--co -q love|option '--co' is ambiguous; possibilities: '--count' '--color' '--colour'
--c=x -q love|option '--c=x' is ambiguous; possibilities: '--count' '--color' '--colour'
--bogus|unrecognized option '--bogus'
--bogus=1 -q love|unrecognized option '--bogus=1'
-x -q love|invalid option -- 'x'
-cx -q love|invalid option -- 'x'
-q|option '-q' requires an argument
-c -q|option '-q' requires an argument
-q love -A|option '-A' requires an argument
--query|option '--query' requires an argument
--que|option '--query' requires an argument
--method|option '--method' requires an argument
--count=1 -q love|option '--count' doesn't allow an argument
--cou=1 -q love|option '--count' doesn't allow an argument
--help=x|option '--help' doesn't allow an argument
-q love stray|unexpected argument: stray
-q love -- stray|unexpected argument: stray
-q love -- -c|unexpected argument: -c
--meth=long -q love|unknown method (full, brief, refs or kwic): long
--stats=ch -q wept|unknown --stats rows (book, chapter or word): ch
--w lov|option '--w' is ambiguous; possibilities: '--width' '--words'
--st -q love|option '--st' is ambiguous; possibilities: '--stats' '--strongs'
--wi=39 --meth=kwic -q love|line width is not a number from 40 to 1000: 39
-Ax -q love|not a number of verses: x
--col=sometimes -q love|unknown colour choice (auto, always or never): sometimes
-c|no query line given; use -q LINE, -q -, -r REF or --words PREFIX
--stats word -q love|--stats takes its value only after '=': --stats=word
-q love --stats chapter|--stats takes its value only after '=': --stats=chapter
--color always -q love|--color takes its value only after '=': --color=always
--colo never -q love|--colo takes its value only after '=': --colo=never
--colour=never --stats book -q love|--stats takes its value only after '=': --stats=book
--strongs 'G25**'|not a Strong's number, a word or a prefix (G25, G25*, love or lov*): G25**
--strongs 'G*5'|not a Strong's number, a word or a prefix (G25, G25*, love or lov*): G*5
--strongs G25x|not a Strong's number, a word or a prefix (G25, G25*, love or lov*): G25x
--strongs 'l*ve'|not a Strong's number, a word or a prefix (G25, G25*, love or lov*): l*ve
--strongs 'love world'|not a Strong's number, a word or a prefix (G25, G25*, love or lov*): love world
--strongs '"love"'|not a Strong's number, a word or a prefix (G25, G25*, love or lov*): "love"
--strongs G25 --strongs 'G2*5*'|not a Strong's number, a word or a prefix (G25, G25*, love or lov*): G2*5*
EOF
# --help says which options take their value only after '='.
run out.txt --help
for form in "--stats=word" "--color=always" "only after '='"; do
  check "--help shows $form" grep -qF -- "$form" out.txt
done

# --- options that may be given more than once answer each in turn, in the order given
# the options repeated | the first alone | the second alone
while IFS='|' read -r both first second; do
  eval "set -- $both"
  run both.out "$@"
  eval "set -- $first"
  run first.out "$@"
  eval "set -- $second"
  run second.out "$@"
  cat first.out second.out >want.out
  if cmp -s both.out want.out && [ -s first.out ] && [ -s second.out ] && [ "$(cat both.out.status)" = 0 ]; then
    pass
  else
    fail "'$both' should print what '$first' and then '$second' print (status $(cat both.out.status)): $(head -c 200 both.out.err)"
  fi
done <<'EOF'
--words lov --words bread|--words lov|--words bread
--words=bread --wo lov|--words bread|--words lov
--words lov --count --words G25|--count --words lov|--count --words G25
--strongs G26 --strongs G25|--strongs G26|--strongs G25
--strongs=G25 --str love|--strongs G25|--strongs love
--format=json --strongs G26 --strongs G25|--format=json --strongs G26|--format=json --strongs G25
--format=json --words lov --words bread|--format=json --words lov|--format=json --words bread
EOF

echo "command_line: $passed passed, $failed failed"
[ "$failed" = 0 ]
