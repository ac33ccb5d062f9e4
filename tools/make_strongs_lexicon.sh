#!/usr/bin/env bash
# Regenerates data/strongs-greek.txt from the Greek lexicon of the SWORD project (Debian
# packages diatheke and sword-dict-strongs-greek): the entry of every number that
# data/kjv-strongs.txt uses, one a line, read and checked by tools/strongs_lexicon.pl
# (which says what the fields are). The normal build never runs this; it reads the
# committed file.
set -euo pipefail
tools=$(dirname "$0")
tagged=${2:-"$tools/../data/kjv-strongs.txt"}
out=${1:-"$tools/../data/strongs-greek.txt"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grep -oP '\]G\K[0-9]+' "$tagged" | sort -n -u > "$work/numbers"
# The lexicon's keys are plain numbers ("25"; "G0025" silently gives another entry).
xargs -P 8 -I{} sh -c 'diatheke -b StrongsGreek -k "$1" > "$2/$1.entry"' sh {} "$work" < "$work/numbers"
while read -r n; do
  grep -q "<entryFree n=\"0*$n\">" "$work/$n.entry" || { echo "G$n: the lexicon gives no entry of its own" >&2; exit 1; }
  cat "$work/$n.entry"
done < "$work/numbers" | perl "$tools/strongs_lexicon.pl" > "$out.tmp"
mv "$out.tmp" "$out"
