#!/usr/bin/env bash
# Installs into a temporary prefix and runs the installed program from an empty folder:
# it must find its data in <prefix>/share/torvel, also after the tree is moved.
# Called as: install_test.sh <torvel binary> <build dir> <source dir>
set -u
build_dir=$2
source_dir=$3
unset TORVEL_DATA_DIR

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

if ! cmake --install "$build_dir" --prefix "$prefix" --strip >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "install: 0 passed, 1 failed"
  exit 1
fi

for file in bin/torvel share/torvel/gospels.dat share/torvel/gospels.ndx share/torvel/TORVEL.HLP \
  share/torvel/web-gospels.dat share/torvel/web-gospels.ndx \
  share/man/man1/torvel.1.gz share/bash-completion/completions/torvel share/doc/torvel/copyright \
  share/doc/torvel/changelog.gz; do
  check "installed $file" test -s "$prefix/$file"
done
check "installed binary is executable" test -x "$prefix/bin/torvel"
if command -v file >/dev/null; then
  check "installed binary is stripped" bash -c 'file -L "$1" | grep -q ", stripped"' _ "$prefix/bin/torvel"
fi
check "man page has its sections" \
  bash -c 'for s in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" EXAMPLES; do
             gzip -dc "$1" | grep -q "^\.SH \"\{0,1\}$s" || exit 1; done' _ "$prefix/share/man/man1/torvel.1.gz"
if command -v man >/dev/null; then
  check "man page renders" bash -c 'LC_ALL=C MANWIDTH=100 man -l "$1" 2>/dev/null | grep -q "torvel -q love"' _ \
    "$prefix/share/man/man1/torvel.1.gz"
fi

# Verses with the word love, from the verse text: words are runs of letters and apostrophes.
want=$(awk -F'\t' '{ n = split(tolower($2), w, /[^a-z'\'']+/)
                     for (i = 1; i <= n; i++) if (w[i] == "love") { c++; break } }
                   END { print c }' "$source_dir/data/kjv-gospels.txt")

elsewhere=$work/elsewhere
mkdir "$elsewhere"
got=$(cd "$elsewhere" && "$prefix/bin/torvel" --count -q love 2>&1)
check "installed torvel run from an empty folder counts $want verses (got: $got)" test "$got" = "$want"
want_text=$(awk -F'\t' '$1 == "JOH 11:35"' "$source_dir/data/kjv-gospels.txt")
got=$(cd "$elsewhere" && "$prefix/bin/torvel" -q '[JOH 11:35-JOH 11:35]' 2>&1)
check "installed torvel decodes the text (got: $got)" test "$got" = "$want_text"
want_text=$(awk -F'\t' '$1 == "JOH 3:16"' "$source_dir/data/web-gospels.txt")
got=$(cd "$elsewhere" && "$prefix/bin/torvel" --text=web -r 'John 3:16' 2>&1)
check "installed torvel finds the WEB beside the KJV (got: $got)" test "$got" = "$want_text"

# The README's removal recipe, run on an install of its own, leaves no file and no folder
# but those a Debian /usr/local has before any install (bin, share, share/man).
again=$work/again
cmake --install "$build_dir" --prefix "$again" >"$work/install.log" 2>&1
recipe=$(sed -n '/^CMake has no uninstall step/,/^Either way/p' "$source_dir/README.md" | sed -n 's/^    //p' |
  sed -e 's/sudo //g' -e "s|/usr/local|$again|g" -e "s|build/app/install_manifest.txt|$build_dir/install_manifest.txt|g")
check "the README has a removal recipe" test -n "$recipe"
bash -c "set -e; $recipe" >"$work/remove.log" 2>&1
status_is "the removal recipe runs ($(head -3 "$work/remove.log"))" 0 $?
left=$(cd "$again" && find . -mindepth 1 | sort | tr '\n' ' ')
check "the removal recipe leaves only bin, share and share/man (left: $left)" test "$left" = "./bin ./share ./share/man "

mv "$prefix" "$work/moved"
got=$(cd "$elsewhere" && "$work/moved/bin/torvel" --count -q love 2>&1)
check "a moved install still finds its data (got: $got)" test "$got" = "$want"

echo "install: $passed passed, $failed failed"
[ "$failed" = 0 ]
