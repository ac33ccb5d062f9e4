#!/usr/bin/env bash
# The two costs of Strong's numbers that must stay with those of words, measured as whole
# processes: a number prefix on the query line against word prefixes, per query in a
# 10,000-line -q - loop (torvel --count -q -, so that the query and not the printing is
# timed), and the text of a number prefix's result against that of a word prefix of about
# the same size, per byte (torvel -q TERM to /dev/null). Given a second build (the program
# before a change), its rows follow.
#
#   bash bench/strongs_speed.sh <torvel> [<other torvel>] [rounds]
#
# Commands are timed interleaved, round after round, each once a round; a figure is the
# median wall time, so that the machine's drift falls on every row alike.
set -euo pipefail
torvel=${1:?usage: strongs_speed.sh <torvel> [<other torvel>] [rounds]}
other=${2:-}
rounds=${3:-31}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

loop_terms=("a*" "t*" "G2*" "G02*" "G5*")
print_terms=("th*" "G2*")
for term in "${loop_terms[@]}"; do
  for ((i = 0; i < 10000; i++)); do echo "$term"; done >"$work/lines.${term//\*/}"
done

# median COMMAND...: the median wall time of each command in ms, one a line, in order.
medians() {
  local log=$work/times
  : >"$log"
  for ((r = 0; r < rounds; r++)); do
    for ((c = 1; c <= $#; c++)); do
      local start=$EPOCHREALTIME
      eval "${!c}" >/dev/null 2>&1 || true
      local end=$EPOCHREALTIME
      echo "$c ${start/,/.} ${end/,/.}" >>"$log"
    done
  done
  for ((c = 1; c <= $#; c++)); do
    awk -v c="$c" '$1 == c { printf "%.6f\n", ($3 - $2) * 1000 }' "$log" | sort -g |
      awk '{ t[NR] = $1 } END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.3f\n", m }'
  done
}

builds=("$torvel")
[ -n "$other" ] && builds+=("$other")
for build in "${builds[@]}"; do
  echo "torvel: $build; $rounds interleaved rounds, medians"
  echo
  commands=()
  for term in "${loop_terms[@]}"; do commands+=("$build --count -q - <$work/lines.${term//\*/}"); done
  commands+=("$build --count -q - </dev/null")
  for c in "${commands[@]}"; do eval "$c" >/dev/null 2>&1 || true; done   # warm the page cache
  mapfile -t times < <(medians "${commands[@]}")
  empty=${times[${#loop_terms[@]}]}
  base=$(awk -v t="${times[0]}" -v e="$empty" 'BEGIN { print (t - e) / 10 }')
  echo "| 10,000 lines of -q - | ms | us a query (start-up taken off) | / a* |"
  echo "|---|---:|---:|---:|"
  for ((i = 0; i < ${#loop_terms[@]}; i++)); do
    awk -v n="${loop_terms[i]}" -v t="${times[i]}" -v e="$empty" -v b="$base" \
      'BEGIN { q = (t - e) / 10; printf "| %s | %.1f | %.2f | %.2f |\n", n, t, q, q / b }'
  done
  echo
  commands=()
  for term in "${print_terms[@]}"; do commands+=("$build -q '$term'" "$build --count -q '$term'"); done
  mapfile -t times < <(medians "${commands[@]}")
  echo "| -q TERM, text to /dev/null | ms | --count -q TERM, ms | bytes | ns a byte (the --count run taken off) | / th* |"
  echo "|---|---:|---:|---:|---:|---:|"
  first=""
  for ((i = 0; i < ${#print_terms[@]}; i++)); do
    bytes=$("$build" -q "${print_terms[i]}" | wc -c)
    printed=${times[2 * i]}
    counted=${times[2 * i + 1]}
    per=$(awk -v t="$printed" -v e="$counted" -v b="$bytes" 'BEGIN { printf "%.3f", (t - e) * 1e6 / b }')
    [ -z "$first" ] && first=$per
    awk -v n="${print_terms[i]}" -v t="$printed" -v e="$counted" -v b="$bytes" -v p="$per" -v f="$first" \
      'BEGIN { printf "| %s | %.3f | %.3f | %d | %.3f | %.2f |\n", n, t, e, b, p, p / f }'
  done
  echo
done
