#!/usr/bin/env bash
# The lexicon's reading: tools/strongs_lexicon.pl over entries of the SWORD lexicon kept in
# strongs_lexicon_entries.txt (entries whose markup closes its parts in the wrong places)
# gives the lines of data/strongs-greek.txt, each field holding the entry's own text
# (the words of the fields joined are the words of the entry, so nothing is lost or
# doubled), the gloss the entry's first meaning; over the whole committed file, fields
# that begin with no stray punctuation and glosses that are meanings, not labels. A damaged
# entry fails the tool, naming its number.
# Called as: strongs_lexicon_test.sh <torvel binary> <build dir> <source dir>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
source_dir=$3
tool=$source_dir/tools/strongs_lexicon.pl
entries=$source_dir/tests/tools/strongs_lexicon_entries.txt
lexicon=$source_dir/data/strongs-greek.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! perl "$tool" <"$entries" >"$work/lines" 2>"$work/errors"; then
  fail "the tool fails on the kept entries: $(head -3 "$work/errors")"
fi

# Each line the tool gives is the committed line of its number.
while IFS= read -r line; do
  number=${line%%$'\t'*}
  committed=$(grep -P "^$number\t" "$lexicon")
  if [ "$line" = "$committed" ]; then pass; else
    fail "$number: the tool's line differs from data/strongs-greek.txt"
    printf '  tool:      %s\n  committed: %s\n' "$line" "$committed"
  fi
done <"$work/lines"

# The entries' words, read here straight from the markup (beta code and tags out), against
# the fields' words: Greek, transliteration as the entry writes it, pronunciation,
# derivation, definition, renderings.
perl -CSD -e '
  my ($entries, $lines) = @ARGV;
  open(my $in, "<:encoding(UTF-8)", $entries) or die;
  my $all = do { local $/; <$in> };
  my %source;
  while ($all =~ m{<entryFree n="0*(\d+)">(.*?)</entryFree>}gs) {
    my ($n, $body) = ($1, $2);
    my ($trans) = $body =~ m{<orth rend="bold" type="trans">([^<]*)</orth>};
    $body =~ s{<orth type="writing">[^<]*</orth>}{ }g;
    $body =~ s{<[^>]*>}{ }g;
    $source{"G$n"} = [join(" ", $body =~ /[\p{L}\p{N}]+/g), $trans];
  }
  open(my $out, "<:encoding(UTF-8)", $lines) or die;
  my $seen = 0;
  while (<$out>) {
    chomp;
    my @f = split /\t/, $_, -1;
    my ($words, $trans) = @{$source{$f[0]} // ["", ""]};
    my $joined = join(" ", map { /[\p{L}\p{N}]+/g } ($f[1], $trans, $f[3], $f[5], $f[6], $f[7]));
    ++$seen;
    print "$f[0]: the fields hold other words than the entry\n  fields: $joined\n  entry:  $words\n" if $joined ne $words;
  }
  print "the tool gave " . $seen . " of " . scalar(keys %source) . " entries\n" if $seen != keys %source;
' "$entries" "$work/lines" >"$work/word_faults"
if [ -s "$work/word_faults" ]; then fail "$(cat "$work/word_faults")"; else pass; fi

# field NUMBER COLUMN: the committed field (2 Greek .. 5 gloss, 6 derivation, 7
# definition, 8 renderings).
field() { grep -P "^$1\t" "$lexicon" | cut -f"$2"; }
# field_is NUMBER COLUMN EXPECTED
field_is() {
  local got
  got=$(field "$1" "$2")
  if [ "$got" = "$3" ]; then pass; else fail "$1 field $2: '$got', expected '$3'"; fi
}

# The gloss: the entry's first meaning, never a cross-reference, a note on the derivation
# or a word class.
while IFS='|' read -r number gloss; do
  field_is "$number" 5 "$gloss"
done <<'EOF'
G2521|to sit down
G32|a messenger
G2359|hair
G1537|from
G3754|that
G4482|to flow
G712|the best meal
G2022|to pour upon
G1473|I
G4095|to imbibe
G3992|to dispatch
G5600|be
G3588|the
G1510|I exist
G3739|who
G5101|who
G4194|apparently bridged
G4506|to rush or draw
G5342|to bear or carry
G1832|it is right
G4771|thou
G3756|no or not
G846|self
G5599|O
EOF

# Derivation, definition and renderings where the markup misleads: the derivation once,
# the definition whole after a Greek form, and a definition where no ";" ends the
# derivation.
while IFS='|' read -r number column expected; do
  field_is "$number" "$column" "$expected"
done <<'EOF'
G2521|6|from G2596; and ἧμαι hēmai (to sit; akin to the base of G1476)
G2521|7|to sit down; figuratively, to remain, reside
G712|7|the best meal (or breakfast; perhaps from ἦρι ēri ("early")), i.e. luncheon
G712|8|dinner.
G2022|6|from G1909 and χέω chéō (to pour)
G2022|7|to pour upon
G1473|6|a primary pronoun
G1473|7|of the first person I (only expressed when emphatic)
G4095|6|a prolonged form of πίω píō, pee'-o; which (together with another form) πόω póō, po'-o; occurs only as an alternate in certain tenses
G4095|7|to imbibe (literally or figuratively)
G32|6|from ἀγγέλλω angéllō (probably derived from G71; compare G34) (to bring tidings)
G3588|6|including the feminine ἡ hē, hay, and the neuter τό tó, to in all their inflections; the definite article
G3992|7|to dispatch (from the subjective view or point of departure, whereas ἵημι híēmi (as a stronger form of εἶμι eîmi) refers rather to the objective point or terminus ad quem, and G4724 denotes properly, the orderly motion involved), especially on a temporary errand; also to transmit, bestow, or wield
EOF

# The whole committed file: 8 fields; a definition in every entry; derivation and
# definition begin with a word, a bracket, a quote or a Greek form; no gloss is a
# reference or a label, and every gloss's words stand in its definition or renderings.
perl -CSD -MUnicode::Normalize -ne '
  chomp;
  my @f = split /\t/, $_, -1;
  if (@f != 8) { print "$f[0]: ", scalar(@f), " fields\n"; next; }
  print "$f[0]: no definition\n" if $f[6] eq "";
  for my $i (5, 6) {
    print "$f[0]: field ", $i + 1, " begins with punctuation: $f[$i]\n" if $f[$i] =~ /^[^\p{L}\p{N}("\x{2026}+]/;
  }
  print "$f[0]: gloss is a reference or a label: $f[4]\n"
    if $f[4] =~ /[GH]\d|^(?:compare|see|of uncertain|literal|demonstrative|causative|from G|a primary|genitive|neuter|as water)\b/i;
  (my $where = NFD("$f[6] $f[7]")) =~ s/\p{Mn}//g;
  $where =~ s/\x{00C6}/Ae/g;
  $where =~ s/\x{00E6}/ae/g;
  $where =~ s/\x{0153}/oe/g;
  $where =~ s/"//g;
  for my $w ($f[4] =~ /[A-Za-z]+/g) {
    if ($where !~ /\b\Q$w\E\b/i) { print "$f[0]: gloss word \"$w\" is not in the entry\n"; last; }
  }
' "$lexicon" >"$work/file_faults"
if [ -s "$work/file_faults" ]; then fail "$(head -20 "$work/file_faults")"; else pass; fi

# A damaged entry (its transliteration gone) fails the tool, which names it.
sed 's|<orth rend="bold" type="trans">káthēmai</orth>||' "$entries" >"$work/damaged"
if perl "$tool" <"$work/damaged" >/dev/null 2>"$work/errors"; then
  fail "the tool passes an entry without its transliteration"
elif grep -q '^G2521: ' "$work/errors"; then pass; else
  fail "the tool's failure does not name G2521: $(head -2 "$work/errors")"
fi

echo "strongs_lexicon_test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
