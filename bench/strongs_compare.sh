#!/usr/bin/env bash
# Whole processes of the Strong's forms side by side with the word query they must keep up
# with, in one run: torvel -q love, -q G25 and --strongs love, and -q love of another
# build (the program before a change) when given, then the peer, diatheke's search of the
# KJV module's lemma attribute, where it is installed (SWORD packages diatheke and
# sword-text-kjv; for measuring only). Output goes to /dev/null.
#
#   bash bench/strongs_compare.sh <torvel> [<torvel to compare -q love with>] [rounds]
#
# The commands are timed interleaved, round after round, each once a round; the figure is
# the median wall time in ms, so that the machine's drift falls on every row alike.
set -euo pipefail
torvel=${1:?usage: strongs_compare.sh <torvel> [<other torvel>] [rounds]}
other=${2:-}
rounds=${3:-400}
slow_rounds=20

labels=("-q love" "-q G25" "--strongs love")
commands=("$torvel -q love" "$torvel -q G25" "$torvel --strongs love")
if [ -n "$other" ]; then
  labels+=("-q love, other build")
  commands+=("$other -q love")
fi

# Prints the median of each command's times, a line each, in the order given.
medians() {
  local runs=$1
  shift
  local -a sums=()
  local work
  work=$(mktemp)
  for ((r = 0; r < runs; r++)); do
    for ((c = 1; c <= $#; c++)); do
      local start=$EPOCHREALTIME
      eval "${!c}" >/dev/null 2>&1 || true
      local end=$EPOCHREALTIME
      echo "$c ${start/,/.} ${end/,/.}" >>"$work"
    done
  done
  for ((c = 1; c <= $#; c++)); do
    awk -v c="$c" '$1 == c { printf "%.6f\n", ($3 - $2) * 1000 }' "$work" | sort -g |
      awk '{ t[NR] = $1 } END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.3f\n", m }'
  done
  rm -f "$work"
}

for c in "${commands[@]}"; do eval "$c" >/dev/null 2>&1 || true; done   # warm the page cache
mapfile -t times < <(medians "$rounds" "${commands[@]}")
echo "torvel: $torvel; $rounds interleaved rounds, median ms per process"
echo
echo "| command | ms | / -q love | lines out |"
echo "|---|---:|---:|---:|"
for ((i = 0; i < ${#commands[@]}; i++)); do
  lines=$( (eval "${commands[i]}" 2>/dev/null || true) | wc -l)
  ratio=$(awk -v a="${times[i]}" -v b="${times[0]}" 'BEGIN { printf "%.2f", a / b }')
  echo "| torvel ${labels[i]} | ${times[i]} | $ratio | $lines |"
done
if command -v diatheke >/dev/null && diatheke -b engKJV2006eb -k John 11:35 2>/dev/null | grep -q wept; then
  peer="diatheke -b engKJV2006eb -s attribute -r Mt-Jn -k 'Word//Lemma/G0025'"
  slow=$(medians "$slow_rounds" "$peer")
  ratio=$(awk -v a="$slow" -v b="${times[1]}" 'BEGIN { printf "%.1f", a / b }')
  verses=$( (eval "$peer" || true) | grep -o '[A-Z][a-z]* [0-9]*:[0-9]*' | wc -l)
  echo
  echo "| peer | ms | / torvel -q G25 | verses |"
  echo "|---|---:|---:|---:|"
  echo "| \`$peer\` ($slow_rounds runs) | $slow | $ratio | $verses |"
else
  echo
  echo "diatheke with engKJV2006eb not installed: the peer is skipped"
fi
