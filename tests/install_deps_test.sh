#!/usr/bin/env bash
# tools/install_deps.sh with stand-ins for id, sudo, apt-get and apt-cache on PATH: as root
# it runs apt-get itself, as another user through sudo, and without sudo it stops with a
# message; the package lists are always fetched before anything is installed, and the
# clang runtimes are those of the release's own clang.
# Called as: install_deps_test.sh <torvel binary> <build dir> <source dir>
set -u
script=$3/tools/install_deps.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# fake <uid> <with sudo: 0|1> <the release's clang version>: a folder of stand-ins that log
# what they are asked to do; apt-cache answers as Debian's does for the clang package.
fake() {
  local bin=$work/bin-$1-$2-$3
  mkdir -p "$bin"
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
# run <uid> <with sudo> [clang version]: runs the script, leaves its log in $work/log, its
# status in $work/status
run() {
  local bin
  bin=$(fake "$1" "$2" "${3:-14}")
  : >"$work/log"
  # sudo must be found only where the stand-in is: a PATH of the stand-ins and the tools
  # the script needs, with no sudo among them.
  local tools=$work/tools
  mkdir -p "$tools"
  for tool in bash env sed; do ln -sf "$(command -v "$tool")" "$tools/$tool"; done
  PATH=$bin:$tools "$tools/bash" "$script" >"$work/out" 2>&1
  echo $? >"$work/status"
}
installs_everything() {   # [clang version] the install line names what the build, tests and package need
  local line
  line=$(grep '^apt-get install' "$work/log") || return 1
  for package in cmake g++ make pkg-config libncurses-dev libxxhash-dev libgtest-dev libgmock-dev \
    libbenchmark-dev clang "libclang-rt-${1:-14}-dev" tmux ncurses-term python3 man-db dpkg-dev lintian file; do
    grep -qw -- "$package" <<<"$line" || { echo "  $package is not installed"; return 1; }
  done
  ! grep -qw util-linux <<<"$line" && [ "$(grep -o 'libclang-rt-[0-9]*-dev' <<<"$line")" = "libclang-rt-${1:-14}-dev" ]
}

run 0 0
check "as root: succeeds" test "$(cat "$work/status")" = 0
check "as root: update, then install, without sudo" \
  bash -c '[ "$(cut -d" " -f1-2 "$1")" = "$(printf "apt-get update\napt-get install")" ]' _ "$work/log"
check "as root: the install list" installs_everything
check "as root: asks no question" grep -q -- ' -y ' "$work/log"

run 1000 1
check "as a user with sudo: succeeds" test "$(cat "$work/status")" = 0
check "as a user with sudo: each apt-get through sudo" \
  bash -c '[ "$(cut -d" " -f1-2 "$1")" = "$(printf "sudo\napt-get update\nsudo\napt-get install")" ]' _ "$work/log"
check "as a user with sudo: the install list" installs_everything

run 0 0 19
check "a release whose clang is 19: its runtimes" installs_everything 19

run 1000 0
check "as a user without sudo: fails" test "$(cat "$work/status")" != 0
check "as a user without sudo: runs no apt-get" test ! -s "$work/log"
check "as a user without sudo: says why" grep -q "root" "$work/out"

echo "install_deps: $passed passed, $failed failed"
[ "$failed" = 0 ]
