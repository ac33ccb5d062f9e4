#!/usr/bin/env bash
# tools/install_deps.sh with stand-ins for id, sudo, apt-get and apt-cache on PATH: as root
# it runs apt-get itself, as another user through sudo, and without sudo it stops with a
# message; the package lists are always fetched before anything is installed. By default
# it installs what the build and the test preset need and none of CI's tools; --ci adds
# those, with the clang runtimes of the release's own clang, and --package what making the
# Debian package needs; e2fsprogs comes where chattr is missing; any other argument is
# refused.
# Called as: install_deps_test.sh <torvel binary> <build dir> <source dir>
set -u
script=$3/tools/install_deps.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

# fake <uid> <with sudo: 0|1> <the release's clang version>: a folder of stand-ins that log
# what they are asked to do; apt-cache answers as Debian's does for the clang package.
# chattr is there when $with_chattr is 1.
with_chattr=1
fake() {
  local bin=$work/bin-$1-$2-$3-$with_chattr
  mkdir -p "$bin"
  [ "$with_chattr" = 1 ] && printf '#!/bin/sh\n' >"$bin/chattr"
  printf '#!/bin/sh\n[ "$1" = -u ] && echo %s\n' "$1" >"$bin/id"
  printf '#!/bin/sh\necho "apt-get $*" >>"%s/log"\n' "$work" >"$bin/apt-get"
  printf '#!/bin/sh\n[ "$*" = "depends clang" ] || exit 100\n' >"$bin/apt-cache"
  printf 'printf "clang\\n  Depends: clang-%s\\n  Breaks: <clang-3.2>\\n"\n' "$3" >>"$bin/apt-cache"
  if [ "$2" = 1 ]; then
    printf '#!/bin/sh\necho sudo >>"%s/log"\nexec "$@"\n' "$work" >"$bin/sudo"
  fi
  chmod +x "$bin"/*
  echo "$bin"
}
# run <uid> <with sudo> <the release's clang version> [argument]...: runs the script, leaves
# its log in $work/log, its status in $work/status
run() {
  local bin
  bin=$(fake "$1" "$2" "$3")
  : >"$work/log"
  # sudo must be found only where the stand-in is: a PATH of the stand-ins and the tools
  # the script needs, with no sudo among them.
  local tools=$work/tools
  mkdir -p "$tools"
  for tool in bash env sed; do ln -sf "$(command -v "$tool")" "$tools/$tool"; done
  PATH=$bin:$tools "$tools/bash" "$script" "${@:4}" >"$work/out" 2>&1
  echo $? >"$work/status"
}
# What the build, the test preset and running the program need: the default list.
default_packages=(cmake g++ make pkg-config libncurses-dev libxxhash-dev libgtest-dev tmux
  ncurses-term procps python3 python3-pyte man-db strace perl)
# What only CI and the other presets need (the clang runtimes are checked on their own).
ci_packages=(clang libbenchmark-dev dpkg-dev file lintian)
# What making the Debian package needs, with --package.
package_packages=(dpkg-dev file)

install_line() { grep '^apt-get install' "$work/log"; }
# installs <package>...: the install line names each of them
installs() {
  local line
  line=$(install_line) || { echo "  no apt-get install"; return 1; }
  for package in "$@"; do
    grep -qw -- "$package" <<<"$line" || { echo "  $package is not installed"; return 1; }
  done
}
# installs_none <package>...: the install line names none of them
installs_none() {
  local line
  line=$(install_line) || { echo "  no apt-get install"; return 1; }
  for package in "$@"; do
    ! grep -qw -- "$package" <<<"$line" || { echo "  $package is installed"; return 1; }
  done
}
# clang_runtimes <version>: exactly the runtimes of that clang, and no util-linux (it is
# essential, and already there)
clang_runtimes() {
  local line
  line=$(install_line) || return 1
  ! grep -qw util-linux <<<"$line" && [ "$(grep -o 'libclang-rt-[0-9]*-dev' <<<"$line")" = "libclang-rt-$1-dev" ]
}
no_clang_runtimes() { ! install_line | grep -q 'libclang-rt'; }

run 0 0 14
check "as root: succeeds" test "$(cat "$work/status")" = 0
check "as root: update, then install, without sudo" \
  bash -c '[ "$(cut -d" " -f1-2 "$1")" = "$(printf "apt-get update\napt-get install")" ]' _ "$work/log"
check "by default: what the build and the tests need" installs "${default_packages[@]}"
check "by default: none of CI's tools" installs_none "${ci_packages[@]}"
check "by default: no clang runtimes" no_clang_runtimes
check "as root: asks no question" grep -q -- ' -y ' "$work/log"
check "without recommended packages" grep -q -- ' --no-install-recommends ' "$work/log"

run 0 0 14 --ci
check "--ci: succeeds" test "$(cat "$work/status")" = 0
check "--ci: what the build and the tests need" installs "${default_packages[@]}"
check "--ci: CI's tools too" installs "${ci_packages[@]}"
check "--ci: the runtimes of clang 14" clang_runtimes 14

run 0 0 19 --ci
check "--ci on a release whose clang is 19: its runtimes" clang_runtimes 19

run 1000 1 14
check "as a user with sudo: succeeds" test "$(cat "$work/status")" = 0
check "as a user with sudo: each apt-get through sudo" \
  bash -c '[ "$(cut -d" " -f1-2 "$1")" = "$(printf "sudo\napt-get update\nsudo\napt-get install")" ]' _ "$work/log"
check "as a user with sudo: the default list" installs "${default_packages[@]}"

run 1000 1 14 --ci
check "as a user with sudo, --ci: CI's tools through sudo" installs "${ci_packages[@]}"

run 0 0 14 --package
check "--package: succeeds" test "$(cat "$work/status")" = 0
check "--package: what the build and the tests need" installs "${default_packages[@]}"
check "--package: what the Debian package needs" installs "${package_packages[@]}"
check "--package: none of CI's other tools" installs_none clang libbenchmark-dev lintian
check "--package: no clang runtimes" no_clang_runtimes

# chattr (the immutable-folder test) comes with e2fsprogs, which a minimal Debian lacks.
for arguments in "" --ci --package; do
  with_chattr=1 run 0 0 14 $arguments
  check "'$arguments' where chattr is there: no e2fsprogs" installs_none e2fsprogs
  with_chattr=0 run 0 0 14 $arguments
  check "'$arguments' where chattr is missing: e2fsprogs" installs e2fsprogs
done

run 1000 0 14
check "as a user without sudo: fails" test "$(cat "$work/status")" != 0
check "as a user without sudo: runs no apt-get" test ! -s "$work/log"
check "as a user without sudo: says why" grep -q "root" "$work/out"

for arguments in "--cl" "ci" "--ci --ci" "--ci --package" "--pack" "--help"; do
  # shellcheck disable=SC2086 # each case is a list of arguments
  run 0 0 14 $arguments
  check "'$arguments': refused with status 2" test "$(cat "$work/status")" = 2
  check "'$arguments': runs no apt-get" test ! -s "$work/log"
  check "'$arguments': says how to call it" grep -q "usage: install_deps.sh \[--ci|--package\]" "$work/out"
done

echo "install_deps: $passed passed, $failed failed"
[ "$failed" = 0 ]
