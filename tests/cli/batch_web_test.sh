#!/usr/bin/env bash
# The World English Bible in batch mode, end to end, against data/web-gospels.txt (and
# data/kjv-gospels.txt for --parallel) read here on their own: --text=web counts of words,
# a prefix and phrases, its verses byte for byte (every one of them, and the empty LUK
# 17:36), --parallel in text and JSON, the refusals, the WEB's files opened only by a run
# that needs them and rebuilt byte-identical by the data build.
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

# --- the words of Jesus in the WEB, from data/web-speech.txt: the words inside braces
spoken = []
with open(os.path.join(source_dir, "data", "web-speech.txt"), encoding="ascii") as f:
    for line in f:
        marked = line.rstrip("\n").split("\t")[1]
        inside = "".join(re.findall(r"\{([^}]*)\}", marked))
        spoken.append(words(inside))
check("the speech text is the WEB's text with braces",
      [re.sub(r"[{}]", "", l.rstrip("\n").split("\t")[1]) for l in
       open(os.path.join(source_dir, "data", "web-speech.txt"), encoding="ascii")] == [t for _, t in web])
for word in ["love", "father", "kingdom", "bread"]:
    expected = sum(1 for ws in spoken if word in ws)
    status, out, err = run("--text=web", "--jesus", "--count", "-q", word)
    check("--text=web --jesus --count -q " + word, out == "%d\n" % expected, "%r, expected %d" % (out, expected))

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
                         os.path.join(source_dir, "data", "web-gospels.txt"), rebuilt, rebuilt], capture_output=True)
check("the data build rebuilds the WEB", result.returncode == 0, result.stderr.decode())
for name in ["web-gospels.dat", "web-gospels.ndx"]:
    with open(os.path.join(build_dir, name), "rb") as a, open(os.path.join(rebuilt, name), "rb") as b:
        check(name + " rebuilt byte-identical", a.read() == b.read())

print("batch_web: %d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
EOF
