#!/usr/bin/env bash
# Installs, from Debian's package lists, everything that building torvel, its tests, its
# fuzz targets, its benchmarks and its Debian package need. Works as root and as a user
# with sudo, on a machine whose package lists were never fetched.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config libncurses-dev libxxhash-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev tmux ncurses-term python3 man-db
  # the sanitize preset and the fuzz targets (and their runtimes, below)
  clang
  # the Debian package: cpack's computed Depends, and its check
  dpkg-dev file lintian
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
# The sanitizer and libFuzzer runtimes are only recommended by clang, and they carry the
# version of the release's default clang (14 in Debian 12, 19 in Debian 13).
clang_version=$(apt-cache depends clang 2>/dev/null |
  sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p') || clang_version=
clang_version=${clang_version%%$'\n'*}
packages+=("libclang-rt-${clang_version:-14}-dev")
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${packages[@]}"
