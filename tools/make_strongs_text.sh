#!/usr/bin/env bash
# Regenerates data/kjv-strongs.txt, the Strong's numbers of the Gospels' words, from the
# KJV module of the SWORD project (Debian packages diatheke and sword-text-kjv). A line
# is a verse of data/kjv-gospels.txt with each tagged word or run of words in brackets
# and its number after them: "[the world]G2889". Taking out the brackets and numbers
# gives back the committed verse exactly, which this script checks for every verse. The
# normal build never runs this; it reads the committed file. A run the module ends inside
# a word takes the whole word.
set -euo pipefail
tools=$(dirname "$0")
verses=${2:-"$tools/../data/kjv-gospels.txt"}
out=${1:-"$tools/../data/kjv-strongs.txt"}
diatheke -b engKJV2006eb -f osis -o n -k "Matthew 1:1-John 21:25" | perl -CSD -I"$tools" -e '
  require "kjv_normalise.pl";
  my ($verses) = @ARGV;
  my ($text_of, $order_of) = read_kjv_verses($verses);
  my %text = %$text_of;
  my @order = @$order_of;
  my %seen;
  while (<STDIN>) {
    next unless /^(Matthew|Mark|Luke|John) (\d+):(\d+): ?(.*)$/;
    my $ref = "$main::kjv_book{$1} $2:$3";
    my $t = $4;
    $t =~ s{<milestone[^>]*/>}{}g;
    # A run keeps its number; the brackets cannot stand in the verse text.
    $t =~ s{<w lemma="strong:G0*(\d+)">([^<]*)</w>}{[$2]G$1}g;
    $t =~ s{<w>([^<]*)</w>}{$1}g;
    die "$ref: markup left after the runs: $t\n" if $t =~ /[<>]/;
    $t = kjv_normalise($t);
    $t =~ s/\[ +/ [/g;
    $t =~ s/ +\]/] /g;
    $t =~ s/ +/ /g;
    $t =~ s/^ //; $t =~ s/ $//;
    # The module closes a few runs inside a word ("[shall more be give]G4369n"): the
    # rest of the word belongs to the run.
    $t =~ s/\]G(\d+)([A-Za-z\x27]+)/$2]G$1/g;
    $t =~ s/([A-Za-z\x27]+)\[/[$1/g;
    die "$ref: not in $verses\n" unless exists $text{$ref};
    (my $plain = $t) =~ s/\[|\]G\d+//g;
    die "$ref: the words differ from $verses\n  tagged: $plain\n  text:   $text{$ref}\n"
      if $plain ne $text{$ref};
    # A run holds whole words: no letter or apostrophe touches its brackets outside.
    die "$ref: a run begins or ends inside a word: $t\n"
      if $t =~ /[A-Za-z\x27]\[|\]G\d+[A-Za-z\x27]/;
    die "$ref: a run holds no word or more than words: $t\n"
      if $t =~ /\[(?![A-Za-z\x27]+(?: [A-Za-z\x27]+)*\]G[1-9]\d*)/;
    $seen{$ref} = $t;
  }
  for my $ref (@order) {
    die "$ref: missing from the module\n" unless exists $seen{$ref};
    print "$ref\t$seen{$ref}\n";
  }
' "$verses" > "$out.tmp"
mv "$out.tmp" "$out"
