#!/usr/bin/env bash
# Query lines as scripts send them: "-q -" driven as a coprocess, the order of answers and
# messages, long chains of phrases and their marks, and where a line is too long.
# Called as: batch_lines_test.sh <torvel binary> <build dir> <source dir>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
start_batch_test "$@"

# count_of WORD: the number of verses of the text holding WORD (any case).
count_of() {
  awk -F'\t' -v word="$1" '{
      n = split(tolower($2), words, /[^a-z'\'']+/)
      for (i = 1; i <= n; i++) if (words[i] == word) { c++; next }
    } END { print c + 0 }' "$text"
}
# count_of_prefix PREFIX: the number of verses holding a word that begins with PREFIX.
count_of_prefix() {
  awk -F'\t' -v prefix="$1" '{
      n = split(tolower($2), words, /[^a-z'\'']+/)
      for (i = 1; i <= n; i++) if (index(words[i], prefix) == 1) { c++; next }
    } END { print c + 0 }' "$text"
}
# count_of_both WORD WORD: the number of verses holding both.
count_of_both() {
  awk -F'\t' -v a="$1" -v b="$2" '{
      n = split(tolower($2), words, /[^a-z'\'']+/); x = 0; y = 0
      for (i = 1; i <= n; i++) { if (words[i] == a) x = 1; if (words[i] == b) y = 1 }
      if (x && y) c++
    } END { print c + 0 }' "$text"
}
love=$(count_of love)
bread=$(count_of bread)
wept=$(count_of wept)

# --- a coprocess: each line is answered before the next one is sent
# The script sends a line, then waits at most 2 s for its whole answer before it sends the
# next; a program that holds its answers until the input ends never gives one.
cat >coprocess.py <<'EOF'
import os, select, subprocess, sys, time

torvel, mode = sys.argv[1], sys.argv[2]
steps = [line.split("=", 1) for line in sys.argv[3:]]   # line=expected answer
args = [torvel, "--count", "-q", "-"] if mode == "count" else [torvel, "--method=refs", "-q", "-"]
child = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE)

def read_until(stream, done, seconds=2.0):
    got = b""
    deadline = time.monotonic() + seconds
    while not done(got):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            return got, False
        chunk = os.read(stream.fileno(), 65536)
        if not chunk:
            return got, False
        got += chunk
    return got, True

bad = 0
for line, expected in steps:
    child.stdin.write(line.encode() + b"\n")
    child.stdin.flush()
    if mode == "count":
        answer, whole = read_until(child.stdout, lambda b: b.endswith(b"\n"))
        answer = answer.decode().strip()
    else:   # references, then the empty line that ends each answer
        answer, whole = read_until(child.stdout, lambda b: b.endswith(b"\n\n") or b == b"\n")
        answer = str(len(answer.decode().split("\n")) - 2)
    if not whole or answer != expected:
        print(f"line {line!r}: answer {answer!r} (whole: {whole}), expected {expected!r}")
        bad = 1
child.stdin.write(b"lo\tve\n")
child.stdin.flush()
message, whole = read_until(child.stderr, lambda b: b.endswith(b"\n"))
if not whole or b"control character" not in message:
    print(f"a refused line: message {message!r} (whole: {whole})")
    bad = 1
child.stdin.close()
child.wait(timeout=5)
if child.returncode != 2:
    print(f"exit status {child.returncode}, expected 2 after the refused line")
    bad = 1
sys.exit(bad)
EOF
for mode in count refs; do
  timeout 20 python3 coprocess.py "$torvel" "$mode" "love=$love" "bread=$bread" "xyzzy=0" \
    "jesus=$(count_of jesus)" "+ wept=$(count_of_both jesus wept)" >out.txt 2>&1 && pass || fail "coprocess ($mode): $(cat out.txt)"
done

# --- answers and messages in the order of the lines, as a reader of both streams sees them
# lines sent (printf format) | what the merged output must be (printf format)
while IFS='|' read -r lines expected; do
  printf "$lines" | "$torvel" --count -q - >out.txt 2>&1
  status_is "refused line after answers: $lines" 2 $?
  printf "$expected" "$love" "$bread" >want.txt
  # The message itself is checked elsewhere; here only where it stands.
  sed 's/^torvel: .*/message/' out.txt >got.txt
  same "answers before the message: $lines" want.txt got.txt
done <<'CASES'
love\nbread\nlo\tve\n|%s\n%s\nmessage\n
love\nbread\nlove>notes\n|%s\n%s\nmessage\n
love\naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n|%s\nmessage\n%.0s
CASES

# --- bulk input still goes out in large writes: the output is handed on only when the
# next read would wait, and a file or a full pipe never makes it wait.
if command -v strace >/dev/null && strace -f -o /dev/null true 2>/dev/null; then
  printf '[MAT-JOH]\n[MAT-JOH]\n[MAT-JOH]\n' >bulk.txt
  strace -e trace=write -o trace.txt "$torvel" -q - <bulk.txt >out.txt
  writes=$(grep -c '^write(1,' trace.txt)
  bytes=$(wc -c <out.txt)
  [ "$writes" -le $((bytes / 32768 + 2)) ] && pass || fail "from a file: $writes writes for $bytes bytes"
  { cat "$text"; echo; cat "$text"; echo; cat "$text"; echo; } >want.txt
  same "from a file: three times the whole text" want.txt out.txt
  # The pipe holds every line before the program starts reading.
  cat bulk.txt | { sleep 0.3; strace -e trace=write -o trace.txt "$torvel" -q - >out.txt; }
  writes=$(grep -c '^write(1,' trace.txt)
  [ "$writes" -le $((bytes / 32768 + 2)) ] && pass || fail "from a filled pipe: $writes writes for $bytes bytes"
  same "from a filled pipe: three times the whole text" want.txt out.txt
fi

# --- the last line of the input: 54 characters and its line end, whichever it is
line54=$(printf 'love%50s' '')
# line end (printf format) | exit status | count printed
while IFS='|' read -r ending status count; do
  printf "%s$ending" "$line54" | "$torvel" --count -q - >out.txt 2>err.txt
  status_is "54 characters ending in '$ending'" "$status" $?
  [ "$(cat out.txt)" = "$count" ] && pass || fail "54 characters ending in '$ending': $(cat out.txt) $(cat err.txt)"
done <<CASES
\n|0|$love
\r\n|0|$love
\r|0|$love
|0|$love
\r\r|2|
CASES
printf 'love%51s\r' '' | "$torvel" --count -q - >out.txt 2>err.txt
status_is "55 characters ending in CR" 2 $?
grep -q "longer than 54 characters" err.txt && pass || fail "55 characters and CR: $(cat err.txt)"

# --- what the length limit counts: a line of characters outside ASCII is refused for
# holding them (no word of the text has one), never as "longer than 54 characters".
e28=$(printf 'é%.0s' $(seq 1 28))   # 28 characters, 56 bytes
e27=$(printf 'é%.0s' $(seq 1 27))
a55=$(printf 'a%.0s' $(seq 1 55))
# how it is run # exit status # what the message must say
while IFS='#' read -r run status mention; do
  eval "$run" >out.txt 2>err.txt
  status_is "$run" "$status" $?
  [ "$(wc -l <err.txt)" = 1 ] && grep -qF -- "$mention" err.txt && pass ||
    fail "$run: a message saying '$mention': $(cat err.txt)"
  grep -q "longer than 54 characters" err.txt && [ "$mention" != "longer than 54 characters" ] &&
    fail "$run: called too long: $(cat err.txt)" || pass
done <<'CASES'
"$torvel" -q "$e28"#2#outside ASCII
"$torvel" -q "$e27"#2#outside ASCII
"$torvel" -q "caf$(printf 'é')"#2#outside ASCII
printf '%s\n' "$e28" | "$torvel" --count -q -#2#line 1 of standard input
printf '%s\n' "$e28" | "$torvel" --count -q -#2#outside ASCII
printf 'love\n%s\n' "$e27" | "$torvel" --count -q -#2#line 2 of standard input: character outside ASCII
"$torvel" -q "$a55"#2#longer than 54 characters
printf '%s\n' "$a55" | "$torvel" --count -q -#2#longer than 54 characters
CASES

# --- text after the word that the query line would ignore: a second word, a reference.
# Refused with status 2 and a message saying what was meant, as -q and as a line of -q -
# (after the answers of the lines before it); nothing is printed for the line. For -q the
# lines advised are -q options; for -q -, lines to send.
# line # the message after "torvel: " # for -q -, after "line 2 of standard input: " (= the same)
while IFS='#' read -r line message input_message; do
  [ "$input_message" = "=" ] && input_message=$message
  "$torvel" --count -q "$line" >out.txt 2>err.txt
  status_is "-q '$line'" 2 $?
  [ "$(cat err.txt)" = "torvel: $message" ] && pass || fail "-q '$line': $(cat err.txt)"
  [ -s out.txt ] && fail "-q '$line' printed: $(cat out.txt)" || pass
  printf 'love\n%s\nbread\n' "$line" | "$torvel" --count -q - >out.txt 2>err.txt
  status_is "-q - with '$line'" 2 $?
  [ "$(cat err.txt)" = "torvel: line 2 of standard input: $input_message" ] && pass ||
    fail "-q - with '$line': $(cat err.txt)"
  [ "$(cat out.txt)" = "$love" ] && pass || fail "-q - with '$line': the line before answered: $(cat out.txt)"
done <<'CASES'
love world#'love world': one word per line; for a phrase write '"love world"', to narrow write two lines: -q love -q '+ world'#'love world': one word per line; for a phrase write '"love world"', to narrow write two lines: 'love' and '+ world'
jesus wept#'jesus wept': one word per line; for a phrase write '"jesus wept"', to narrow write two lines: -q jesus -q '+ wept'#'jesus wept': one word per line; for a phrase write '"jesus wept"', to narrow write two lines: 'jesus' and '+ wept'
John 3:16#'John 3:16': one word per line; to read a verse use -r 'John 3:16'#=
Luke 2:8-14#'Luke 2:8-14': one word per line; to read a verse use -r 'Luke 2:8-14'#=
"love one" another#'"love one" another': one phrase per line; to narrow write two lines: -q '"love one"' -q '+ another'#'"love one" another': one phrase per line; to narrow write two lines: '"love one"' and '+ another'
love 3#'love 3': '3' after the word is ignored#=
love *#'love *': a '*' after a blank is ignored; for a prefix write 'love*'#=
lov *#'lov *': a '*' after a blank is ignored; for a prefix write 'lov*'#=
G25 love#'G25 love': one word per line (a phrase holds no Strong's number); to narrow write two lines: -q G25 -q '+ love'#'G25 love': one word per line (a phrase holds no Strong's number); to narrow write two lines: 'G25' and '+ love'
love, world#'love, world': one word per line; for a phrase write '"love world"', to narrow write two lines: -q love -q '+ world'#'love, world': one word per line; for a phrase write '"love world"', to narrow write two lines: 'love' and '+ world'
+ J: world#'+ J: world': J: stands before the range and the operator: write 'J: + world'#=
CASES
# What the advice names works: each line it advises is read whole, and the chain finds
# what the words together find in the text.
# line # the line run before the advice, if any # verses the advised lines find (any: some)
while IFS='#' read -r line before verses; do
  message=$("$torvel" --count -q "$line" 2>&1)
  case $message in
    *" lines: "*) advice=${message##* lines: } ;;
    *" for a prefix write "*) advice="-q ${message##* for a prefix write }" ;;
    *": write "*) advice="-q ${message##*: write }" ;;
    *) fail "'$line': no advice: $message"; continue ;;
  esac
  eval "set -- ${before:+-q \"\$before\"} $advice"
  got=$("$torvel" --count "$@" 2>err.txt)
  [ -s err.txt ] && fail "'$line': the advice $advice is refused: $(cat err.txt)" || pass
  if [ "$verses" = any ]; then
    [ "$got" -gt 0 ] 2>/dev/null && pass || fail "'$line': the advice $advice finds $got"
  else
    [ "$got" = "$verses" ] && pass || fail "'$line': the advice $advice finds $got, expected $verses"
  fi
  case $message in
    *" for a phrase write "*)
      phrase=${message#* for a phrase write }
      eval "set -- ${before:+-q \"\$before\"} -q ${phrase%%, to *}"
      "$torvel" --count "$@" >/dev/null 2>err.txt
      [ -s err.txt ] && fail "'$line': the phrase advised is refused: $(cat err.txt)" || pass ;;
  esac
done <<CASES
love world##$(count_of_both love world)
love, world##$(count_of_both love world)
jesus wept##$(count_of_both jesus wept)
love one another##any
lov* world##any
G25 love##any
love G25##any
love *##$(count_of_prefix love)
+ J: world#world#any
J: love father##any
CASES
# The same with the other options of a query: the refusal comes before any output form.
for options in "" "--method=refs" "--format=json" "--stats" "--method=kwic"; do
  # shellcheck disable=SC2086 # each case is a list of options
  "$torvel" $options -q love -q 'love world' >out.txt 2>err.txt
  status_is "'$options' -q love -q 'love world'" 2 $?
  [ -s out.txt ] && fail "'$options' -q 'love world' printed: $(head -c 200 out.txt)" || pass
done
# Lines the query language reads whole keep their answers, and so do those that only lose
# a '>' a blank put out of its place, as the screen's query line loses it.
# line | verses
while IFS='|' read -r line count; do
  out=$("$torvel" --count -q "$line" 2>&1)
  [ "$out" = "$count" ] && pass || fail "-q '$line': $out, expected $count"
  out=$(printf '%s\n' "$line" | "$torvel" --count -q - 2>&1)
  [ "$out" = "$count" ] && pass || fail "-q - with '$line': $out, expected $count"
done <<CASES
love|$love
love   |$love
  love|$love
love >notes|$love
"jesus wept"|1
jesus|$(count_of jesus)
[JOH 11:35-JOH 11:35] wept|1
CASES

# --- chains of phrases: every phrase of a chain is marked, however many there are
phrases=("son of man" "jesus wept" "kingdom of heaven" "kingdom of god" "holy ghost"
  "son of god" "high priest" "chief priests" "the scribes and pharisees" "his disciples"
  "eternal life" "the lord" "my father" "the truth" "verily i say" "son of david"
  "the temple" "bread of life" "the sabbath day" "a great multitude")
args=(-q "\"${phrases[0]}\"")
for p in "${phrases[@]:1}"; do args+=(-q "/ \"$p\""); done
esc=$(printf '\033')
"$torvel" --color=always "${args[@]}" | sed "s/$esc\[01;31m/</g; s/$esc\[m/>/g" >out.txt
# Every verse holding one of the phrases, each word of every occurrence marked.
printf '%s\n' "${phrases[@]}" >phrases.txt
awk -F'\t' 'NR == FNR { phrase[++np] = $0; next }
  {
    line = $2; k = 0; rest = line
    delete w; delete marked
    while (match(rest, /[A-Za-z'\'']+/)) {
      w[++k] = tolower(substr(rest, RSTART, RLENGTH))
      rest = substr(rest, RSTART + RLENGTH)
    }
    any = 0
    for (p = 1; p <= np; p++) {
      m = split(phrase[p], want, " ")
      for (s = 1; s + m - 1 <= k; s++) {
        ok = 1
        for (j = 1; j <= m && ok; j++) ok = w[s + j - 1] == want[j]
        if (ok) { any = 1; for (j = 0; j < m; j++) marked[s + j] = 1 }
      }
    }
    if (!any) next
    out = ""; rest = line; i = 0
    while (match(rest, /[A-Za-z'\'']+/)) {
      i++; word = substr(rest, RSTART, RLENGTH)
      if (i in marked) word = "<" word ">"
      out = out substr(rest, 1, RSTART - 1) word
      rest = substr(rest, RSTART + RLENGTH)
    }
    print $1 "\t" out rest
  }' phrases.txt "$text" >want.txt
[ "$(wc -l <want.txt)" -gt 300 ] && pass || fail "the 20 phrases stand in more than 300 verses"
same "a chain of 20 phrases: every hit carries the marks of its phrases" want.txt out.txt
grep -q '^JOH 11:35	<Jesus> <wept>\.$' out.txt && pass || fail "JOH 11:35 marked: $(grep '^JOH 11:35' out.txt)"
# The same chain from standard input, as JSON: every hit has marks.
{ printf '"%s"\n' "${phrases[0]}"; for p in "${phrases[@]:1}"; do printf '/ "%s"\n' "$p"; done; } |
  "$torvel" --format=json -q - | tail -n "$(wc -l <want.txt)" >out.json
grep -c '"marks":\[\]' out.json >unmarked.txt
[ "$(cat unmarked.txt)" = 0 ] && pass || fail "JSON: $(cat unmarked.txt) hits of the last line without marks"

# A bound stays, and going past it is refused, not passed over: distinct phrases beyond
# it end the run with a message naming the line; one phrase repeated is kept once.
"$torvel" --words '' | cut -f1 | grep -v "'" | head -n 1100 >words.txt
{ echo '"the son"'; sed 's/.*/\/ "the &"/' words.txt; } >many.txt
"$torvel" --count -q - <many.txt >out.txt 2>err.txt
status_is "more distinct phrases in a chain than are kept" 2 $?
[ "$(wc -l <err.txt)" = 1 ] && grep -q "line [0-9]* of standard input: .*phrases" err.txt && pass ||
  fail "too many phrases: one message naming the line: $(cat err.txt)"
bound=$(sed 's/.*line \([0-9]*\) of.*/\1/' err.txt)
[ "$bound" -gt 1000 ] 2>/dev/null && pass || fail "the bound lies past 1000 phrases: line $bound"
[ "$(wc -l <out.txt)" = $((bound - 1)) ] && pass || fail "every line before it answered: $(wc -l <out.txt)"
head -n $((bound - 1)) many.txt | "$torvel" --count -q - >/dev/null 2>err.txt
status_is "a chain of as many phrases as are kept" 0 $?
args=(-q '"son of man"')
for i in $(seq 1 1500); do args+=(-q '/ "jesus wept"'); done
"$torvel" --count "${args[@]}" >out.txt 2>err.txt
status_is "one phrase repeated past the bound" 0 $?
[ -s err.txt ] && fail "one phrase repeated: $(cat err.txt)" || pass
{ echo '"the son"'; sed 's/.*/\/ "the &"/' words.txt | head -n 1050; } >args.txt
mapfile -t lines <args.txt
args=(-q "${lines[0]}")
for l in "${lines[@]:1}"; do args+=(-q "$l"); done
"$torvel" --count "${args[@]}" >out.txt 2>err.txt
status_is "too many phrases given with -q" 2 $?
grep -q "phrases" err.txt && pass || fail "too many phrases with -q: $(cat err.txt)"

echo "batch_lines: $passed passed, $failed failed"
[ "$failed" = 0 ]
