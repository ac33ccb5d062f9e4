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
  # the sanitize preset and the fuzz targets
  clang libclang-rt-14-dev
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
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${packages[@]}"
