#!/usr/bin/env bash
# Installs, from Debian's package lists, what building torvel, running it and its tests
# (`cmake --workflow --preset test`) need, and nothing more. With --ci it adds what CI and
# the other presets need: clang with its sanitizer and libFuzzer runtimes (the sanitize
# preset, the fuzz targets), Google Benchmark (the bench preset) and the tools that make
# and check the Debian package. With --package it adds only what making the Debian package
# needs (`cpack -G DEB` of the app build). Works as root and as a user with sudo, on a
# machine whose package lists were never fetched.
set -euo pipefail

usage() {
  echo "usage: install_deps.sh [--ci|--package]" >&2
  exit 2
}
ci=0
package=0
case $# in
  0) ;;
  1) case $1 in
       --ci) ci=1 ;;
       --package) package=1 ;;
       *) usage ;;
     esac ;;
  *) usage ;;
esac

packages=(
  # build
  cmake g++ make pkg-config libncurses-dev libxxhash-dev
  # the test preset: Google Test; tmux, the terminfo entries of ncurses-term and procps'
  # pgrep for the terminal tests; python3 for the JSON checks and a non-blocking standard
  # input; man-db for the man page checks; strace to count the writes of one key's redraw;
  # python3-pyte, the terminal model that reads back what the program sent a pseudo-terminal;
  # perl, whole (Unicode::Normalize, PerlIO), for the tests of the data tools: a minimal
  # Debian has only perl-base
  libgtest-dev tmux ncurses-term procps python3 python3-pyte man-db strace perl
)
# chattr, for the test that saves the settings in a folder made immutable: minimal Debian
# systems (debootstrap's minbase) come without e2fsprogs.
command -v chattr >/dev/null || packages+=(e2fsprogs)
# The Debian package: dpkg-shlibdeps and file compute its Depends.
package_packages=(dpkg-dev file)
ci_packages=(
  # the sanitize preset and the fuzz targets (and their runtimes, below)
  clang
  # the bench preset
  libbenchmark-dev
  # the Debian package, and its check
  "${package_packages[@]}" lintian
)

as_root=()
if [ "$(id -u)" != 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install_deps.sh: run it as root, or install sudo" >&2
    exit 1
  fi
  as_root=(sudo)
fi

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
[ "$package" = 1 ] && packages+=("${package_packages[@]}")
if [ "$ci" = 1 ]; then
  packages+=("${ci_packages[@]}")
  # The sanitizer and libFuzzer runtimes are only recommended by clang, and they carry the
  # version of the release's default clang (14 in Debian 12, 19 in Debian 13).
  clang_version=$(apt-cache depends clang 2>/dev/null |
    sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p') || clang_version=
  clang_version=${clang_version%%$'\n'*}
  packages+=("libclang-rt-${clang_version:-14}-dev")
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${packages[@]}"
