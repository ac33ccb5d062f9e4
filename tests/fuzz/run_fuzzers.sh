#!/usr/bin/env bash
# Runs every fuzz target of a libFuzzer build side by side for a bounded time, each from
# the kept corpus, and reports how many inputs each ran. Any crash, leak, timeout or
# exhausted memory fails the run; the input that did it is kept under <build dir>/fuzz-artifacts.
# Usage: bash tests/fuzz/run_fuzzers.sh <build dir> <seconds per target> [processes per target]
set -u

build_dir=$(cd "$1" && pwd) || exit 2
seconds=$2
forks=${3:-1}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
corpus_dir=$source_dir/tests/fuzz/corpus
artifacts=$build_dir/fuzz-artifacts
work=$(mktemp -d /tmp/torvel-fuzz-run-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"

# The longest input worth trying for each target: longer ones only repeat what is there.
declare -A max_len=([query]=64 [reference]=24 [batch_reference]=64 [batch]=200 [settings]=80 [data]=600 [key_decoder]=256 [program]=600)

targets=()
for binary in "$build_dir"/*_fuzz; do
  [ -x "$binary" ] || continue
  targets+=("$(basename "$binary" _fuzz)")
done
if [ "${#targets[@]}" -eq 0 ]; then
  echo "no fuzz targets in $build_dir (configure with the sanitize preset)"
  exit 2
fi

for name in "${targets[@]}"; do
  mkdir -p "$work/$name"
  options=(-max_total_time="$seconds" -timeout=10 -max_len="${max_len[$name]:-4096}"
           -artifact_prefix="$artifacts/$name-" -print_final_stats=1)
  [ -f "$source_dir/tests/fuzz/$name.dict" ] && options+=(-dict="$source_dir/tests/fuzz/$name.dict")
  # Batch mode reports refused input on standard error, a line for nearly every input.
  [ "$name" = batch ] && options+=(-close_fd_mask=2)
  [ "$forks" -gt 1 ] && options+=(-fork="$forks")
  # New inputs go to a scratch corpus; the kept one is only read.
  ( cd "$work" && "$build_dir/${name}_fuzz" "${options[@]}" "$work/$name" "$corpus_dir/$name" \
      >"$work/$name.log" 2>&1
    echo $? >"$work/$name.status" ) &
done
wait

# The number of inputs run: the last status line of libFuzzer ("#N ..." or "#N: ...").
runs_of() { grep -aoE '^#[0-9]+' "$1" | tail -1 | tr -d '#'; }

total=0
failed=0
for name in "${targets[@]}"; do
  status=$(cat "$work/$name.status")
  runs=$(runs_of "$work/$name.log")
  runs=${runs:-0}
  total=$((total + runs))
  if [ "$status" -eq 0 ]; then
    printf '%-12s %12d inputs, no fault\n' "$name" "$runs"
  else
    printf '%-12s %12d inputs, FAILED (status %s)\n' "$name" "$runs" "$status"
    grep -aE 'ERROR|SUMMARY|fuzz check failed|Test unit written|runtime error' "$work/$name.log" | head -20
    failed=1
  fi
done
printf '%-12s %12d inputs in %s s a target\n' "all" "$total" "$seconds"
exit "$failed"
