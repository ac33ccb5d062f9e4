#!/usr/bin/env bash
# The order in which the program looks for its data files: the current folder first, then
# the data folder of its layout (installed: ../share/torvel beside a bin folder; a build
# tree: beside the binary), then the other one. Which copies it looked at shows in the
# warnings for damaged copies, which it names as it skips them.
# Called as: data_folders_test.sh <torvel binary> <build dir> <source dir>
set -u
torvel=$1
build_dir=$2
source_dir=$3
unset TORVEL_DATA_DIR

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

want=$(awk -F'\t' '{ n = split(tolower($2), w, /[^a-z'\'']+/)
         for (i = 1; i <= n; i++) if (w[i] == "love") { c++; break } } END { print c }' \
  "$source_dir/data/kjv-gospels.txt")

# good FOLDER / damaged FOLDER: both data files there, whole or each cut by one byte.
good() {
  mkdir -p "$1"
  cp "$build_dir/gospels.dat" "$build_dir/gospels.ndx" "$1/"
}
damaged() {
  mkdir -p "$1"
  for name in gospels.dat gospels.ndx; do head -c -1 "$build_dir/$name" >"$1/$name"; done
}

# Each case: a tree with the binary at bin/torvel (installed) or build/torvel (build tree),
# data files placed in it, and the copies the run must warn about, relative to the tree.
# layout # good copies in # damaged copies in # warned about
cases=$(cat <<'EOF_CASES'
installed, nothing in the current folder#share/torvel#bin#
installed, damaged copies in the current folder#share/torvel#run#run/gospels.dat run/gospels.ndx
installed, good copies in the current folder#run#share/torvel bin#
installed, data only beside the binary#bin#-#
build tree, nothing in the current folder#build#share/torvel#
build tree, damaged copies beside the binary#share/torvel#build#build/gospels.dat build/gospels.ndx
build tree, data only in ../share/torvel#share/torvel#-#
EOF_CASES
)
n=0
while IFS="#" read -r label good_in damaged_in warned; do
  n=$((n + 1))
  tree=$work/tree$n
  mkdir -p "$tree/run"
  case $label in
    installed*) binary=$tree/bin/torvel ;;
    *) binary=$tree/build/torvel ;;
  esac
  mkdir -p "$(dirname "$binary")"
  cp "$torvel" "$binary"
  for folder in $good_in; do good "$tree/$folder"; done
  [ "$damaged_in" = - ] || for folder in $damaged_in; do damaged "$tree/$folder"; done
  got=$(cd "$tree/run" && "$binary" --count -q love 2>"$work/err")
  check "$label: answers ($want verses, got $got)" test "$got" = "$want"
  expected_warnings=
  for copy in $warned; do
    # Copies in the current folder are named as looked for, the others by their path.
    case $copy in
      run/*) path=${copy#run/} ;;
      build/*) path=$tree/$copy ;;
    esac
    expected_warnings+="torvel: warning: skipping damaged data file $path"$'\n'
  done
  check "$label: warns of exactly [${warned}] (got: $(tr '\n' ';' <"$work/err"))" \
    test "$(cat "$work/err")" = "${expected_warnings%$'\n'}"
done <<<"$cases"

# An installed program started away from any data files opens none that is not there but
# those it looks for in the current folder.
if command -v strace >/dev/null; then
  tree=$work/plain
  mkdir -p "$tree/bin" "$tree/run"
  cp "$torvel" "$tree/bin/torvel"
  good "$tree/share/torvel"
  (cd "$tree/run" && strace -f -e trace=open,openat -o "$work/trace" "$tree/bin/torvel" --count -q love >/dev/null 2>&1)
  failed_opens=$(grep -E 'gospels\.(dat|ndx)' "$work/trace" | grep -- '= -1' | grep -oE '"[^"]*"' | tr '\n' ' ')
  check "installed: the only data files looked for in vain are the current folder's (got: $failed_opens)" \
    test "$failed_opens" = '"gospels.dat" "gospels.ndx" '
else
  echo "strace is not installed: the look-ups that find nothing are not counted"
fi

echo "data folders: $passed passed, $failed failed"
[ "$failed" = 0 ]
