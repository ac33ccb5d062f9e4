#!/usr/bin/env bash
# The World English Bible in batch mode, end to end, against data/web-gospels.txt (and
# data/kjv-gospels.txt for --parallel) read here on their own: --text=web counts of words,
# a prefix and phrases, its verses byte for byte (every one of them, and the empty LUK
# 17:36), --parallel in text and JSON, the words of Jesus against data/web-speech.txt
# (J:, --jesus, --red-letter, their JSON ranges), the refusals, the WEB's files opened only
# by a run that needs them and rebuilt byte-identical by the data build.
# Called as: batch_web_test.sh <torvel binary> <build dir> <source dir>
set -u
torvel=$1
build_dir=$2
source_dir=$3

unset NO_COLOR GREP_COLORS GREP_COLOR TORVEL_DATA_DIR TORVEL_COLORS
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

exec python3 - "$torvel" "$build_dir" "$source_dir" <<'EOF'
import json, os, re, shutil, subprocess, sys

torvel, build_dir, source_dir = sys.argv[1:4]
passed = failed = 0

def check(name, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAIL: " + name + (": " + detail if detail else ""))

def run(*args, env=None):
    result = subprocess.run([torvel, *args], capture_output=True, env=env)
    return result.returncode, result.stdout.decode("latin-1"), result.stderr.decode("latin-1")

def read_text(name):
    lines = []
    with open(os.path.join(source_dir, "data", name), encoding="ascii") as f:
        for line in f:
            reference, text = line.rstrip("\n").split("\t")
            lines.append((reference, text))
    return lines

web = read_text("web-gospels.txt")
kjv = read_text("kjv-gospels.txt")
web_of = dict(web)
kjv_of = dict(kjv)

# A word is letters with apostrophes between them; a hyphen or a quotation mark parts words.
def words(text):
    return [w.lower() for w in re.findall(r"[A-Za-z]+(?:'[A-Za-z]+)*", text)]

def count(test):
    return sum(1 for _, text in web if test(words(text)))

def has_phrase(ws, phrase):
    n = len(phrase)
    return any(ws[i:i + n] == phrase for i in range(len(ws) - n + 1))

# --- counts: words, a prefix, phrases
cases = [(w, lambda ws, w=w: w in ws) for w in
         ["love", "food", "bread", "light", "world", "father", "heaven", "kingdom", "sheep",
          "law", "rooster", "wept", "don't"]]
cases.append(("lov*", lambda ws: any(w.startswith("lov") for w in ws)))
cases.append(('"eternal life"', lambda ws: has_phrase(ws, ["eternal", "life"])))
cases.append(('"mother in law"', lambda ws: has_phrase(ws, ["mother", "in", "law"])))
for line, test in cases:
    status, out, err = run("--text=web", "--count", "-q", line)
    expected = count(test)
    check("--text=web --count -q " + line, status == (0 if expected else 1) and out == "%d\n" % expected,
          "%r, expected %d" % (out, expected))

# --- verses byte for byte
for reference, name in [("JOH 3:16", "John 3:16"), ("MAT 5:44", "Matthew 5:44"), ("LUK 17:36", "Luke 17:36")]:
    status, out, err = run("--text=web", "-r", name)
    check("--text=web -r " + name, status == 0 and out == reference + "\t" + web_of[reference] + "\n", repr(out))
check("LUK 17:36 is empty in the WEB", web_of["LUK 17:36"] == "")
status, out, err = run("--text=web", "-r", "Matthew", "-r", "Mark", "-r", "Luke", "-r", "John")
expected = "".join(r + "\t" + t + "\n" for r, t in web)
check("every WEB verse as its line of the text file", status == 0 and out == expected)
status, out, err = run("--text=web", "--format=json", "-r", "Luke 17:35-36")
objects = [json.loads(line) for line in out.splitlines()]
check("JSON of the WEB: quotation marks escaped, the empty verse empty",
      [o["text"] for o in objects] == [web_of["LUK 17:35"], ""], out)

# --- the searched text is the WEB: its own words, marks on them
status, out, err = run("--text=web", "--color=always", "-q", "food")
marked = [l for l in out.splitlines() if "\x1b[01;31m" in l]
check("--text=web marks the WEB's words", status == 0 and len(marked) == count(lambda ws: "food" in ws)
      and all("food" in l.lower() for l in marked))
status, out, err = run("--text=web", "--count", "-q", "G25")
status_kjv, out_kjv, _ = run("--count", "-q", "G25")
check("a Strong's number with --text=web: the verses where the KJV has it", out == out_kjv and status == 0)

# --- --parallel, text and JSON, both ways round
for text_option, first, second in [("--text=kjv", kjv_of, web_of), ("--text=web", web_of, kjv_of)]:
    status, out, err = run(text_option, "--parallel", "-r", "John 11")
    chapter = [r for r, _ in kjv if r.startswith("JOH 11:")]
    expected = "".join(r + "\t" + first[r] + "\t" + second[r] + "\n" for r in chapter)
    check(text_option + " --parallel -r 'John 11'", status == 0 and out == expected)
    status, out, err = run(text_option, "--parallel", "--format=json", "-r", "John 11")
    objects = [json.loads(line) for line in out.splitlines()]
    check(text_option + " --parallel --format=json -r 'John 11'",
          [(o["reference"], o["text"], o["parallel"]) for o in objects] ==
          [(r, first[r], second[r]) for r in chapter])
status, out, err = run("--parallel", "--text=web", "-r", "Luke 17:36")
check("--parallel: the empty verse as such", out == "LUK 17:36\t\t" + kjv_of["LUK 17:36"] + "\n", repr(out))
status, out, err = run("--parallel", "--format=json", "-q", "wept")
objects = [json.loads(line) for line in out.splitlines()]
check("--parallel JSON: marks fall on the searched text",
      objects and all(o["text"][a:b].lower() == "wept" for o in objects for a, b in o["marks"])
      and all(o["parallel"] == web_of[o["reference"]] for o in objects))

# --- the words of Jesus in the WEB, from data/web-speech.txt: the words inside braces.
# Each verse as its plain text and its words, each word's place and whether it is his.
speech = []
with open(os.path.join(source_dir, "data", "web-speech.txt"), encoding="ascii") as f:
    for line in f:
        reference, marked = line.rstrip("\n").split("\t")
        plain, his = "", []
        inside = False
        for c in marked:
            if c in "{}":
                inside = c == "{"
            else:
                plain += c
                his.append(inside)
        spoken = [(m.start(), m.end(), m.group(0).lower(), his[m.start()])
                  for m in re.finditer(r"[A-Za-z]+(?:'[A-Za-z]+)*", plain)]
        speech.append((reference, plain, spoken, marked))
speech_of = {r: (p, s, m) for r, p, s, m in speech}
check("the speech text is the WEB's text with braces", [p for _, p, _, _ in speech] == [t for _, t in web])

def said_by_him(word):
    return [r for r, _, spoken, _ in speech if any(w == word and mine for _, _, w, mine in spoken)]

# Counts and verses of a word in his words: --jesus, J: on the line, J: after the range.
for word in ["love", "father", "kingdom", "bread", "homes", "said", "wept"]:
    expected = said_by_him(word)
    for args in [["--jesus", "-q", word], ["-q", "J: " + word], ["-q", "[MAT-JOH] J: " + word]]:
        status, out, err = run("--text=web", "--method=refs", *args)
        check("--text=web " + " ".join(args), status == (0 if expected else 1) and out.split() ==
              [x for r in expected for x in r.split()], "%r, expected %r" % (out[:200], expected[:5]))

# Verses that show each way his words stand in one (taken from the file): his words, the
# narrator's, his words beginning mid-verse, quoted by another in single quotation marks.
cases = [("JOH 14:2", "homes", True, "In my Father's house are many homes"),
         ("JOH 11:35", "wept", False, "the narrator's verse"),
         ("MAT 3:15", "said", False, "the narrator's said before his words"),
         ("MAT 3:15", "allow", True, "his words begin mid-verse"),
         ("JOH 9:11", "wash", True, "quoted by the man born blind"),
         ("JOH 9:11", "washed", False, "the man's own words after the quotation")]
for reference, word, his, why in cases:
    book, place = reference.split(" ")
    status, out, err = run("--text=web", "--method=refs", "-q", "[%s %s-%s %s] J: %s" % (book, place, book, place, word))
    check("%s J: %s (%s)" % (reference, word, why), (out.split() == reference.split()) == his, repr(out))
status, out, err = run("--text=web", "--jesus", "-r", "John 11:35", "-r", "John 14:2")
check("--jesus -r: only the verses where he speaks", out == "JOH 14:2\t" + web_of["JOH 14:2"] + "\n", repr(out))

# Red letters: his words in red, the rest as it is, for every verse whose quotations stand
# between blanks (so a quotation's punctuation is inside its braces), against the file.
status, out, err = run("--text=web", "--red-letter", "--color=always", "-r", "Matthew", "-r", "Mark", "-r", "Luke", "-r", "John")
shown = dict(l.split("\t", 1) for l in out.splitlines())
between_blanks = [(r, m) for r, _, _, m in speech if "{" in m and not re.search(r"[^ ]\{|\}[^ ]", m)]
wrong = [r for r, m in between_blanks if shown.get(r) != m.replace("{", "\x1b[31m").replace("}", "\x1b[m")]
check("--red-letter: his words in red where the file has them", len(between_blanks) > 1000 and not wrong, repr(wrong[:5]))
check("--red-letter: a verse without his words as it is", shown["JOH 11:35"] == web_of["JOH 11:35"])
status, out, err = run("--text=web", "--red-letter", "--color=always", "-q", "[JOH 14:2-JOH 14:2] homes")
check("--red-letter -q: the mark over his words",
      out == "JOH 14:2\t\x1b[31mIn my Father's house are many \x1b[m\x1b[31m\x1b[01;31mhomes\x1b[m\x1b[31m. If it weren't so, "
      "I would have told you. I am going to prepare a place for you.\x1b[m\n"
      and web_of["JOH 14:2"].startswith("In my Father's house are many homes."), repr(out))

# JSON: the words inside his ranges are the file's, for every verse, in full text and in
# the brief text's window.
def json_words_wrong(out):
    wrong = []
    for line in out.splitlines():
        o = json.loads(line)
        plain, spoken, _ = speech_of[o["reference"]]
        at = plain.find(o["text"])
        if at < 0:
            wrong.append(o["reference"] + " text")
            continue
        for a, b, w, mine in spoken:
            if a >= at and b <= at + len(o["text"]):
                inside = any(x <= a - at and b - at <= y for x, y in o["jesus"])
                if inside != mine:
                    wrong.append("%s %s" % (o["reference"], w))
        if o["supplied"]:
            wrong.append(o["reference"] + " supplied")
    return wrong
status, out, err = run("--text=web", "--red-letter", "--format=json", "-r", "Matthew", "-r", "Mark", "-r", "Luke", "-r", "John")
check("JSON: every verse's jesus ranges hold his words alone", out.count("\n") == 3779 and not json_words_wrong(out),
      repr(json_words_wrong(out)[:5]))
for method in ["brief", "kwic"]:
    for word in ["said", "love", "wash", "come", "and"]:
        status, out, err = run("--text=web", "--red-letter", "--format=json", "--method=" + method, "-q", word)
        check("JSON %s -q %s: the jesus ranges" % (method, word), out and not json_words_wrong(out),
              repr(json_words_wrong(out)[:5]))
status, out, err = run("--text=web", "--jesus", "--format=json", "-q", "love")
objects = [json.loads(l) for l in out.splitlines()]
check("--jesus JSON: each mark inside his words", objects and not json_words_wrong(out) and
      all(any(x <= a and b <= y for x, y in o["jesus"]) for o in objects for a, b in o["marks"]))

# --parallel: the verses are the searched text's, the other text whole beside them.
status, out, err = run("--text=web", "--parallel", "-q", "J: homes")
check("--text=web --parallel -q 'J: homes'", out == "".join("%s\t%s\t%s\n" % (r, web_of[r], kjv_of[r]) for r in said_by_him("homes")),
      repr(out))
status, out, err = run("--parallel", "-q", "J: mansions")
check("--parallel -q 'J: mansions': the KJV's words of Jesus, the WEB beside",
      out == "JOH 14:2\t%s\t%s\n" % (kjv_of["JOH 14:2"], web_of["JOH 14:2"]), repr(out))
status, out, err = run("--text=web", "--parallel", "--format=json", "--red-letter", "-q", "J: homes")
objects = [json.loads(l) for l in out.splitlines()]
check("--parallel JSON with the WEB: its jesus ranges and the KJV beside",
      [(o["reference"], o["parallel"]) for o in objects] == [(r, kjv_of[r]) for r in said_by_him("homes")]
      and not json_words_wrong(out))

# -q -: J: lines among others, each answered.
result = subprocess.run([torvel, "--text=web", "--count", "-q", "-"], input=b"love\nJ: love\nJ: wept\n", capture_output=True)
check("--text=web -q - with J: lines", result.returncode == 0 and result.stdout.decode() ==
      "%d\n%d\n%d\n" % (count(lambda ws: "love" in ws), len(said_by_him("love")), len(said_by_him("wept"))),
      repr(result.stdout))

# --- refusals
for args in [["--text=niv", "-q", "love"], ["--text=web", "--strongs", "G25"],
             ["--text=web", "--method=strongs", "-q", "love"],
             ["--parallel", "--count", "-q", "love"], ["--parallel", "--method=kwic", "-q", "love"],
             ["--parallel", "--words", "lov"]]:
    status, out, err = run(*args)
    check("refused: " + " ".join(args), status == 2 and out == "" and err.startswith("torvel: ")
          and err.count("\n") == 1, err)

# --- the WEB's files: only a run that uses them opens them
kjv_only = os.path.join(os.getcwd(), "kjv-only")
os.mkdir(kjv_only)
for name in ["gospels.dat", "gospels.ndx"]:
    shutil.copy(os.path.join(build_dir, name), kjv_only)
env = dict(os.environ, TORVEL_DATA_DIR=kjv_only)
status, out, err = run("--count", "-q", "love", env=env)
check("a KJV run needs no WEB file", status == 0 and err == "", err)
for args in [["--text=web", "-q", "love"], ["--parallel", "-q", "love"]]:
    status, out, err = run(*args, env=env)
    check("without the WEB's files: " + " ".join(args),
          status == 2 and out == "" and "web-gospels.dat is in none of the folders" in err
          and "web-gospels.ndx is in none of the folders" in err and "gospels.dat " not in err.replace("web-gospels.dat", ""), err)
if shutil.which("strace"):
    trace = os.path.join(os.getcwd(), "trace.txt")
    subprocess.run(["strace", "-f", "-e", "trace=open,openat", "-o", trace, torvel, "-q", "love"],
                   capture_output=True)
    check("a KJV run opens no WEB file", "web-gospels" not in open(trace).read())

# --- the data build makes the WEB's files byte for byte again
rebuilt = os.path.join(os.getcwd(), "rebuilt")
os.mkdir(rebuilt)
result = subprocess.run([os.path.join(build_dir, "build_data"), "--name=web", "--quoting",
                         os.path.join(source_dir, "data", "web-gospels.txt"), rebuilt, rebuilt,
                         os.path.join(source_dir, "data", "web-speech.txt")], capture_output=True)
check("the data build rebuilds the WEB", result.returncode == 0, result.stderr.decode())
for name, built in [("web-gospels.dat", "web-gospels.dat"), ("web-gospels.ndx", "web-gospels.ndx"), ("web_tables.cc", "generated/store/tables/web_tables.cc")]:
    with open(os.path.join(build_dir, built), "rb") as a, open(os.path.join(rebuilt, name), "rb") as b:
        check(name + " rebuilt byte-identical", a.read() == b.read())
result = subprocess.run([os.path.join(build_dir, "build_data"), "--name=web", "--quoting",
                         os.path.join(source_dir, "data", "web-gospels.txt"), rebuilt, rebuilt], capture_output=True)
with open(os.path.join(rebuilt, "web_tables.cc")) as f:
    check("without its speech text the WEB's tables have no speech layer", "speech_layer" not in f.read())

print("batch_web: %d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
EOF
