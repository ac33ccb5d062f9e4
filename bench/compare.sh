#!/usr/bin/env bash
# Whole-process timings of torvel's batch mode against other ways of searching the
# Gospels: grep over the verse text, and, where installed, diatheke (SWORD) and the bible
# program of Debian's bible-kjv package. Every process is started afresh for every run,
# so start-up is part of each figure. Prints two markdown tables with the ratios, all
# measured in this one run: searches that count, then searches that print every verse,
# their output to /dev/null and again through a pipe.
#
# Usage: bench/compare.sh [torvel binary]    (default: build/bench/torvel, build/app/torvel)
# Uses hyperfine when installed, otherwise a plain loop timed with date +%s%N.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
text=$root/data/kjv-gospels.txt
torvel=${1:-}
if [ -z "$torvel" ]; then
  for candidate in "$root/build/bench/torvel" "$root/build/app/torvel"; do
    if [ -x "$candidate" ]; then torvel=$candidate; break; fi
  done
fi
if [ -z "$torvel" ] || [ ! -x "$torvel" ]; then
  echo "compare.sh: no torvel binary; build one (cmake --workflow --preset app) or name it" >&2
  exit 2
fi
if ! "$torvel" --count -q love >/dev/null; then
  echo "compare.sh: $torvel does not answer a batch query" >&2
  exit 2
fi

fast_runs=${FAST_RUNS:-300}   # runs of the programs that answer in milliseconds
slow_runs=${SLOW_RUNS:-10}    # runs of diatheke, which takes a good part of a second

have_diatheke=0
if command -v diatheke >/dev/null && diatheke -b engKJV2006eb -k John 11:35 2>/dev/null | grep -q wept; then
  have_diatheke=1
fi
have_bible=0
if command -v bible >/dev/null && bible -f 'Jn11:35' 2>/dev/null | grep -q wept; then
  have_bible=1
fi
have_hyperfine=0
command -v hyperfine >/dev/null && have_hyperfine=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# mean_ms RUNS COMMAND...: the mean wall time of one run in milliseconds, output to
# /dev/null. OUTPUT=pipe sends it through a pipe instead: GNU grep notices /dev/null and
# stops at its first match, so only through a pipe does it print every line it finds.
# run_once COMMAND...: one run of the command, its output where OUTPUT says.
run_once() {
  if [ "${OUTPUT:-null}" = pipe ]; then "$@" 2>/dev/null | cat >/dev/null; else "$@" >/dev/null 2>&1; fi
}
mean_ms() {
  local runs=$1
  shift
  if [ "$have_hyperfine" = 1 ]; then
    hyperfine -N --style none --warmup 3 --runs "$runs" --output="${OUTPUT:-null}" \
      --export-json "$work/run.json" -- "$(printf '%q ' "$@")" >/dev/null 2>&1
    sed -n 's/^ *"mean": *\([0-9.e+-]*\),*$/\1/p' "$work/run.json" | head -1 |
      awk '{ printf "%.3f", $1 * 1000 }'
  else
    local start end i
    run_once "$@" || true
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do run_once "$@" || true; done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) -v n="$runs" 'BEGIN { printf "%.3f", ns / n / 1e6 }'
  fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

# One query a line: label # torvel arguments # grep arguments # diatheke arguments # bible
# arguments. Arguments are shell words; '-' means the peer has no such search.
queries=$(cat <<'EOF'
rare word: zebedee#--count -q zebedee#-wic zebedee#-s multiword -r Matthew-John -k zebedee#'?in mt1:1-jn21:25' '??zebedee'
mid word: bread#--count -q bread#-wic bread#-s multiword -r Matthew-John -k bread#'?in mt1:1-jn21:25' '??bread'
love#--count -q love#-wic love#-s multiword -r Matthew-John -k love#'?in mt1:1-jn21:25' '??love'
the#--count -q the#-wic the#-s multiword -r Matthew-John -k the#'?in mt1:1-jn21:25' '??the'
prefix: lov*#--count -q 'lov*'#-wic 'lov[a-z]*'#-s regex -r Matthew-John -k '\blov'#-
prefix: a*#--count -q 'a*'#-wic 'a[a-z]*'#-s regex -r Matthew-John -k '\ba'#-
range: [MAT 5-MAT 7] love#--count -q '[MAT 5-MAT 7] love'#-Eic '^MAT [5-7]:.*\blove\b'#-s multiword -r 'Matthew 5-Matthew 7' -k love#'?in mt5:1-mt7:29' '??love'
chain: love, + world#--count -q love -q '+ world'#-Eic '\blove\b.*\bworld\b|\bworld\b.*\blove\b'#-s multiword -r Matthew-John -k love world#'?in mt1:1-jn21:25' '??love' '?and world'
phrase: "kingdom of heaven"#--count -q '"kingdom of heaven"'#-Pic "kingdom of heaven(?![\w'])"#-s phrase -r Matthew-John -k kingdom of heaven#-
phrase: "love one another"#--count -q '"love one another"'#-ic 'love one another'#-s phrase -r Matthew-John -k love one another#-
exclusion: love, - world#--count -q love -q '- world'#-Pic '^(?!.*\bworld\b).*\blove\b'#-#-
alternative: love, / hate#--count -q love -q '/ hate'#-Eic '\b(love|hate)\b'#-s regex -r Matthew-John -k '\b([Ll]ove|[Hh]ate)\b'#-
reference: John 3:16#-r 'John 3:16'#-cP '^JOH 3:16\t'#-k John 3:16#jn3:16
EOF
)

header="| query | torvel | grep | grep / torvel"
rule="|---|---:|---:|---:"
if [ "$have_diatheke" = 1 ]; then
  header+=" | diatheke | diatheke / torvel"
  rule+="|---:|---:"
fi
if [ "$have_bible" = 1 ]; then
  header+=" | bible | bible / torvel"
  rule+="|---:|---:"
fi
header+=" | verses (torvel, grep) |"
rule+="|---|"

echo "torvel: $torvel"
echo "timing: $([ "$have_hyperfine" = 1 ] && hyperfine --version || echo 'date +%s%N loop')," \
  "mean wall time per process in ms ($fast_runs runs; diatheke $slow_runs)"
[ "$have_diatheke" = 1 ] || echo "diatheke with engKJV2006eb not installed: skipped"
[ "$have_bible" = 1 ] || echo "bible (bible-kjv) not installed: skipped"
echo
echo "$header"
echo "$rule"

while IFS="#" read -r label torvel_words grep_words diatheke_words bible_words; do
  eval "set -- $torvel_words"
  torvel_args=("$@")
  eval "set -- $grep_words"
  grep_args=("$@")
  ours=$(mean_ms "$fast_runs" "$torvel" "${torvel_args[@]}")
  theirs=$(mean_ms "$fast_runs" grep "${grep_args[@]}" "$text")
  our_count=$("$torvel" --count "${torvel_args[@]}" || true)
  grep_count=$(grep "${grep_args[@]}" "$text" || true)
  line="| $label | $ours | $theirs | $(ratio "$theirs" "$ours")"
  if [ "$have_diatheke" = 1 ]; then
    if [ "$diatheke_words" = - ]; then line+=" | - | -"; else
      eval "set -- $diatheke_words"
      slow=$(mean_ms "$slow_runs" diatheke -b engKJV2006eb "$@")
      line+=" | $slow | $(ratio "$slow" "$ours")"
    fi
  fi
  if [ "$have_bible" = 1 ]; then
    if [ "$bible_words" = - ]; then line+=" | - | -"; else
      eval "set -- $bible_words"
      other=$(mean_ms "$fast_runs" bible -f "$@")
      line+=" | $other | $(ratio "$other" "$ours")"
    fi
  fi
  echo "$line | $our_count, $grep_count |"
done <<<"$queries"

# Printing: label # torvel arguments # the peer's command and arguments, run over the verse
# text. torvel's full text output has the layout of data/kjv-gospels.txt, so each peer
# prints the same lines, and the last column says whether the two outputs are byte for
# byte the same. grep takes the s of "brother's" for a word and torvel does not, so the s*
# peer skips an s that follows an apostrophe.
printing=$(cat <<'EOF'
text: a*#-q 'a*'#grep -iE '\<a'
text: th*#-q 'th*'#grep -iE '\<th'
text: s*#-q 's*'#grep -iE "(^|[^[:alnum:]_'])s"
text: w*#-q 'w*'#grep -iE '\<w'
text: love#-q love#grep -iw love
all verses: [MAT-JOH]#-q '[MAT-JOH]'#cat
brief: a*#--method=brief -q 'a*'#-
refs: a*#--method=refs -q 'a*'#-
JSON: a*#--format=json -q 'a*'#-
JSON: all verses#--format=json -q '[MAT-JOH]'#-
colour: a*#--color=always -q 'a*'#-
context: -C 2 bread#-C 2 -q bread#grep -iw -C 2 bread
reference: John 3:16#-r 'John 3:16'#grep -P '^JOH 3:16\t'
reference: Matthew 5-7#-r 'Matthew 5-7'#grep -E '^MAT [5-7]:'
EOF
)

echo
echo "| printing | torvel | peer | peer / torvel | torvel, pipe | peer, pipe | peer / torvel, pipe | lines (torvel, peer) | same output |"
echo "|---|---:|---:|---:|---:|---:|---:|---|---|"
while IFS="#" read -r label torvel_words peer_words; do
  eval "set -- $torvel_words"
  torvel_args=("$@")
  ours=$(mean_ms "$fast_runs" "$torvel" "${torvel_args[@]}")
  ours_piped=$(OUTPUT=pipe mean_ms "$fast_runs" "$torvel" "${torvel_args[@]}")
  our_lines=$("$torvel" "${torvel_args[@]}" | wc -l || true)
  if [ "$peer_words" = - ]; then
    echo "| $label | $ours | - | - | $ours_piped | - | - | $our_lines | - |"
    continue
  fi
  eval "set -- $peer_words"
  peer_args=("$@")
  theirs=$(mean_ms "$fast_runs" "${peer_args[@]}" "$text")
  theirs_piped=$(OUTPUT=pipe mean_ms "$fast_runs" "${peer_args[@]}" "$text")
  peer_lines=$("${peer_args[@]}" "$text" | wc -l || true)
  same=no
  if cmp -s <("$torvel" "${torvel_args[@]}") <("${peer_args[@]}" "$text"); then same=yes; fi
  echo "| $label | $ours | $theirs | $(ratio "$theirs" "$ours") | $ours_piped | $theirs_piped |" \
    "$(ratio "$theirs_piped" "$ours_piped") | $our_lines, $peer_lines | $same |"
done <<<"$printing"
