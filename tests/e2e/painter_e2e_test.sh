#!/usr/bin/env bash
# The painter of our own against ncurses' drawing, cell for cell through the pyte terminal
# model, and the bytes of a PgDn (tests/e2e/painter_e2e_test.py).
# Usage: bash painter_e2e_test.sh <torvel binary> <build dir> <source dir>
set -u
exec /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/painter_e2e_test.py" "$1"
