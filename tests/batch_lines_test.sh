#!/usr/bin/env bash
# Query lines as scripts send them: "-q -" driven as a coprocess, the order of answers and
# messages, and where a line is too long.
# Called as: batch_lines_test.sh <torvel binary> <build dir> <source dir>
set -u
torvel=$1
source_dir=$3
text=$source_dir/data/kjv-gospels.txt

unset NO_COLOR GREP_COLORS GREP_COLOR TORVEL_DATA_DIR

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# count_of WORD: the number of verses of the text holding WORD (any case).
count_of() {
  awk -F'\t' -v word="$1" '{
      n = split(tolower($2), words, /[^a-z'\'']+/)
      for (i = 1; i <= n; i++) if (words[i] == word) { c++; next }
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

echo "batch_lines: $passed passed, $failed failed"
[ "$failed" = 0 ]
