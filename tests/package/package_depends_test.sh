#!/usr/bin/env bash
# The Depends probe that cpack reads (cmake/package_depends.cmake.in), run where one of the
# tools it needs is missing: it stops, and says which command is missing and which Debian
# package has it, where it once failed with an empty message.
# Called as: package_depends_test.sh <torvel binary> <build dir> <source dir>
set -u
source_dir=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
fails_quietly() { ! "$@"; }
# says <text>: the probe's message, as CMake wraps it, holds the text
says() { tr -s ' \n' '  ' <"$work/out" | grep -qF -- "$1"; }

sed "s|@CMAKE_BINARY_DIR@|$work|g" "$source_dir/cmake/package_depends.cmake.in" >"$work/probe.cmake"
cmake_binary=$(command -v cmake)
# probe_without <command>...: runs the probe with stand-ins for the tools it needs on PATH,
# save those named; its message goes to $work/out
probe_without() {
  local bin=$work/bin tool
  rm -rf "$bin"
  mkdir -p "$bin"
  for tool in dpkg-shlibdeps objdump file; do
    [[ " $* " == *" $tool "* ]] || printf '#!/bin/sh\nexit 0\n' >"$bin/$tool"
  done
  chmod +x "$bin"/*
  PATH=$bin "$cmake_binary" -P "$work/probe.cmake" >"$work/out" 2>&1
}

# missing command, the package named for it
while read -r missing package; do
  check "without $missing: the probe fails" fails_quietly probe_without "$missing"
  check "without $missing: the message names it" says "needs $missing, which is not installed"
  check "without $missing: the message names its package $package" says "Debian package $package "
done <<'CASES'
dpkg-shlibdeps dpkg-dev
objdump binutils
file file
CASES

# With every tool there, a dpkg-shlibdeps that answers nothing is reported with its status.
probe_without
check "a dpkg-shlibdeps that finds nothing: the message says it failed" \
  says "curses_symbols_probe failed (status 0)"

echo "package_depends: $passed passed, $failed failed"
[ "$failed" = 0 ]
