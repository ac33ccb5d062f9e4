#!/usr/bin/env bash
# Whole-process timings of torvel's batch mode against other ways of searching the
# Gospels: grep over the verse text, and, where installed, diatheke (SWORD) and the bible
# program of Debian's bible-kjv package. torvel is timed twice: the static program the
# benchmarks build, and the program as the Debian package installs it (the app build's
# package unpacked with dpkg -x into a temporary root, or `cmake --install` of the app
# build into one). Every process is started afresh for every run, so start-up is part of
# each figure. Prints two markdown tables with the ratios, all measured in this one run:
# searches that count, every command's output through a pipe, then searches that print
# every verse, their output to /dev/null and again through a pipe.
#
# The commands of a row are timed interleaved: round after round, each command runs a few
# times in turn, so that a spell of load on a shared machine falls on all of them alike,
# and each figure is the median of all its runs.
#
# Usage: bench/compare.sh [torvel binary [app build dir]]
#   defaults: build/bench/torvel (else build/app/torvel), build/app
# Uses hyperfine when installed, otherwise a plain loop timed with bash's EPOCHREALTIME.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
text=$root/data/kjv-gospels.txt
torvel=${1:-}
app_build=${2:-$root/build/app}
if [ -z "$torvel" ]; then
  for candidate in "$root/build/bench/torvel" "$root/build/app/torvel"; do
    if [ -x "$candidate" ]; then torvel=$candidate; break; fi
  done
fi
if [ -z "$torvel" ] || [ ! -x "$torvel" ]; then
  echo "compare.sh: no torvel binary; build one (cmake --workflow --preset bench) or name it" >&2
  exit 2
fi
torvel=$(cd "$(dirname "$torvel")" && pwd)/$(basename "$torvel")
[ -d "$app_build" ] && app_build=$(cd "$app_build" && pwd)
if ! "$torvel" --count -q love >/dev/null; then
  echo "compare.sh: $torvel does not answer a batch query" >&2
  exit 2
fi

rounds=${ROUNDS:-15}          # rounds of the interleaved runs
round_runs=${ROUND_RUNS:-20}  # runs of each command in a round
slow_runs=${SLOW_RUNS:-10}    # runs of diatheke, which takes a good part of a second

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Run from an empty folder, as a user away from any data files would.
mkdir "$work/empty"
cd "$work/empty"

# The installed program: the package if the app build made one, else its install rules.
installed=
installed_from=
deb=$(ls "$app_build"/torvel_*.deb 2>/dev/null | head -1 || true)
if [ -n "$deb" ] && command -v dpkg >/dev/null; then
  dpkg -x "$deb" "$work/root" && installed=$work/root/usr/bin/torvel && installed_from="package $(basename "$deb")"
elif [ -f "$app_build/cmake_install.cmake" ]; then
  cmake --install "$app_build" --prefix "$work/root/usr" --strip >/dev/null &&
    installed=$work/root/usr/bin/torvel && installed_from="cmake --install --strip of $app_build"
fi
if [ -n "$installed" ] && ! "$installed" --count -q love >/dev/null; then installed=; fi
have_installed=0
[ -n "$installed" ] && have_installed=1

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

# run_once COMMAND...: one run of the command, its output where OUTPUT says: /dev/null, or
# with OUTPUT=pipe through a pipe (GNU grep notices /dev/null and stops at its first match,
# so only through a pipe does it print every line it finds).
run_once() {
  if [ "${OUTPUT:-null}" = pipe ]; then "$@" 2>/dev/null | cat >/dev/null; else "$@" >/dev/null 2>&1; fi
}
# quoted COMMAND...: the command as one line of shell words.
quoted() { printf '%q ' "$@"; }
# median_ms ROUNDS RUNS COMMAND_LINE...: for each command line (made by quoted), the median
# wall time of one run in milliseconds, one a line, the commands run interleaved: ROUNDS
# rounds, each running every command RUNS times in turn. Each round starts with the next
# command, since the first of a round runs slower, after the work between rounds.
median_ms() {
  local rounds=$1 runs=$2 round i c k start end
  shift 2
  local count=$#
  local -a commands=("$@") order
  : >"$work/times"
  for ((round = 0; round < rounds; round++)); do
    order=()
    for ((k = 0; k < count; k++)); do order+=($(((round + k) % count))); done
    if [ "$have_hyperfine" = 1 ]; then
      local -a rotated=()
      for c in "${order[@]}"; do rotated+=("${commands[c]}"); done
      hyperfine -N --style none --warmup 1 --runs "$runs" --output="${OUTPUT:-null}" -i \
        --export-json "$work/round.json" -- "${rotated[@]}" >/dev/null 2>&1
      python3 - "$work/round.json" "${order[@]}" >>"$work/times" <<'PY'
import json, sys
order = sys.argv[2:]
for index, result in enumerate(json.load(open(sys.argv[1]))["results"]):
    for t in result["times"]:
        print(order[index], t * 1000)
PY
    else
      for c in "${order[@]}"; do
        local line=${commands[c]}
        eval "run_once $line" || true   # warm-up
        for ((i = 0; i < runs; i++)); do
          start=$EPOCHREALTIME
          eval "run_once $line" || true
          end=$EPOCHREALTIME
          echo "$c ${start/,/.} ${end/,/.}" >>"$work/loop"
        done
      done
      awk '{ printf "%d %.6f\n", $1, ($3 - $2) * 1000 }' "$work/loop" >>"$work/times"
      : >"$work/loop"
    fi
  done
  for ((c = 0; c < count; c++)); do
    awk -v c="$c" '$1 == c { print $2 }' "$work/times" | sort -g |
      awk '{ t[NR] = $1 } END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.3f\n", m }'
  done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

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

header="| query | torvel"
rule="|---|---:"
if [ "$have_installed" = 1 ]; then
  header+=" | installed | installed / torvel"
  rule+="|---:|---:"
fi
header+=" | grep | grep / torvel"
rule+="|---:|---:"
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
if [ "$have_installed" = 1 ]; then
  echo "installed: $installed_from"
else
  echo "installed program: none (no package or install rules in $app_build; cmake --workflow --preset app): skipped"
fi
echo "timing: $([ "$have_hyperfine" = 1 ] && hyperfine --version || echo 'EPOCHREALTIME loop')," \
  "median wall time per process in ms, interleaved: $rounds rounds of $round_runs runs of each" \
  "command of a row in turn ($((rounds * round_runs)) runs each); diatheke $slow_runs runs;" \
  "counts through a pipe"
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
  commands=("$(quoted "$torvel" "${torvel_args[@]}")")
  [ "$have_installed" = 1 ] && commands+=("$(quoted "$installed" "${torvel_args[@]}")")
  commands+=("$(quoted grep "${grep_args[@]}" "$text")")
  if [ "$have_bible" = 1 ] && [ "$bible_words" != - ]; then
    eval "set -- $bible_words"
    commands+=("$(quoted bible -f "$@")")
  fi
  # Through a pipe, as a script reads a count: GNU grep -c with its output on /dev/null
  # stops at the first match, which would time its start and one line.
  mapfile -t times < <(OUTPUT=pipe median_ms "$rounds" "$round_runs" "${commands[@]}")
  ours=${times[0]}
  next=1
  line="| $label | $ours"
  if [ "$have_installed" = 1 ]; then
    line+=" | ${times[next]} | $(ratio "${times[next]}" "$ours")"
    next=$((next + 1))
  fi
  theirs=${times[next]}
  next=$((next + 1))
  line+=" | $theirs | $(ratio "$theirs" "$ours")"
  our_count=$("$torvel" --count "${torvel_args[@]}" || true)
  grep_count=$(grep "${grep_args[@]}" "$text" || true)
  if [ "$have_diatheke" = 1 ]; then
    if [ "$diatheke_words" = - ]; then line+=" | - | -"; else
      eval "set -- $diatheke_words"
      slow=$(OUTPUT=pipe median_ms "$slow_runs" 1 "$(quoted diatheke -b engKJV2006eb "$@")")
      line+=" | $slow | $(ratio "$slow" "$ours")"
    fi
  fi
  if [ "$have_bible" = 1 ]; then
    if [ "$bible_words" = - ]; then line+=" | - | -"; else
      line+=" | ${times[next]} | $(ratio "${times[next]}" "$ours")"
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
color: a*#--color=always -q 'a*'#-
kwic: a*#--method=kwic -q 'a*'#-
kwic aligned: a*#--method=kwic --width 80 -q 'a*'#-
kwic JSON: a*#--method=kwic --format=json -q 'a*'#-
stats: the#--stats -q the#-
stats: a* by word#--stats=word -q 'a*'#-
context: -C 2 bread#-C 2 -q bread#grep -iw -C 2 bread
reference: John 3:16#-r 'John 3:16'#grep -P '^JOH 3:16\t'
reference: Matthew 5-7#-r 'Matthew 5-7'#grep -E '^MAT [5-7]:'
EOF
)

# print_times COMMAND_LINE...: the medians of the command lines, their output first to
# /dev/null, then through a pipe, all of them interleaved in both.
print_times() {
  median_ms "$rounds" "$round_runs" "$@"
  OUTPUT=pipe median_ms "$rounds" "$round_runs" "$@"
}

echo
header="| printing | torvel"
rule="|---|---:"
[ "$have_installed" = 1 ] && { header+=" | installed | installed / torvel"; rule+="|---:|---:"; }
header+=" | peer | peer / torvel | torvel, pipe"
rule+="|---:|---:|---:"
[ "$have_installed" = 1 ] && { header+=" | installed, pipe | installed / torvel, pipe"; rule+="|---:|---:"; }
header+=" | peer, pipe | peer / torvel, pipe | lines (torvel, peer) | same output |"
rule+="|---:|---:|---|---|"
echo "$header"
echo "$rule"
while IFS="#" read -r label torvel_words peer_words; do
  eval "set -- $torvel_words"
  torvel_args=("$@")
  commands=("$(quoted "$torvel" "${torvel_args[@]}")")
  [ "$have_installed" = 1 ] && commands+=("$(quoted "$installed" "${torvel_args[@]}")")
  have_peer=0
  if [ "$peer_words" != - ]; then
    have_peer=1
    eval "set -- $peer_words"
    peer_args=("$@")
    commands+=("$(quoted "${peer_args[@]}" "$text")")
  fi
  mapfile -t times < <(print_times "${commands[@]}")
  # times: the commands to /dev/null, then the same through a pipe
  per=${#commands[@]}
  ours=${times[0]}
  ours_piped=${times[per]}
  line="| $label | $ours"
  if [ "$have_installed" = 1 ]; then line+=" | ${times[1]} | $(ratio "${times[1]}" "$ours")"; fi
  if [ "$have_peer" = 1 ]; then
    theirs=${times[per - 1]}
    line+=" | $theirs | $(ratio "$theirs" "$ours")"
  else
    line+=" | - | -"
  fi
  line+=" | $ours_piped"
  if [ "$have_installed" = 1 ]; then line+=" | ${times[per + 1]} | $(ratio "${times[per + 1]}" "$ours_piped")"; fi
  our_lines=$("$torvel" "${torvel_args[@]}" | wc -l || true)
  if [ "$have_peer" = 0 ]; then
    echo "$line | - | - | $our_lines | - |"
    continue
  fi
  theirs_piped=${times[2 * per - 1]}
  peer_lines=$("${peer_args[@]}" "$text" | wc -l || true)
  same=no
  if cmp -s <("$torvel" "${torvel_args[@]}") <("${peer_args[@]}" "$text"); then same=yes; fi
  echo "$line | $theirs_piped | $(ratio "$theirs_piped" "$ours_piped") | $our_lines, $peer_lines | $same |"
done <<<"$printing"
