#!/usr/bin/env bash
# The picture under a file size limit and a terminal that reports a huge size, on a
# pseudo-terminal read through the pyte terminal model (tests/e2e/picture_e2e_test.py).
# Usage: bash picture_e2e_test.sh <torvel binary> <build dir> <source dir>
set -u
exec /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/picture_e2e_test.py" "$1"
