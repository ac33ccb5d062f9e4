#!/usr/bin/env bash
# Batch mode maps no terminal library. A dynamically linked torvel loads ncursesw only when
# its screen program starts, and says why plainly when it cannot; a static one links it in.
# Called as: curses_load_test.sh <torvel binary> <build dir> <source dir>
set -u
torvel=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$3
unset TORVEL_DATA_DIR

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
mkdir "$work/empty"

# Verses with the word love, from the verse text: words are runs of letters and apostrophes.
want=$(awk -F'\t' '{ n = split(tolower($2), w, /[^a-z'\'']+/)
         for (i = 1; i <= n; i++) if (w[i] == "love") { c++; break } } END { print c }' \
  "$source_dir/data/kjv-gospels.txt")

(cd "$work/empty" && maps_of_batch_run "$work/batch.maps" "$work/batch.out" "$torvel")
check "the batch run answered ($want verses with love)" test "$(cat "$work/batch.out")" = "$want"
check "the batch run's memory map was read" grep -q "$(basename "$torvel")" "$work/batch.maps"
check "a batch run maps no terminal library" bash -c '! grep -qE "libncurses|libtinfo" "$1"' _ "$work/batch.maps"

# A program that names no terminal library among the ones it needs loads it itself.
dynamic=0
if readelf -d "$torvel" 2>/dev/null | grep -q 'NEEDED.*libc\.so'; then dynamic=1; fi
if [ "$dynamic" = 1 ]; then
  check "the program does not need ncursesw to start" \
    bash -c '! readelf -d "$1" | grep -qE "NEEDED.*(ncurses|tinfo)"' _ "$torvel"
  if maps_of_screen_program "$work/screen.maps" "$work/screen.txt" "$work/empty" "$torvel"; then
    pass
    check "the screen program has loaded ncursesw" grep -q 'libncursesw' "$work/screen.maps"
  else
    fail "the screen program drew no status line"
    cat "$work/screen.txt"
  fi
  # A library that the loader finds but cannot load: the reason, and the terminal untouched.
  mkdir "$work/broken"
  library=$(ldconfig -p 2>/dev/null | grep -o 'libncursesw\.so\.[0-9]*' | head -1)
  echo "not a library" >"$work/broken/${library:-libncursesw.so.6}"
  TERM=xterm LD_LIBRARY_PATH=$work/broken script -qec "$(printf '%q ' "$torvel")" /dev/null \
    </dev/null >"$work/broken.out" 2>&1
  status=$?
  status_is "a screen program without its library" 125 "$status"
  check "it says the terminal library could not be loaded, and why" \
    grep -q 'torvel: the terminal library could not be loaded (.*libncursesw.*)' "$work/broken.out"
  check "it sent the terminal nothing else" \
    bash -c '! tr -d "\r" <"$1" | grep -v "^torvel: the terminal library" | grep -q .' _ "$work/broken.out"
  (cd "$work/empty" && LD_LIBRARY_PATH=$work/broken "$torvel" --count -q love) >"$work/broken.batch" 2>&1
  check "batch mode runs without the terminal library" test "$(cat "$work/broken.batch")" = "$want"
else
  echo "static program: the terminal library is linked in, nothing is loaded"
fi

echo "curses load: $passed passed, $failed failed"
[ "$failed" = 0 ]
