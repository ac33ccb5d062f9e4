#!/usr/bin/env bash
# The concordance forms end to end: keyword-in-context lines (aligned, tab-separated, JSON)
# and the --stats tables, each against what a plain reading of data/kjv-gospels.txt finds.
# Called as: concordance_test.sh <torvel binary> <build dir> <source dir>
set -u
torvel=$1
source_dir=$3

unset NO_COLOR GREP_COLORS GREP_COLOR TORVEL_DATA_DIR
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

exec python3 - "$torvel" "$source_dir/data/kjv-gospels.txt" "$source_dir/data/kjv-strongs.txt" <<'EOF'
import json, re, subprocess, sys

torvel, text_file, tagged_file = sys.argv[1], sys.argv[2], sys.argv[3]
verses = []   # (reference, text), in verse order
with open(text_file) as f:
    for line in f:
        reference, text = line.rstrip("\n").split("\t")
        verses.append((reference, text))

passed = failed = 0
def check(name, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAIL:", name, detail)

def run(*args, stdin=None):
    done = subprocess.run([torvel, *args], input=stdin, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr

def first_difference(want, got):
    for i, (a, b) in enumerate(zip(want, got)):
        if a != b:
            return "line %d:\n  want %r\n  got  %r" % (i + 1, a, b)
    return "%d lines wanted, %d printed" % (len(want), len(got))

def same_lines(name, want, got):
    check(name, want == got, "" if want == got else first_difference(want, got))

# --- the text read plainly: words are runs of letters and apostrophes, any case
TOKEN = re.compile(r"[A-Za-z']+|[!(),.:;?]")
def words_of(text):
    return [(m.start(), m.end(), m.group().lower()) for m in TOKEN.finditer(text) if m.group()[0].isalpha() or m.group()[0] == "'"]

def matcher(word):
    if word.endswith("*"):
        prefix = word[:-1]
        return lambda w: w.startswith(prefix)
    return lambda w: w == word

def occurrences(text, query_words):
    """[start, end) of every occurrence of one query word, or of a phrase of them
    (punctuation between its words passed over)."""
    tests = [matcher(w) for w in query_words]
    words = words_of(text)
    found = []
    for i in range(len(words) - len(tests) + 1):
        if all(t(words[i + k][2]) for k, t in enumerate(tests)):
            found.append((words[i][0], words[i + len(tests) - 1][1]))
    # Occurrences that overlap are one run of marks.
    merged = []
    for start, end in found:
        if merged and start < merged[-1][1]:
            merged[-1] = (merged[-1][0], max(end, merged[-1][1]))
        else:
            merged.append((start, end))
    return merged

HITS = {}
def hits(query_words):
    key = tuple(query_words)
    if key not in HITS:
        HITS[key] = find_hits(query_words)
    return HITS[key]

def find_hits(query_words):
    return [(v, occurrences(text, query_words)) for v, (_, text) in enumerate(verses)
            if occurrences(text, query_words)]

# --- keyword-in-context lines as a printed concordance sets them: the reference in 10
# columns, the keyword in one column for every line, the context either side cut at a
# word boundary so that the line keeps to its width
def keyword_column(width):
    return 10 + (width - 10) // 2 - 2

def context(text, start, end, width):
    left_room = keyword_column(width) - 10
    begin = start
    for b in range(max(0, start - left_room), start + 1):
        if b == 0 or text[b - 1] == " ":
            begin = b
            break
    right_room = max(0, width - keyword_column(width) - (end - start))
    stop = end
    for p in range(min(len(text), end + right_room), end - 1, -1):
        if p == len(text) or text[p] == " ":
            stop = p
            break
    return text[begin:start], text[end:stop].rstrip(" ")

def kwic_lines(query_words, width, aligned):
    lines = []
    for v, found in hits(query_words):
        reference, text = verses[v]
        for start, end in found:
            left, right = context(text, start, end, width)
            keyword = text[start:end]
            if aligned:
                lines.append(reference.ljust(10) + left.rjust(keyword_column(width) - 10) + keyword + right)
            else:
                lines.append("\t".join([reference, left.rstrip(" "), keyword, right.lstrip(" ")]))
    return lines

cases = [
    ("love", ["love"]),                            # 51 occurrences, twice in some verses
    ("lov*", ["lov*"]),                            # a prefix
    ('"verily verily"', ["verily", "verily"]),     # a phrase with a comma inside
    ("jesus", ["jesus"]),                          # at a verse's start: "Jesus wept."
    ("wept", ["wept"]),                            # and before its last full stop
    ("amen", ["amen"]),                            # the last word of verses
    ('"of the world"', ["of", "the", "world"]),
]
for query, query_words in cases:
    status, out, _ = run("--method=kwic", "-q", query)
    check("kwic status " + query, status == 0)
    same_lines("kwic tabs " + query, kwic_lines(query_words, 80, False), out.splitlines())
    for width in (80, 57, 132):
        status, out, _ = run("--method=kwic", "--width", str(width), "-q", query)
        want = kwic_lines(query_words, width, True)
        same_lines("kwic aligned %d %s" % (width, query), want, out.splitlines())

# The cases above hold what they are meant to: a verse with two occurrences, one at a
# verse's very start, one ending at its last word, a keyword with punctuation inside.
love = hits(["love"])
check("love: 51 lines", sum(len(f) for _, f in love) == 51)
check("love twice in a verse", any(len(f) > 1 for _, f in love))
check("an occurrence at a verse's start", any(f[0][0] == 0 for _, f in hits(["jesus"])))
check("an occurrence at a verse's end",
      any(verses[v][1][e:] in ("", ".") for v, f in hits(["amen"]) for _, e in f))
check("a phrase with a comma", any("," in verses[v][1][s:e] for v, f in hits(["verily", "verily"]) for s, e in f))

# Every aligned line of an 80-column terminal keeps to it, keyword in column 44.
status, out, _ = run("--method=kwic", "--width=80", "-q", "love")
check("aligned lines fit 80 columns", all(len(l) <= 80 for l in out.splitlines()))
check("keyword in column 44", all(l[43:47].lower() == "love" for l in out.splitlines()))

# A chain marks the words of each line: + narrows, / adds and marks, - marks nothing.
status, out, _ = run("--method=kwic", "-q", "love", "-q", "- world", "-q", "/ hate")
want = []
for v, (reference, text) in enumerate(verses):
    words = {w for _, _, w in words_of(text)}
    if ("love" in words and "world" not in words) or "hate" in words:
        for start, end in sorted(occurrences(text, ["love"]) + occurrences(text, ["hate"])):
            left, right = context(text, start, end, 80)
            want.append("\t".join([reference, left.rstrip(" "), text[start:end], right.lstrip(" ")]))
same_lines("kwic chain love - world / hate", want, out.splitlines())

# Colour marks the keyword alone.
status, out, _ = run("--method=kwic", "--color=always", "-q", "wept")
plain = kwic_lines(["wept"], 80, False)
coloured = [l.replace("\twept\t", "\t\33[01;31mwept\33[m\t") for l in plain]
same_lines("kwic colour", coloured, out.splitlines())

# --- JSON: one object an occurrence, its text the verse and its match a range of it
status, out, _ = run("--method=kwic", "--format=json", "-q", '"verily verily"')
objects = [json.loads(l) for l in out.splitlines()]
want = [(v, s, e) for v, f in hits(["verily", "verily"]) for s, e in f]
check("kwic json count", len(objects) == len(want), "%d objects" % len(objects))
for obj, (v, s, e) in zip(objects, want):
    reference, text = verses[v]
    left, right = context(text, s, e, 80)
    book, chapter_verse = reference.split(" ")
    chapter, verse = chapter_verse.split(":")
    check("kwic json " + reference,
          obj == {"reference": reference, "book": book, "chapter": int(chapter), "verse": int(verse),
                  "text": text, "match": [s, e], "left": left.rstrip(" "), "right": right.lstrip(" ")},
          repr(obj))
status, out, _ = run("--method=kwic", "--format=json", "-q", "-", stdin="wept\nxyzzy\njesus\n")
lines = [json.loads(l)["line"] for l in out.splitlines()]
check("kwic json -q - lines", lines == [1] * len(hits(["wept"])) + [3] * sum(len(f) for _, f in hits(["jesus"])))

# --- --stats: the verses of the result and the occurrences of its marks
BOOKS = ["MAT", "MAR", "LUK", "JOH"]
def table(level, result):
    """result: (verse number, occurrences as (start, end)) for every verse of the result."""
    rows = {}
    for v, found in result:
        reference, text = verses[v]
        book, chapter = reference.split(":")[0].split(" ")
        if level == "book":
            keys = [(BOOKS.index(book), book)]
        elif level == "chapter":
            keys = [(BOOKS.index(book), int(chapter), book + " " + chapter)]
        else:
            keys = sorted({text[s:e].lower() for s, e in found})
        for key in keys:
            n = len(found) if level != "word" else sum(1 for s, e in found if text[s:e].lower() == key)
            verses_seen, occurrences_seen = rows.get(key, (0, 0))
            rows[key] = (verses_seen + 1, occurrences_seen + n)
    if level == "word":
        order = sorted(rows, key=lambda k: (-rows[k][1], k))
        names = order
    else:
        order = sorted(rows)
        names = [k[-1] for k in order]
    lines = [level + "\tverses\toccurrences"]
    lines += ["%s\t%d\t%d" % (name, rows[k][0], rows[k][1]) for name, k in zip(names, order)]
    lines.append("total\t%d\t%d" % (len(result), sum(len(f) for _, f in result)))
    return lines

def chain_result(keep, marked):
    """The verses for which keep(words of the verse, its text) holds, with the occurrences
    of every marked word or phrase."""
    result = []
    for v, (_, text) in enumerate(verses):
        if keep({w for _, _, w in words_of(text)}, text):
            result.append((v, sorted(sum((occurrences(text, m) for m in marked), []))))
    return result

stats_cases = [
    (["-q", "love"], hits(["love"])),
    (["-q", "lov*"], hits(["lov*"])),
    (["-q", '"verily verily"'], hits(["verily", "verily"])),
    (["-q", '"the son of"'], hits(["the", "son", "of"])),
    (["-q", "love", "-q", "- world", "-q", "/ hate"],
     chain_result(lambda w, _: ("love" in w and "world" not in w) or "hate" in w, [["love"], ["hate"]])),
    (["-q", "world", "-q", '/ "love one another"'],
     chain_result(lambda w, t: "world" in w or occurrences(t, ["love", "one", "another"]),
                  [["world"], ["love", "one", "another"]])),
]

for args, result in stats_cases:
    for level in ("book", "chapter", "word"):
        option = "--stats" if level == "book" else "--stats=" + level
        status, out, _ = run(option, *args)
        same_lines("%s %s" % (option, " ".join(args)), table(level, result), out.splitlines())
        check("status %s %s" % (option, " ".join(args)), status == 0)

# The figures people quote for love.
status, out, _ = run("--stats", "-q", "love")
check("love total row", out.splitlines()[-1] == "total\t42\t51", out)

# Nothing found: the header and a total of nothing, status 1.
status, out, _ = run("--stats", "-q", "xyzzy")
check("stats of nothing", (status, out) == (1, "book\tverses\toccurrences\ntotal\t0\t0\n"), repr((status, out)))

# -q -: one table a line, parted by an empty line; JSON rows say the line they answer.
status, out, _ = run("--stats=word", "-q", "-", stdin="wept\nlov*\n")
want = table("word", hits(["wept"])) + [""] + table("word", hits(["lov*"])) + [""]
same_lines("stats -q -", want, out.split("\n")[:-1])
status, out, _ = run("--stats=chapter", "--format=json", "-q", "-", stdin="\nwept\n")
rows = [json.loads(l) for l in out.splitlines()]
want_rows = []
for line in table("chapter", hits(["wept"]))[1:]:
    name, v, o = line.split("\t")
    if name == "total":
        want_rows.append({"line": 2, "total": True, "verses": int(v), "occurrences": int(o)})
    else:
        book, chapter = name.split(" ")
        want_rows.append({"line": 2, "book": book, "chapter": int(chapter), "verses": int(v), "occurrences": int(o)})
check("stats json chapter rows", rows == want_rows, repr(rows[:3]))
status, out, _ = run("--stats=word", "--format=json", "-q", "lov*")
rows = [json.loads(l) for l in out.splitlines()]
want_rows = [{"word": n, "verses": int(v), "occurrences": int(o)} if n != "total" else
             {"total": True, "verses": int(v), "occurrences": int(o)}
             for n, v, o in (l.split("\t") for l in table("word", hits(["lov*"]))[1:])]
check("stats json word rows", rows == want_rows, repr(rows[:3]))

# --- Strong's numbers: a tagged run ([the love]G26 in the tagged text) is one keyword,
# and --stats=word gives each English rendering of the number.
RUN = re.compile(r"\[([^\]]*)\]G(\d+)")
tagged_runs = []   # per verse: (start, end, number) in the verse text
untagged_differs = []
with open(tagged_file) as f:
    for v, line in enumerate(f):
        tagged = line.rstrip("\n").split("\t")[1]
        plain, runs, at = "", [], 0
        for m in RUN.finditer(tagged):
            plain += tagged[at:m.start()]
            runs.append((len(plain), len(plain) + len(m.group(1)), int(m.group(2))))
            plain += m.group(1)
            at = m.end()
        plain += tagged[at:]
        if plain != verses[v][1]:
            untagged_differs.append(verses[v][0])
        tagged_runs.append(runs)
check("the tagged text without its tags is the verse text", not untagged_differs, untagged_differs[:3])

def merged(ranges):
    out = []
    for start, end in sorted(ranges):
        if out and start < out[-1][1]:
            out[-1] = (out[-1][0], max(end, out[-1][1]))
        else:
            out.append((start, end))
    return out

def strongs_result(number, words=()):
    """Verses where a run of number stands or (a chain with /) one of words, with the runs
    and the words' occurrences as the marks."""
    result = []
    for v, (_, text) in enumerate(verses):
        found = [(s, e) for s, e, n in tagged_runs[v] if n == number]
        for w in words:
            found += occurrences(text, [w])
        if found:
            result.append((v, merged(found)))
    return result

def tab_lines(result):
    lines = []
    for v, found in result:
        reference, text = verses[v]
        for start, end in found:
            left, right = context(text, start, end, 80)
            lines.append("\t".join([reference, left.rstrip(" "), text[start:end], right.lstrip(" ")]))
    return lines

g26 = strongs_result(26)
check("G26 has a run of two words", any(" " in verses[v][1][s:e] for v, f in g26 for s, e in f))
for args, result in ((["-q", "G26"], g26), (["-q", "g3056"], strongs_result(3056)),
                     (["-q", "G26", "-q", "/ love"], strongs_result(26, ["love"]))):
    status, out, _ = run("--method=kwic", *args)
    same_lines("kwic " + " ".join(args), tab_lines(result), out.splitlines())
    for level in ("book", "word"):
        status, out, _ = run("--stats=" + level, *args)
        same_lines("--stats=%s %s" % (level, " ".join(args)), table(level, result), out.splitlines())

# --- usage errors: status 2, a message, nothing on standard output
for args in (["--method=kwic", "-A", "1", "-q", "love"], ["--method=kwic", "-C2", "-q", "love"],
             ["--method=kwic", "-B", "1", "-q", "love"], ["--stats", "-A", "1", "-q", "love"],
             ["--stats", "--count", "-q", "love"], ["--stats=verse", "-q", "love"],
             ["--method=kwic", "--width", "39", "-q", "love"], ["--method=kwic", "--width=1001", "-q", "love"],
             ["--method=kwic", "--width", "8x", "-q", "love"], ["--method=kwic", "--width"],
             ["--width", "80", "-q", "love"], ["--method=kwic", "-r", "John 3:16"],
             ["--stats", "--words", "lov"]):
    status, out, err = run(*args)
    check("refused: " + " ".join(args), status == 2 and out == "" and err.startswith("torvel: "),
          repr((status, out, err)))

print("concordance_test: %d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
EOF
