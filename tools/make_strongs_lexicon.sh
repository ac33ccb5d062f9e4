#!/usr/bin/env bash
# Regenerates data/strongs-greek.txt from the Greek lexicon of the SWORD project (Debian
# packages diatheke and sword-dict-strongs-greek): the entry of every number that
# data/kjv-strongs.txt uses, one a line, its fields separated by tabs:
#   number  Greek (UTF-8)  transliteration (ASCII)  pronunciation  gloss  derivation
#   definition  KJV renderings
# The gloss is the definition's first phrase, for a narrow column. The normal build never
# runs this; it reads the committed file.
set -euo pipefail
tools=$(dirname "$0")
tagged=${2:-"$tools/../data/kjv-strongs.txt"}
out=${1:-"$tools/../data/strongs-greek.txt"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grep -oP '\]G\K[0-9]+' "$tagged" | sort -n -u > "$work/numbers"
# The lexicon's keys are plain numbers ("25"; "G0025" silently gives another entry).
xargs -P 8 -I{} sh -c 'diatheke -b StrongsGreek -k "$1" > "$2/$1.entry"' sh {} "$work" < "$work/numbers"
while read -r n; do printf '%s\n' "$work/$n.entry"; done < "$work/numbers" | perl -CSD -MUnicode::Normalize -ne '
  chomp;
  my $file = $_;
  my ($n) = $file =~ m{/(\d+)\.entry$};
  open(my $in, "<:encoding(UTF-8)", $file) or die "cannot read $file\n";
  my $e = do { local $/; <$in> };
  $e =~ s/\s+/ /g;
  my ($key, $body) = $e =~ m{<entryFree n="0*(\d+)">(.*)</entryFree>}
    or die "G$n: no entry in the lexicon\n";
  die "G$n: the lexicon gives the entry of G$key\n" if $key != $n;
  my ($greek) = $body =~ m{<orth>([^<]*)</orth>} or die "G$n: no Greek word\n";
  my ($trans) = $body =~ m{<orth rend="bold" type="trans">([^<]*)</orth>} or die "G$n: no transliteration\n";
  my ($pron) = $body =~ m{<pron[^>]*>([^<]*)</pron>};
  $pron //= "";
  sub clean {
    my ($t) = @_;
    $t =~ s{<orth type="writing">[^<]*</orth>}{}g;   # beta code of the Greek beside it
    $t =~ s{<lb/>}{ }g;
    $t =~ s{<[^>]*>}{}g;
    $t =~ s/\s+/ /g;
    $t =~ s/^ //; $t =~ s/ $//;
    $t =~ s/ ([,;:.)])/$1/g;
    return $t;
  }
  sub ascii {
    my ($t) = @_;
    $t =~ s/\x{00C6}/Ae/g;
    $t =~ s/\x{00E6}/ae/g;
    $t =~ s/\x{0153}/oe/g;
    $t = NFD($t);
    $t =~ s/\p{Mn}//g;
    return $t;
  }
  # What follows the pronunciation: the derivation, then one or more definitions, the
  # derivation sometimes inside the first of them.
  (my $rest = $body) =~ s{^.*?</pron>}{};
  my ($before) = $rest =~ m{^(.*?)<def>};
  $before //= "";
  my @origins = $rest =~ m{<orig>(.*?)</orig>}g;
  my @defs = $rest =~ m{<def>(.*?)</def>}g;
  s{<orig>.*?</orig>}{}g for @defs;
  my $derivation = clean(join(" ", $before, @origins));
  my $meaning = clean(join(" ", @defs));
  my ($definition, $renderings) = $meaning =~ /^(.*?)\s*:?\s*--\s*(.*)$/ ? ($1, $2) : ($meaning, "");
  $definition =~ s/[.,;: ]+$//;
  # The first clause that says what the word means, not how its forms go.
  my @clauses = grep { !/\btenses?\b|\bform of\b|\bused only\b|\balternate\b/ } split /\s*;\s*/, $definition;
  my $gloss = @clauses ? $clauses[0] : $definition;
  # Asides in brackets go ("a (piece of) rock", "(adverb) not"), inner ones first.
  1 while $gloss =~ s/\s*\([^()]*\)//;
  $gloss =~ s/^\s+//;
  $gloss =~ s/^(?:properly|literally|primarily|specially|figuratively|by implication)\b[,]?\s*//;
  $gloss =~ s/\s*(?:[(;:,\[]| i\.e\.| or | by implication| specially| figuratively).*$//;
  $gloss =~ s/[. ]+$//;
  ($gloss) = split /\s*,\s*/, $renderings if $gloss eq "";
  $gloss //= "";
  $gloss =~ s/[()"]//g;
  $trans = ascii($trans);
  $gloss = ascii($gloss);
  for ($trans, $pron, $gloss) {
    die "G$n: not ASCII: $_\n" if /[^\x20-\x7E]/;
  }
  my @fields = ("G$n", $greek, $trans, $pron, $gloss, $derivation, $definition, $renderings);
  s/\t/ /g for @fields;
  print join("\t", @fields), "\n";
' > "$out.tmp"
mv "$out.tmp" "$out"
