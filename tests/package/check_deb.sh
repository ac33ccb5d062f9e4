#!/usr/bin/env bash
# Checks the Debian package that `cpack -G DEB` made in an app build, as a user gets it:
# its name and control fields, lintian, the files it installs (also against what
# `cmake --install --strip` lays out), and the installed program, man page and bash
# completion, run from an empty folder out of a throwaway root. With CI=true and as root
# it also installs the package as the README does (apt-get install ./torvel_*.deb), runs it
# from PATH, and purges it again.
# Called as: check_deb.sh <app build dir> <source dir>
set -u
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
unset TORVEL_DATA_DIR NO_COLOR GREP_COLORS GREP_COLOR

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$build_dir/torvel_${version}_${arch}.deb

work=$(mktemp -d)
installed_by_us=0
cleanup() {
  [ "$installed_by_us" = 1 ] && dpkg --purge torvel >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
field() { dpkg-deb -f "$deb" "$1"; }

if [ -z "$version" ] || [ ! -f "$deb" ]; then
  echo "FAIL: no package torvel_${version}_${arch}.deb in $build_dir (run cpack -G DEB there)"
  exit 1
fi

# --- control fields
check "Package is torvel" test "$(field Package)" = torvel
check "Version is the project's ($version)" test "$(field Version)" = "$version"
check "Architecture is $arch" test "$(field Architecture)" = "$arch"
check "Section is text" test "$(field Section)" = text
depends=$(field Depends)
for library in libc6 libncursesw6 libtinfo6; do
  check "Depends names $library (Depends: $depends)" grep -q "\b$library (>= " <<<"$depends"
done
description=$(field Description)
check "Description has a synopsis and a long text" \
  test "$(grep -c '' <<<"$description")" -ge 5
# cpack writes the description file into an XML-escaped field, so an apostrophe, & or quote
# would reach users as &apos; and the like.
check "Description is the text of dist/package-description, unescaped" \
  test "$(sed -n '2,$p' <<<"$description" | sed 's/^ //; s/^\.$//')" = "$(cat "$source_dir/dist/package-description")"
check "Maintainer is set" test -n "$(field Maintainer)"

# --- lintian: neither errors nor warnings (tags of lower levels are printed for the record)
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.txt" 2>&1
  status=$?
  cat "$work/lintian.txt"
  check "lintian finds no error and no warning" test "$status" = 0
else
  echo "FAIL: lintian is not installed (tools/install_deps.sh installs it)"
  failed=$((failed + 1))
fi

# --- the files, and the same layout from cmake --install --strip
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep -v '^/\?$' | sort >"$work/package.list"
DESTDIR=$work/staged cmake --install "$build_dir" --prefix /usr --strip >/dev/null
(cd "$work/staged" && find . -mindepth 1 | sed 's|^\.||' | sort) >"$work/install.list"
check "cmake --install --strip lays out what the package holds" \
  diff -u "$work/package.list" "$work/install.list"

root=$work/root
dpkg -x "$deb" "$root"
for file in usr/bin/torvel usr/share/torvel/gospels.dat usr/share/torvel/gospels.ndx \
  usr/share/torvel/web-gospels.dat usr/share/torvel/web-gospels.ndx \
  usr/share/torvel/TORVEL.HLP usr/share/man/man1/torvel.1.gz \
  usr/share/bash-completion/completions/torvel usr/share/doc/torvel/copyright \
  usr/share/doc/torvel/changelog.gz; do
  check "package holds /$file" test -s "$root/$file"
done
check "the binary is stripped" bash -c 'file "$1" | grep -q ", stripped"' _ "$root/usr/bin/torvel"
check "the staged binary is stripped too" \
  bash -c 'file "$1" | grep -q ", stripped"' _ "$work/staged/usr/bin/torvel"
check "the man page is gzip data" gzip -t "$root/usr/share/man/man1/torvel.1.gz"

# --- the installed program from an empty folder
# Verses with the word love, from the verse text: words are runs of letters and apostrophes.
awk -F'\t' '{ n = split(tolower($2), w, /[^a-z'\'']+/)
              for (i = 1; i <= n; i++) if (w[i] == "love") { print; break } }' \
  "$source_dir/data/kjv-gospels.txt" >"$work/love.want"
check "the verse text has verses with love" test -s "$work/love.want"
empty=$work/empty
mkdir "$empty"
answers_love() {   # <torvel>
  (cd "$empty" && "$1" -q love) >"$work/love.got" 2>&1 && cmp -s "$work/love.want" "$work/love.got"
}
check "the packaged program answers -q love from an empty folder" answers_love "$root/usr/bin/torvel"

# --- the terminal library: loaded by the screen program, never by a batch run
maps_of_batch_run "$work/batch.maps" "$work/batch.out" "$root/usr/bin/torvel"
check "a batch run of the packaged program answers" test "$(cat "$work/batch.out")" = "$(grep -c '' "$work/love.want")"
check "a batch run of the packaged program maps no terminal library" \
  bash -c 'grep -q "/usr/bin/torvel" "$1" && ! grep -qE "libncurses|libtinfo" "$1"' _ "$work/batch.maps"
if command -v tmux >/dev/null; then
  if maps_of_screen_program "$work/screen.maps" "$work/screen.txt" "$empty" "$root/usr/bin/torvel"; then
    pass
    check "the packaged screen program has loaded ncursesw" grep -q libncursesw "$work/screen.maps"
  else
    fail "the packaged screen program drew no status line from an empty folder"
    cat "$work/screen.txt"
  fi
else
  fail "tmux is not installed (tools/install_deps.sh installs it)"
fi

# --- the man page renders
renders() {   # <man page>
  LC_ALL=C MANWIDTH=100 man -l "$1" 2>"$work/man.err" >"$work/man.txt" &&
    ! grep -q . "$work/man.err" && grep -q "^NAME" "$work/man.txt" && grep -q "torvel -q love" "$work/man.txt"
}
check "man -l renders the man page without a complaint" renders "$root/usr/share/man/man1/torvel.1.gz"

# --- bash completion: what bash would offer at a point of a command line
completes() {   # <completion file> <want> <words>...
  local file=$1 want=$2
  shift 2
  local got
  got=$(bash --norc --noprofile -c '
    source "$1" || exit 1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    registered=$(complete -p torvel) || exit 1
    function=${registered#*-F }
    "${function%% *}" torvel "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    echo "${COMPREPLY[*]}"' _ "$file" "$@")
  [ "$got" = "$want" ] || { echo "  completing [$*]: got [$got], want [$want]"; return 1; }
}
completion=$root/usr/share/bash-completion/completions/torvel
check "completion: --me becomes --method=" completes "$completion" "--method=" torvel --me
check "completion: --method= offers the methods" completes "$completion" "full brief refs kwic strongs" torvel --method =
check "completion: --str becomes --strongs" completes "$completion" "--strongs" torvel --str
check "completion: --method=b becomes --method=brief" completes "$completion" "--method=brief" torvel --method=b
check "completion: --format= offers text and json" completes "$completion" "text json" torvel --format = ""
check "completion: --format then a blank offers text and json" completes "$completion" "text json" torvel --format ""
check "completion: nothing to offer for a query line" completes "$completion" "" torvel -q ""
check "completion: no options after --" completes "$completion" "" torvel -- --me
check "completion: the first word may be ram or bios" completes "$completion" "bios" torvel b

# --- a real install, where CI may change the machine
if [ "${CI:-}" = true ] && [ "$(id -u)" = 0 ]; then
  if dpkg -s torvel >/dev/null 2>&1; then
    echo "FAIL: a torvel package is installed already; not replacing it"
    failed=$((failed + 1))
  elif (cd "$build_dir" && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    "./${deb##*/}") >"$work/apt.log" 2>&1; then
    installed_by_us=1
    passed=$((passed + 1))
    check "the installed program is /usr/bin/torvel" test "$(command -v torvel)" = /usr/bin/torvel
    check "apt-get install: torvel -q love from an empty folder" answers_love torvel
    check "apt-get install: man -l renders the man page" renders /usr/share/man/man1/torvel.1.gz
    check "apt-get install: completion of --me" \
      completes /usr/share/bash-completion/completions/torvel "--method=" torvel --me
  else
    cat "$work/apt.log"
    echo "FAIL: apt-get install ./${deb##*/}"
    failed=$((failed + 1))
  fi
fi

echo "package: $passed passed, $failed failed"
[ "$failed" = 0 ]
