#!/usr/bin/env bash
# Batch mode's reading options end to end: -r references, -A/-B/-C context, --format=json
# and --words, each checked against data/kjv-gospels.txt (one verse a line, in order).
# Called as: batch_reading_test.sh <torvel binary> <build dir> <source dir>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
start_batch_test "$@"

if ! command -v python3 >/dev/null; then
  echo "FAIL: python3 is needed to check the JSON output"
  exit 1
fi

# line_of REFERENCE: the line of a verse in the text.
line_of() { awk -F'\t' -v ref="$1" '$1 == ref { print NR; exit }' "$text"; }
# last_line_of PREFIX: the last line whose reference begins with PREFIX ("JOH 3:", "MAR ").
last_line_of() { awk -F'\t' -v p="$1" 'index($1, p) == 1 { n = NR } END { print n }' "$text"; }
# span_lines 'FROM=TO;FROM=TO...': the verses of each span in turn; TO may end in '*' for
# the last verse of that chapter or book ("JOH 3:*", "MAR *").
span_lines() {
  local span from to first last parts
  IFS=';' read -ra parts <<<"$1"
  for span in "${parts[@]}"; do
    from=${span%%=*}
    to=${span#*=}
    first=$(line_of "$from")
    case $to in
      *'*') last=$(last_line_of "${to%\*}") ;;
      *) last=$(line_of "$to") ;;
    esac
    if [ -z "$first" ] || [ -z "$last" ]; then
      echo "bad span in the test: $span" >&2
      continue
    fi
    awk -v f="$first" -v l="$last" 'NR >= f && NR <= l' "$text"
  done
}

# --- reference forms: reference | the spans of verses it names, in the order printed
while IFS='|' read -r reference spans; do
  span_lines "$spans" >want.txt
  "$torvel" -r "$reference" >out.txt
  status=$?
  same "-r '$reference'" want.txt out.txt
  status_is "-r '$reference'" 0 "$status"
  "$torvel" --method=refs --ref "$reference" >out.txt
  cut -f1 want.txt | cmp -s - out.txt && pass || fail "--method=refs --ref '$reference'"
  "$torvel" --count --ref="$reference" >out.txt
  [ "$(cat out.txt)" = "$(wc -l <want.txt | tr -d ' ')" ] && pass ||
    fail "--count -r '$reference': $(cat out.txt)"
done <<'EOF'
John 3:16|JOH 3:16=JOH 3:16
JOH 3:16|JOH 3:16=JOH 3:16
jn 3:16|JOH 3:16=JOH 3:16
jn3:16|JOH 3:16=JOH 3:16
JN3:16|JOH 3:16=JOH 3:16
joh 3:16|JOH 3:16=JOH 3:16
  John 3:16  |JOH 3:16=JOH 3:16
John 3:16-18|JOH 3:16=JOH 3:18
John 3:16-4:2|JOH 3:16=JOH 4:2
John 3|JOH 3:1=JOH 3:*
Mark|MAR 1:1=MAR *
mark|MAR 1:1=MAR *
Matthew 5-7|MAT 5:1=MAT 7:*
Matthew 5-5|MAT 5:1=MAT 5:*
Luke 2:1,4,8-14|LUK 2:1=LUK 2:1;LUK 2:4=LUK 2:4;LUK 2:8=LUK 2:14
Luke 2:8-14, 1 ,4|LUK 2:8=LUK 2:14;LUK 2:1=LUK 2:1;LUK 2:4=LUK 2:4
Luke 2:1,1|LUK 2:1=LUK 2:1;LUK 2:1=LUK 2:1
Luke 2:8 - 9|LUK 2:8=LUK 2:9
MATTHEW 1:1|MAT 1:1=MAT 1:1
Matt 1:1|MAT 1:1=MAT 1:1
mat 1:1|MAT 1:1=MAT 1:1
Mt 28:20|MAT 28:20=MAT 28:20
Mk 16:20|MAR 16:20=MAR 16:20
Mr 1:1|MAR 1:1=MAR 1:1
MAR 1:1|MAR 1:1=MAR 1:1
Luke 24:53|LUK 24:53=LUK 24:53
LUK 1:80|LUK 1:80=LUK 1:80
Lk 1:1|LUK 1:1=LUK 1:1
Lu 1:1|LUK 1:1=LUK 1:1
John 21|JOH 21:1=JOH 21:*
John 21:25|JOH 21:25=JOH 21:25
John 1:1-21:25|JOH 1:1=JOH *
John 03:016|JOH 3:16=JOH 3:16
John 3:16–18|JOH 3:16=JOH 3:18
John 3:16—18|JOH 3:16=JOH 3:18
John 3:16 – 18|JOH 3:16=JOH 3:18
John 3:16–4:2|JOH 3:16=JOH 4:2
Matthew 5–7|MAT 5:1=MAT 7:*
Matthew 5 — 7|MAT 5:1=MAT 7:*
John 3.16|JOH 3:16=JOH 3:16
John 3.16-18|JOH 3:16=JOH 3:18
John 3.16-4.2|JOH 3:16=JOH 4:2
John 3:16-4.2|JOH 3:16=JOH 4:2
Luke 2.1,4,8-14|LUK 2:1=LUK 2:1;LUK 2:4=LUK 2:4;LUK 2:8=LUK 2:14
Jn 3:16f|JOH 3:16=JOH 3:17
Jn 3:16ff|JOH 3:16=JOH 3:*
Jn 3:16 ff|JOH 3:16=JOH 3:*
Jn 3.16F|JOH 3:16=JOH 3:17
John 3:35f|JOH 3:35=JOH 3:36
John 3:36ff|JOH 3:36=JOH 3:36
Luke 2:1,4f,8–14|LUK 2:1=LUK 2:1;LUK 2:4=LUK 2:5;LUK 2:8=LUK 2:14
Luke 2:8ff,1|LUK 2:8=LUK 2:*;LUK 2:1=LUK 2:1
EOF

# Several -r print one after the other, in the order given.
span_lines "JOH 3:16=JOH 3:16;MAR 1:1=MAR 1:3;JOH 3:16=JOH 3:16" >want.txt
"$torvel" -r 'John 3:16' -r 'Mark 1:1-3' --ref 'jn 3:16' >out.txt
same "several -r in order" want.txt out.txt
"$torvel" --count -r 'John 3' -r Mark >out.txt
printf '%s\n' "$(span_lines "JOH 3:1=JOH 3:*" | wc -l)" "$(span_lines "MAR 1:1=MAR *" | wc -l)" |
  tr -d ' ' >want.txt
same "--count: one number for each -r" want.txt out.txt
# References show no marks, in colour too.
"$torvel" --color=always -r 'John 3:16' >out.txt
span_lines "JOH 3:16=JOH 3:16" | cmp -s - out.txt && pass || fail "-r prints no colour marks"
# The brief method shows what it shows for the same verses found by a range query.
"$torvel" --method=brief -r 'John 3:16-18' -r 'Mark 1:1' >out.txt
{ "$torvel" --method=brief -q '[JOH 3:16-JOH 3:18]'; "$torvel" --method=brief -q '[MAR 1:1-MAR 1:1]'; } >want.txt
same "brief -r as brief -q over the same range" want.txt out.txt

# --- refused references: one line naming the reference, status 2, those before printed
while IFS='|' read -r reference mention; do
  "$torvel" -r 'Mark 1:1' -r "$reference" -r 'Mark 1:2' >out.txt 2>err.txt
  status_is "refused: -r '$reference'" 2 $?
  span_lines "MAR 1:1=MAR 1:1" | cmp -s - out.txt && pass ||
    fail "refused '$reference': the reference before it printed, none after: $(cat out.txt)"
  [ "$(wc -l <err.txt)" = 1 ] && grep -qF -- "'$reference': $mention" err.txt && pass ||
    fail "refused '$reference': message '$(cat err.txt)', expected '$mention'"
done <<'EOF'
Romans 8:28|not in the four Gospels
1 John 1:1|not in the four Gospels
Genesis|not in the four Gospels
Jhn 3:16|not in the four Gospels
Matthews 5:3|not in the four Gospels
John 22|no such chapter
John 0|no such chapter
John 22:1|no such chapter
Matthew 5-29|no such chapter
John 3:16-22:1|no such chapter
John 3:99|no such verse
John 3:0|no such verse
John 3:16-99|no such verse
John 3:16-4:99|no such verse
Luke 2:1,4,99|no such verse
John 3:18-16|the range ends before it starts
John 4:2-3:16|the range ends before it starts
Matthew 7-5|the range ends before it starts
|cannot read
3:16|cannot read
John 3:|cannot read
John 3:16-|cannot read
John 3:16,|cannot read
John 3:16;17|cannot read
John three|cannot read
Matt. 5:3|cannot read
John 3:16-4:2,5|cannot read
Luke 2:1,4-5:1|cannot read
Matthew 5-7:3|cannot read
John 3:16 Mark 1:1|cannot read
John 3:36f|no such verse
Luke 1:80f|no such verse
John 3:99ff|no such verse
John 3:16fff|cannot read
John 3:16 fe|cannot read
John 3:16-18f|cannot read
John 3:16f-18|cannot read
John 3f|cannot read
John 3:16–|cannot read
John 3:16−18|cannot read
John 3:16~18|cannot read
John 3..16|cannot read
John 3:.16|cannot read
John 3:16:17|cannot read
Matthew 5–7:3|cannot read
EOF
"$torvel" -r "$(printf 'John\n3:16')" >out.txt 2>err.txt
status_is "a reference with a line end" 2 $?
[ "$(wc -l <err.txt)" = 1 ] && pass || fail "a reference with a line end gives a one-line message"
"$torvel" -r "Luke 2:$(seq -s, 1 65)" >out.txt 2>err.txt
status_is "a list of 65 parts" 2 $?
# A refused reference of any length gives a short message, its first 60 characters quoted.
"$torvel" -r "John 3:$(head -c 100000 /dev/zero | tr '\0' 1)" >out.txt 2>err.txt
status_is "a refused 100 KB reference" 2 $?
[ "$(wc -l <err.txt)" = 1 ] && [ "$(wc -c <err.txt)" -lt 160 ] && grep -qF "'John 3:1111" err.txt && pass ||
  fail "a refused 100 KB reference: a message of $(wc -c <err.txt) bytes"
"$torvel" --count -r "Luke 2:$(seq -s, 1 52)" >out.txt
[ "$(cat out.txt)" = 52 ] && pass || fail "a list of every verse of Luke 2: $(cat out.txt)"

# --- context: grep -C over the text is the model (one verse a line, groups split by --)
# for words where grep's whole-word match finds the same verses as the Dictionary.
for word in wept bread; do
  [ "$("$torvel" --count -q "$word")" = "$(grep -wic "$word" "$text")" ] ||
    fail "context model: grep and torvel disagree on $word"
  for width in "-A 2" "-B 3" "-C 1" "-C 4" "-A 0" "-B 1 -A 3" "-C 5 -A 1" "-A1"; do
    # shellcheck disable=SC2086
    grep -wi $width "$word" "$text" >want.txt
    # shellcheck disable=SC2086
    "$torvel" $width -q "$word" >out.txt
    same "context $width around $word" want.txt out.txt
  done
done
# bread -C 4 holds groups of more than one hit (merged), and groups apart.
grep -wi -C 4 bread "$text" >want.txt
groups=$(($(grep -c '^--$' want.txt) + 1))
[ "$groups" -lt 59 ] && [ "$groups" -gt 1 ] && pass || fail "context model: bread -C 4 has $groups groups"
# The start of the text, its end, and over the end of a book.
while IFS='|' read -r arguments spans; do
  eval "set -- $arguments"
  span_lines "$spans" >want.txt
  "$torvel" "$@" >out.txt
  same "context: $arguments" want.txt out.txt
done <<'EOF'
-B 3 -A 2 -q '[MAT 1:1-MAT 1:1]'|MAT 1:1=MAT 1:3
-C 2 -q '[JOH 21:25-JOH 21:25]'|JOH 21:23=JOH 21:25
-A 2 -q '[MAT 28:20-MAT 28:20]'|MAT 28:20=MAT 28:20;MAR 1:1=MAR 1:2
-B 2 -q '[LUK 1:1-LUK 1:1]'|MAR 16:19=MAR 16:20;LUK 1:1=LUK 1:1
-C 3 -q '[MAR 16:20-LUK 1:1]'|MAR 16:17=MAR 16:20;LUK 1:1=LUK 1:4
-C 3697 -q '[MAT 5:1-MAT 5:1]'|MAT 1:1=JOH *
-A 99999 -q '[JOH 21:24-JOH 21:24]'|JOH 21:24=JOH 21:25
EOF
# In colour the hits are marked and their context is not.
esc=$(printf '\033')
"$torvel" --color=always -C 2 -q '[LUK 19:41-LUK 22:62] wept' >out.txt
sed "s/$esc\[[0-9;]*m//g" out.txt >plain.txt
{ span_lines "LUK 19:39=LUK 19:43"; echo --; span_lines "LUK 22:60=LUK 22:64"; } >want.txt
same "context in colour: text without escapes" want.txt plain.txt
grep -c "$esc" out.txt | grep -qx 2 && grep "$esc" out.txt | cut -f1 | tr '\n' ' ' | grep -qx 'LUK 19:41 LUK 22:62 ' &&
  pass || fail "context in colour: only the hits are marked: $(grep "$esc" out.txt | cut -f1)"
"$torvel" --method=refs -C 1 -q wept >out.txt
grep -wi -C 1 wept "$text" | cut -f1 >want.txt
same "context with --method=refs: references and separators" want.txt out.txt
"$torvel" --count -C 3 -q wept >out.txt
[ "$(cat out.txt)" = 10 ] && pass || fail "--count ignores context: $(cat out.txt)"
printf 'wept\n\nbread\n' | "$torvel" -A 1 -q - >out.txt
{ grep -wi -A 1 wept "$text"; echo; grep -wi -A 1 bread "$text"; echo; } >want.txt
same "context for each line of standard input" want.txt out.txt

# --- JSON Lines
python_check() { python3 -c "$1" "${@:2}" && pass || fail "$2"; }
"$torvel" --format=json -q '[MAT-JOH]' >out.json
status_is "json [MAT-JOH]" 0 $?
python_check '
import json, sys
text = [l.rstrip("\n").split("\t") for l in open(sys.argv[2])]
lines = open("out.json").read().split("\n")
assert lines[-1] == "", "output ends with a line end"
objs = [json.loads(l) for l in lines[:-1]]
assert len(objs) == len(text) == 3779, len(objs)
names = {"MAT": 1, "MAR": 2, "LUK": 3, "JOH": 4}
for o, (ref, verse) in zip(objs, text):
    assert set(o) == {"reference", "book", "chapter", "verse", "text", "marks"}, o
    assert o["reference"] == ref and o["text"] == verse, (o, ref)
    assert ref == "%s %d:%d" % (o["book"], o["chapter"], o["verse"]), o
    assert o["book"] in names and o["marks"] == [], o
' "json: every verse of [MAT-JOH] parses, its text is the text file's" "$text"

"$torvel" --format=json -q 'lov*' >out.json
"$torvel" --color=always -q 'lov*' >colour.txt
python_check '
import json, re, sys
esc = "\x1b"
verses = {}
for l in open(sys.argv[2]):
    ref, verse = l.rstrip("\n").split("\t")
    verses[ref] = verse
objs = [json.loads(l) for l in open("out.json")]
words = lambda s: [(m.start(), m.end()) for m in re.finditer(r"[A-Za-z\x27]+", s)]
want = [r for r, v in verses.items() if any(v[a:b].lower().startswith("lov") for a, b in words(v))]
assert [o["reference"] for o in objs] == want, "the verses with a lov* word"
colour = open("colour.txt").read().split("\n")[:-1]
for o, c in zip(objs, colour):
    expected = [[a, b] for a, b in words(o["text"]) if o["text"][a:b].lower().startswith("lov")]
    assert o["marks"] == expected, (o["reference"], o["marks"], expected)
    # the same marks as --color
    text, ranges, i = "", [], 0
    body = c.split("\t", 1)[1]
    for part in re.split("(\x1b\\[[0-9;]*m)", body):
        if part.startswith(esc):
            if part == esc + "[m": ranges[-1].append(len(text))
            else: ranges.append([len(text)])
        else: text += part
    assert text == o["text"] and ranges == o["marks"], (o["reference"], ranges)
' "json: the marks of lov* are every lov* word, as --color marks them" "$text"

"$torvel" --format=json -q '"love one another"' >out.json
"$torvel" --color=always -q '"love one another"' >colour.txt
python_check '
import json, re
esc = "\x1b"
objs = [json.loads(l) for l in open("out.json")]
colour = open("colour.txt").read().split("\n")[:-1]
assert len(objs) == len(colour) > 0
for o, c in zip(objs, colour):
    marked = [o["text"][a:b].lower() for a, b in o["marks"]]
    assert marked and len(marked) % 3 == 0 and marked == ["love", "one", "another"] * (len(marked) // 3), marked
    text, ranges = "", []
    for part in re.split("(\x1b\\[[0-9;]*m)", c.split("\t", 1)[1]):
        if part.startswith(esc):
            if part == esc + "[m": ranges[-1].append(len(text))
            else: ranges.append([len(text)])
        else: text += part
    assert text == o["text"] and ranges == o["marks"], (o["reference"], ranges)
' "json: a phrase marks its words, as --color marks them"

printf 'wept\nxyzzy\nlove\n' | "$torvel" --format=json -q - >out.json
python_check '
import json, sys
objs = [json.loads(l) for l in open("out.json")]
lines = [o["line"] for o in objs]
assert lines == sorted(lines) and set(lines) == {1, 3}, set(lines)
assert lines.count(1) == 10 and lines.count(3) == 42, (lines.count(1), lines.count(3))
' "json with -q -: the line number, nothing for a line that finds nothing, no empty lines"

"$torvel" --format=json --method=brief -q 'the' >out.json
python_check '
import json, sys
verses = dict(l.rstrip("\n").split("\t") for l in open(sys.argv[2]))
for l in open("out.json"):
    o = json.loads(l)
    t = o["text"]
    assert t in verses[o["reference"]] and len(t) <= 66, o
    assert all(t[a:b].lower() == "the" for a, b in o["marks"]) and o["marks"], o
' "json brief: the window is part of the verse, its marks are the word" "$text"

"$torvel" --format=json --method=refs -C 1 -q wept >out.json
python_check '
import json, subprocess, sys
objs = [json.loads(l) for l in open("out.json")]
want = [l.split("\t")[0] for l in open(sys.argv[2]) if l != "--\n"]
assert [o["reference"] for o in objs] == want, "context verses in order, no separators"
assert all(set(o) == {"reference", "book", "chapter", "verse", "context"} for o in objs), objs[0]
assert sum(not o["context"] for o in objs) == 10, "the ten hits are not context"
' "json refs with context: references only, context flagged, no -- lines" <(grep -wi -C 1 wept "$text")

"$torvel" --format=json -r 'John 3:16' -r 'Mark 1:1-2' >out.json
python_check '
import json, sys
verses = [l.rstrip("\n").split("\t") for l in open(sys.argv[2])]
objs = [json.loads(l) for l in open("out.json")]
assert [(o["reference"], o["text"], o["marks"]) for o in objs] == [(r, t, []) for r, t in verses], objs
' "json -r: the verses, no marks" <(span_lines "JOH 3:16=JOH 3:16;MAR 1:1=MAR 1:2")
"$torvel" --format=json --count -q love >out.txt
[ "$(cat out.txt)" = 42 ] && pass || fail "json --count is the bare number"

# --- the word list: every word of the text and the number of verses holding it
cut -f2 "$text" | tr 'A-Z' 'a-z' | awk '
  {
    n = split($0, words, /[^a-z'\'']+/)
    delete seen
    for (i = 1; i <= n; i++) if (words[i] != "" && !(words[i] in seen)) { seen[words[i]] = 1; count[words[i]]++ }
  }
  END { for (w in count) print w "\t" count[w] }' | LC_ALL=C sort >words.txt
"$torvel" --words '' >out.txt
status_is "--words ''" 0 $?
same "--words '': every word with its verse count, in dictionary order" words.txt out.txt
[ "$("$torvel" --count --words '')" = "$(wc -l <words.txt | tr -d ' ')" ] && pass ||
  fail "--count --words '' is the number of dictionary words"
for prefix in love lov LOV a zebedee "zebedee's" th q "'"; do
  lower=$(printf '%s' "$prefix" | tr 'A-Z' 'a-z')
  awk -F'\t' -v p="$lower" 'index($1, p) == 1' words.txt >want.txt
  "$torvel" --words "$prefix" >out.txt
  same "--words $prefix" want.txt out.txt
done
# A trailing * is the query line's prefix mark: the same words as the prefix without it.
for prefix in 'lov*' 'LOV*' 'zebedee*' "zebedee's*" "'*"; do
  lower=$(printf '%s' "${prefix%\*}" | tr 'A-Z' 'a-z')
  awk -F'\t' -v p="$lower" 'index($1, p) == 1' words.txt >want.txt
  "$torvel" --words "$prefix" >out.txt
  same "--words '$prefix'" want.txt out.txt
done
"$torvel" --words '*' >out.txt
same "--words '*': every word" words.txt out.txt
"$torvel" --count --words 'lov*' -c >out.txt
[ "$(cat out.txt)" = "$(awk -F'\t' 'index($1, "lov") == 1' words.txt | wc -l | tr -d ' ')" ] && pass ||
  fail "--count --words 'lov*': $(cat out.txt)"
# Only one * is the mark; any other * is part of the prefix, and no word holds one.
for prefix in 'lov**' '*lov' 'l*v'; do
  "$torvel" --words "$prefix" >out.txt
  status_is "--words '$prefix' begins no word" 1 $?
done
"$torvel" --words xyzzy >out.txt
status_is "--words that begins no word" 1 $?
[ -s out.txt ] && fail "--words xyzzy prints nothing" || pass
"$torvel" --words "$(printf 'a%.0s' $(seq 40))" >out.txt
status_is "--words longer than any word" 1 $?
"$torvel" --words=lov --words wept >out.txt
{ awk -F'\t' 'index($1, "lov") == 1' words.txt; grep '^wept	' words.txt; } >want.txt
same "several --words in order" want.txt out.txt
"$torvel" --format=json --words lov >out.json
python_check '
import json, sys
objs = [json.loads(l) for l in open("out.json")]
want = [l.rstrip("\n").split("\t") for l in open(sys.argv[2])]
assert [[o["word"], str(o["verses"])] for o in objs] == want, objs
' "--words in JSON" <(awk -F'\t' 'index($1, "lov") == 1' words.txt)
mkdir empty
# The commonest words' counts come from their bitmaps in gospels.ndx.
(cd empty && TORVEL_DATA_DIR= "$torvel" --words love >../out.txt 2>../err.txt)
status_is "--words without the data files" 2 $?
grep -q "Data files missing" err.txt && pass || fail "--words without data: $(cat err.txt)"

# --- usage errors: status 2, one line on standard error, nothing on standard output
while IFS='|' read -r arguments mention; do
  eval "set -- $arguments"
  "$torvel" "$@" >out.txt 2>err.txt
  status_is "usage error: $arguments" 2 $?
  [ -s out.txt ] && fail "usage error prints nothing on stdout: $arguments" || pass
  [ "$(wc -l <err.txt)" = 1 ] && grep -qF -- "$mention" err.txt && pass ||
    fail "one-line message naming '$mention' for: $arguments: $(cat err.txt)"
done <<'EOF'
-r 'John 3:16' -q love|-r and -q
-q love --ref 'John 3:16'|-r and -q
-r|-r
--ref|--ref
-r 'John 3:16' -A 1|-A, -B and -C
-C 2|-A, -B and -C
-q love -A|-A
-q love -A x|x
-q love -B -1|-1
-q love -C 1x|1x
--format=xml -q love|xml
--format|--format
--words|--words
--words a -q love|--words
--words a -r Mark|--words
-q love -- stray|stray
-q love -- --bogus|--bogus
EOF

# --- -h and --
"$torvel" -h >out.txt
status_is "-h" 0 $?
"$torvel" --help | cmp -s - out.txt && pass || fail "-h prints what --help prints"
for option in "-r REF" "-A N" "-B N" "-C N" "--format=" "--words"; do
  grep -qF -- "$option" out.txt && pass || fail "--help shows $option"
done
"$torvel" --count -q love -- >out.txt
status_is "-- at the end" 0 $?
[ "$(cat out.txt)" = 42 ] && pass || fail "-- at the end ends the options"
"$torvel" --count -q -- >out.txt
status_is "-q takes -- as its line" 1 $?

echo "batch reading: $passed passed, $failed failed"
[ "$failed" = 0 ]
