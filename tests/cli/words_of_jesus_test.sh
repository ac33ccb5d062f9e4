#!/usr/bin/env bash
# The words of Jesus in batch mode, end to end: --jesus and the J: form against what a
# plain reading of data/kjv-speech.txt (and data/kjv-strongs.txt for numbers) finds, the
# marks only on his words, -r limited to the verses where he speaks, and --red-letter's
# colours and JSON ranges byte for byte as the data file places them.
# Called as: words_of_jesus_test.sh <torvel binary> <build dir> <source dir>
set -u
torvel=$1
source_dir=$3

unset NO_COLOR GREP_COLORS GREP_COLOR TORVEL_DATA_DIR TORVEL_COLORS
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

exec python3 - "$torvel" "$source_dir/data/kjv-speech.txt" "$source_dir/data/kjv-strongs.txt" <<'EOF'
import json, os, re, subprocess, sys

torvel, speech_file, tagged_file = sys.argv[1], sys.argv[2], sys.argv[3]

# Each verse as its words: (word as written, lower case, of Jesus, supplied, Strong's
# number or 0, index of its tagged run or -1), read from the two data files alone.
def speech_words(marked):
    out, jesus, added = [], False, False
    for piece in re.split(r"([][{}])", marked):
        if piece in ("{", "}"): jesus = piece == "{"
        elif piece in ("[", "]"): added = piece == "["
        else: out += [(w, jesus, added) for w in re.findall(r"[A-Za-z']+", piece)]
    return out

def tagged_words(tagged):
    out, run = [], 0
    for m in re.finditer(r"\[([^\]]*)\]G(\d+)|([A-Za-z']+)", tagged):
        if m.group(3):
            out.append((0, -1))
        else:
            run += 1
            out += [(int(m.group(2)), run) for _ in re.findall(r"[A-Za-z']+", m.group(1))]
    return out

verses = []   # (reference, marked text, plain text, words)
with open(speech_file) as s, open(tagged_file) as t:
    for a, b in zip(s, t):
        reference, marked = a.rstrip("\n").split("\t")
        _, tagged = b.rstrip("\n").split("\t")
        spoken, numbers = speech_words(marked), tagged_words(tagged)
        assert len(spoken) == len(numbers), reference
        words = [(w, w.lower(), j, s_, n, r) for (w, j, s_), (n, r) in zip(spoken, numbers)]
        verses.append((reference, marked, re.sub(r"[][{}]", "", marked), words))

passed = failed = 0
def check(name, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAIL:", name, detail)

def run(*args, stdin=None, env=None):
    done = subprocess.run([torvel, *args], input=stdin, capture_output=True, text=True,
                          env=dict(os.environ, **(env or {})))
    return done.returncode, done.stdout, done.stderr

# Occurrences of a term in one verse's words: (first word, end word) of each. A word
# term is one word; a phrase its words one after another; a number its tagged runs.
def occurrences(term, words):
    if term.startswith("G"):
        number = int(term[1:])
        runs = {}
        for i, w in enumerate(words):
            if w[4] == number: runs.setdefault(w[5], []).append(i)
        return [(r[0], r[-1] + 1) for r in runs.values()]
    parts = term.split()
    return [(i, i + len(parts)) for i in range(len(words) - len(parts) + 1)
            if [w[1] for w in words[i:i + len(parts)]] == parts]

def in_his_words(term):
    found = {}
    for reference, _, _, words in verses:
        spoken = [o for o in occurrences(term, words) if all(w[2] for w in words[o[0]:o[1]])]
        if spoken: found[reference] = len(spoken)
    return found

def query_of(term):
    return '"%s"' % term if " " in term else term

# The verses and occurrences of words, a number and phrases in his words.
for term in ["love", "father", "kingdom", "verily", "G25", "love one another", "verily verily"]:
    want = in_his_words(term)
    q = query_of(term)
    for form in (["--jesus", "-q", q], ["-q", "J: " + q]):
        code, out, _ = run("--method=refs", *form)
        got = out.splitlines()
        check("%s: the verses where he says it" % " ".join(form), got == list(want),
              "want %d verses, got %d" % (len(want), len(got)))
    code, out, _ = run("--jesus", "--stats", "-q", q)
    total = out.strip().split("\n")[-1].split("\t")
    check("--jesus --stats -q %s: verses and occurrences" % q,
          total == ["total", str(len(want)), str(sum(want.values()))], "got %r" % total)
    code, out, _ = run("--jesus", "--method=kwic", "-q", q)
    check("--jesus --method=kwic -q %s: a line an occurrence" % q,
          len(out.splitlines()) == sum(want.values()), "got %d lines" % len(out.splitlines()))
    code, out, _ = run("--jesus", "--count", "-q", q)
    check("--jesus --count -q %s" % q, out.strip() == str(len(want)), "got %r" % out)

# The table per book, restricted.
want = in_his_words("love")
code, out, _ = run("--jesus", "--stats", "-q", "love")
rows = {}
for reference, n in want.items():
    book = reference[:3]
    v, o = rows.get(book, (0, 0))
    rows[book] = (v + 1, o + n)
expected = "book\tverses\toccurrences\n" + "".join("%s\t%d\t%d\n" % (b, v, o) for b, (v, o) in rows.items())
expected += "total\t%d\t%d\n" % (len(want), sum(want.values()))
check("--jesus --stats -q love: the table per book", out == expected, "got %r" % out)

# Marks fall only on his words: every mark range of the JSON lies in a range of his.
code, out, _ = run("--jesus", "--format=json", "-q", "love")
inside = True
for line in out.splitlines():
    o = json.loads(line)
    for a, b in o["marks"]:
        if not any(s <= a and b <= e for s, e in o["jesus"]): inside = False
check("--jesus: every mark lies inside his words", inside and out != "")

# A chain: each line's word in his words; a J: line limits only itself.
def verses_with(term, his):
    return {r for r, _, _, words in verses
            if any(all(w[2] for w in words[a:b]) or not his for a, b in occurrences(term, words))}
code, out, _ = run("--method=refs", "--jesus", "-q", "love", "-q", "+ world")
check("--jesus: love then + world, both in his words",
      set(out.splitlines()) == verses_with("love", True) & verses_with("world", True))
code, out, _ = run("--method=refs", "-q", "love", "-q", "J: + world")
check("love then J: + world: world in his words, love anywhere",
      set(out.splitlines()) == verses_with("love", False) & verses_with("world", True))
code, out, _ = run("--method=refs", "-q", "love", "-q", "J: - world")
check("love then J: - world leaves out only the verses where he says world",
      set(out.splitlines()) == verses_with("love", False) - verses_with("world", True))
code, out, _ = run("--count", "--jesus", "-q", "-", stdin="love\n+ world\nJ: verily\n")
check("--jesus with -q -: one count a line",
      out.split() == [str(len(verses_with("love", True))),
                      str(len(verses_with("love", True) & verses_with("world", True))),
                      str(len(verses_with("verily", True)))], "got %r" % out)

# A range alone in his words: the verses of the range where he speaks.
john14 = [r for r, m, _, _ in verses if r.startswith("JOH 14:") and "{" in m]
code, out, _ = run("--method=refs", "-q", "J: [JOH 14-JOH 14]")
check("J: with a range alone: the verses where he speaks", out.splitlines() == john14)
code, out, _ = run("--method=refs", "--jesus", "-r", "John 14")
check("--jesus -r: the verses of the reference where he speaks", out.splitlines() == john14)
code, out, _ = run("--count", "--jesus", "-r", "Matthew 1-2")
check("--jesus -r: none in Matthew 1 and 2", out.strip() == "0", "got %r" % out)

# Context verses come with the hits as without --jesus.
code, out, _ = run("--method=refs", "--jesus", "-A", "1", "-q", "[JOH 21:15-JOH 21:17] lovest")
check("--jesus -A 1: his hits and the verse after each",
      out.splitlines() == ["JOH 21:15", "JOH 21:16", "JOH 21:17", "JOH 21:18"], "got %r" % out)

# Red letters byte for byte: the data file's braces become SGR 31 and its brackets SGR 3,
# a mark over them; each change of look ends the one before with ESC[m.
def red_letter(marked, mark_words=(), mark="\33[01;31m", jesus="\33[31m", supplied="\33[3m"):
    out, j, s, shown = "", False, False, ""
    for piece in re.split(r"([][{}]|[A-Za-z']+)", marked):
        if piece in ("{", "}"): j = piece == "{"; continue
        if piece in ("[", "]"): s = piece == "["; continue
        m = piece.lower() in mark_words
        for c in piece:
            look = (jesus if j else "") + (supplied if s else "") + (mark if m else "")
            if look != shown:
                out += ("\33[m" if shown else "") + look
                shown = look
            out += c
    return out + ("\33[m" if shown else "")
marked = dict((r, m) for r, m, _, _ in verses)
code, out, _ = run("--red-letter", "--color=always", "-r", "John 3:16", "-r", "Matthew 1:6")
check("--red-letter -r: JOH 3:16 in red, MAT 1:6's supplied words in italics",
      out == "JOH 3:16\t" + red_letter(marked["JOH 3:16"]) + "\nMAT 1:6\t" + red_letter(marked["MAT 1:6"]) + "\n",
      "got %r" % out)
code, out, _ = run("--red-letter", "--color=always", "-q", "[JOH 3:16-JOH 3:16] loved")
check("--red-letter: the mark over his words",
      out == "JOH 3:16\t" + red_letter(marked["JOH 3:16"], ["loved"]) + "\n", "got %r" % out)
code, out, _ = run("--red-letter", "--color=always", "-q", "[MAT 1:17-MAT 1:17] are", env={"TORVEL_COLORS": "jw=35:sw=4"})
check("--red-letter: TORVEL_COLORS sets the supplied words' look, the mark over them",
      out == "MAT 1:17\t" + red_letter(marked["MAT 1:17"], ["are"], supplied="\33[4m") + "\n", "got %r" % out)
code, out, _ = run("--red-letter", "--color=always", "-r", "John 3:16", env={"TORVEL_COLORS": "jw=01;35:sw=x"})
check("--red-letter: TORVEL_COLORS' jw=, a value that is no SGR left out",
      out == "JOH 3:16\t" + red_letter(marked["JOH 3:16"], jesus="\33[01;35m") + "\n", "got %r" % out)
for args in (["--color=never", "--red-letter"], ["--color=always"]):
    code, out, _ = run(*args, "-r", "John 3:16")
    check("%s: no red letters" % " ".join(args), out == "JOH 3:16\t" + dict((r, p) for r, _, p, _ in verses)["JOH 3:16"] + "\n")

# JSON ranges of his words and of the supplied words.
code, out, _ = run("--red-letter", "--format=json", "-r", "Matthew 1:6", "-r", "John 3:16")
lines = [json.loads(l) for l in out.splitlines()]
plain = dict((r, p) for r, _, p, _ in verses)
check("JSON: MAT 1:6's supplied words as a range of text",
      [lines[0]["text"][a:b] for a, b in lines[0]["supplied"]] == ["that had been the wife"] and lines[0]["jesus"] == [])
check("JSON: JOH 3:16 his words, the whole verse", lines[1]["jesus"] == [[0, len(plain["JOH 3:16"])]])
code, out, _ = run("--format=json", "-r", "John 3:16")
check("JSON without --red-letter or --jesus: no new fields", "jesus" not in json.loads(out))

# The keyword-in-context lines and the Strong's form show the red letters too, on the
# pieces of the verse they print: each piece in the looks of where it stands in the data
# file's braces and brackets, the keyword with the mark over them; what the line adds
# between the pieces (tabs, blanks of the columns, brackets, numbers) in no colour.
# A supplied stretch is its words and the blanks between them: punctuation the file puts
# inside its brackets ("[them.]") is not italic.
def looks_of(marked):
    looks, j, s = [], False, False
    for c in marked:
        if c in "{}": j = c == "{"; continue
        if c in "[]": s = c == "["; continue
        looks.append([j, s, c])
    for i in range(len(looks)):
        if not looks[i][1] or re.match(r"[A-Za-z']", looks[i][2]): continue
        between_words = (looks[i][2] == " " and i > 0 and looks[i - 1][1] and re.match(r"[A-Za-z']", looks[i - 1][2])
                         and i + 1 < len(looks) and looks[i + 1][1])
        if not between_words: looks[i][1] = False
    return [(j, s) for j, s, _ in looks]

def render(text, looks, a, b, mark=False):
    out, shown = "", ""
    for i in range(a, b):
        look = ("\33[31m" if looks[i][0] else "") + ("\33[3m" if looks[i][1] else "") + ("\33[01;31m" if mark else "")
        if look != shown:
            out += ("\33[m" if shown else "") + look
            shown = look
        out += text[i]
    return out + ("\33[m" if shown else "")

def spans_of(looks, kind):
    spans, start = [], None
    for i, look in enumerate(looks + [(False, False)]):
        if look[kind] and start is None: start = i
        if not look[kind] and start is not None: spans.append([start, i]); start = None
    return spans

looks_by_reference = dict((r, looks_of(m)) for r, m, _, _ in verses)
for term in ("mansions", "wept", "lov*", '"verily i say"', "[MAT 1:1-MAT 1:17] begat"):
    _, coloured, _ = run("--method=kwic", "--red-letter", "--color=always", "-q", term)
    _, objects, _ = run("--method=kwic", "--red-letter", "--format=json", "-q", term)
    objects = [json.loads(l) for l in objects.splitlines()]
    expected = ""
    for o in objects:
        text, (ms, me), looks = o["text"], o["match"], looks_by_reference[o["reference"]]
        ls = text.rfind(o["left"], 0, ms)
        rs = text.find(o["right"], me)
        expected += "%s\t%s\t%s\t%s\n" % (o["reference"], render(text, looks, ls, ls + len(o["left"])),
                                          render(text, looks, ms, me, True), render(text, looks, rs, rs + len(o["right"])))
    check("--method=kwic --red-letter, %s: each piece in the looks of the data file" % term,
          len(objects) > 0 and coloured == expected, "got %r" % coloured[:600])
    check("--method=kwic --red-letter --format=json, %s: jesus and supplied as ranges of the text" % term,
          all(o["jesus"] == spans_of(looks_by_reference[o["reference"]], 0) and
              o["supplied"] == spans_of(looks_by_reference[o["reference"]], 1) for o in objects))
_, without, _ = run("--method=kwic", "--format=json", "-q", "mansions")
check("--method=kwic --format=json without --red-letter or --jesus: no new fields", '"jesus"' not in without)
# The aligned columns stand where they stood: only colour sequences are added.
sgr = re.compile("\33\\[[0-9;]*m")
_, aligned, _ = run("--method=kwic", "--red-letter", "--color=always", "--width=100", "-q", "lov*")
_, plain_aligned, _ = run("--method=kwic", "--color=never", "--width=100", "-q", "lov*")
check("--method=kwic --red-letter --width=100: the columns as without colour",
      sgr.sub("", aligned) == plain_aligned and "\33[31m" in aligned)
for references in (["John 14:2", "Matthew 1:6", "Luke 7:32"], ["Mark 4:9"]):
    args = [a for r in references for a in ("-r", r)]
    _, coloured, _ = run("--method=strongs", "--red-letter", "--color=always", *args)
    _, bare, _ = run("--method=strongs", *args)
    expected = ""
    for line in bare.splitlines():
        reference, tagged = line.split("\t")
        looks, at, out = looks_by_reference[reference], 0, ""
        for piece in re.split(r"(\[|\]<G\d+>)", tagged):
            if piece == "[" or re.fullmatch(r"\]<G\d+>", piece):
                out += piece
            else:
                out += render(plain[reference], looks, at, at + len(piece))
                at += len(piece)
        expected += reference + "\t" + out + "\n"
    check("--method=strongs --red-letter, %s: the words in the looks of the data file, brackets and numbers in none"
          % ", ".join(references), coloured == expected and "\33[31m" in coloured, "got %r" % coloured[:600])
    _, uncoloured, _ = run("--method=strongs", "--red-letter", "--color=never", *args)
    check("--method=strongs --red-letter --color=never: as without", uncoloured == bare)

# What --jesus does not take.
for args in (["--jesus", "--words", "lov"], ["--jesus", "--strongs", "G25"]):
    code, out, err = run(*args)
    check("%s is refused" % " ".join(args), code == 2 and "--jesus" in err, err)

# The WEB has his words marked too (tests/cli/batch_web_test.sh checks them against its
# file): a J: line there is answered, not refused.
code, out, err = run("--text=web", "--count", "-q", "-", stdin="love\nJ: love\n")
_, alone, _ = run("--text=web", "--count", "-q", "love")
_, web_jesus, _ = run("--text=web", "--jesus", "--count", "-q", "love")
check("--text=web, J: on line 2 of -q -: both lines answered",
      code == 0 and err == "" and out == alone + web_jesus and int(web_jesus) < int(alone), "%d %r %r" % (code, out, err))

print("words_of_jesus: %d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
EOF
