#!/usr/bin/env bash
# data/kjv-speech.txt against the verse text and against the KJV module it was taken from:
# its words with the marks taken out are data/kjv-gospels.txt's, every mark pairs and
# stands between words, and (where the module is installed) each word lies inside the
# module's quotations of Jesus and its supplied words exactly where the file says, worked
# out here from the module's markup on its own, and the tool makes the committed file.
source "$(dirname "$0")/../checks.sh"
start_batch_test "$@"
speech=$source_dir/data/kjv-speech.txt

sed 's/[][{}]//g' "$speech" >plain.txt
same "the words with the marks taken out are the verse text's" "$text" plain.txt
check "every verse has its line, in order" cmp -s <(cut -f1 "$text") <(cut -f1 "$speech")
check "no mark stands inside a word" bash -c "! grep -q \"[A-Za-z'][][{}]\\+[A-Za-z']\" '$speech'"
check "braces and brackets pair within each verse, each around a word" python3 - "$speech" <<'PY'
import re, sys
for line in open(sys.argv[1]):
    ref, t = line.rstrip("\n").split("\t")
    for o, c in (("{", "}"), ("[", "]")):
        marks = "".join(ch for ch in t if ch in o + c)
        if marks != (o + c) * (len(marks) // 2):
            sys.exit(f"{ref}: {o}{c} do not pair")
        for inner in re.findall(re.escape(o) + "([^" + re.escape(c) + "]*)" + re.escape(c), t):
            if not re.search("[A-Za-z]", inner):
                sys.exit(f"{ref}: an empty {o}{c}")
PY

# The counts of the module's markup, which the file keeps one for one.
check "1944 quotations of Jesus" test "$(grep -o '{' "$speech" | wc -l)" = 1944
check "1294 runs of supplied words" test "$(grep -o '\[' "$speech" | wc -l)" = 1294

if command -v diatheke >/dev/null && diatheke -b system -k modulelist 2>/dev/null | grep -q '^engKJV2006eb'; then
  diatheke -b engKJV2006eb -f internal -o w -k "Matthew 1:1-John 21:25" >module.txt
  check "each word stands in the module's quotations and supplied words as the file says" \
    python3 - module.txt "$speech" <<'PY'
import re, sys
books = {"Matthew": "MAT", "Mark": "MAR", "Luke": "LUK", "John": "JOH"}
def words_of_module(t):
    # Letters with the quotation and the supplied words they stand in; a tag may fall
    # inside a word ("give</w>n"), which the words then run over.
    chars, jesus, added = [], 0, 0
    for piece in re.split(r"(<[^>]*>)", t):
        if piece.startswith("<"):
            if re.match(r'<q\b[^>]*who="Jesus"', piece): jesus += 1
            elif piece == "</q>": jesus -= 1
            elif piece.startswith('<transChange type="added"'): added += 1
            elif piece == "</transChange>": added -= 1
            continue
        piece = piece.replace("\u2019", "'").replace("\u00e6", "ae").replace("\u00c6", "Ae").replace("-", "")
        chars += [(ch, jesus > 0, added > 0) for ch in piece]
    out, word = [], None
    for ch, j, a in chars + [(" ", False, False)]:
        if re.match(r"[A-Za-z']", ch):
            word = [ch, j, a] if word is None else [word[0] + ch, word[1], word[2]]
        elif word is not None:
            out.append(tuple(word))
            word = None
    return out
def words_of_file(t):
    out, jesus, added = [], False, False
    for piece in re.split(r"([][{}])", t):
        if piece in ("{", "}"): jesus = piece == "{"
        elif piece in ("[", "]"): added = piece == "["
        else: out += [(w, jesus, added) for w in re.findall(r"[A-Za-z']+", piece)]
    return out
module = {}
for line in open(sys.argv[1], encoding="utf-8"):
    m = re.match(r"^(Matthew|Mark|Luke|John) (\d+):(\d+): ?(.*)$", line.rstrip("\n"))
    if m: module[f"{books[m[1]]} {m[2]}:{m[3]}"] = words_of_module(m[4])
for line in open(sys.argv[2]):
    ref, t = line.rstrip("\n").split("\t")
    if module.get(ref) != words_of_file(t):
        sys.exit(f"{ref}: differs from the module")
PY
  bash "$source_dir/tools/make_speech_text.sh" made.txt "$text" 2>/dev/null
  same "the tool makes the committed file" "$speech" made.txt
else
  echo "make_speech_text_test: no diatheke with the KJV module; the comparison with the module is skipped"
fi

echo "make_speech_text_test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
