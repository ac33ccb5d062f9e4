#!/usr/bin/env bash
# Regenerates data/kjv-speech.txt, the words of Jesus and the words the translators
# supplied, from the KJV module of the SWORD project (Debian packages diatheke and
# sword-text-kjv; its markup <q who="Jesus"> and <transChange type="added">). A line is a
# verse of data/kjv-gospels.txt with the words of Jesus in braces and the supplied words
# in square brackets, where the module has them: "{Verily I say unto you, [it] shall be}".
# The two kinds of marks are independent of each other. Taking them out gives back the
# committed verse exactly, which this script checks for every verse, and no mark stands
# inside a word. The normal build never runs this; it reads the committed file.
set -euo pipefail
tools=$(dirname "$0")
verses=${2:-"$tools/../data/kjv-gospels.txt"}
out=${1:-"$tools/../data/kjv-speech.txt"}
diatheke -b engKJV2006eb -f internal -o w -k "Matthew 1:1-John 21:25" | perl -CSD -I"$tools" -e '
  require "kjv_normalise.pl";
  my ($verses) = @ARGV;
  my ($text_of, $order_of) = read_kjv_verses($verses);
  my %text = %$text_of;
  my @order = @$order_of;
  my %seen;
  my ($quotes, $added) = (0, 0);
  while (<STDIN>) {
    next unless /^(Matthew|Mark|Luke|John) (\d+):(\d+): ?(.*)$/;
    my $ref = "$main::kjv_book{$1} $2:$3";
    my $t = $4;
    # A quotation that ran over verses would come as milestones (sID, eID): none may.
    die "$ref: a quotation of another form: $t\n" if $t =~ /<q\b(?![^>]*who="Jesus")[^>]*>|<q\b[^>]*\/>/;
    $quotes += () = $t =~ /<q\b[^>]*who="Jesus"[^>]*>/g;
    $added += () = $t =~ /<transChange type="added">/g;
    $t =~ s{<q\b[^>]*who="Jesus"[^>]*>}{\{}g;
    $t =~ s{</q>}{\}}g;
    $t =~ s{<transChange type="added">}{[}g;
    $t =~ s{</transChange>}{]}g;
    die "$ref: a change of another type: $t\n" if $t =~ /<transChange/;
    $t =~ s{<[^>]*>}{}g;
    die "$ref: markup left: $t\n" if $t =~ /[<>]/;
    $t = kjv_normalise($t);
    $t =~ s/([\[{]) +/ $1/g;
    $t =~ s/ +([\]}])/$1 /g;
    $t =~ s/ +/ /g;
    $t =~ s/^ //; $t =~ s/ $//;
    die "$ref: not in $verses\n" unless exists $text{$ref};
    (my $plain = $t) =~ s/[\[\]{}]//g;
    die "$ref: the words differ from $verses\n  marked: $plain\n  text:   $text{$ref}\n"
      if $plain ne $text{$ref};
    die "$ref: a mark stands inside a word: $t\n" if $t =~ /[A-Za-z\x27][\[\]{}]+[A-Za-z\x27]/;
    for my $pair (["{", "}"], ["[", "]"]) {
      my ($open, $close) = @$pair;
      (my $marks = $t) =~ s/[^\Q$open$close\E]//g;
      die "$ref: $open and $close do not pair: $t\n" unless $marks =~ /^(?:\Q$open$close\E)*$/;
      while ($t =~ /\Q$open\E([^\Q$close\E]*)\Q$close\E/g) {
        die "$ref: $open$close holds no word: $t\n" unless $1 =~ /[A-Za-z]/;
      }
    }
    $seen{$ref} = $t;
  }
  for my $ref (@order) {
    die "$ref: missing from the module\n" unless exists $seen{$ref};
    print "$ref\t$seen{$ref}\n";
  }
  print STDERR "$quotes quotations of Jesus, $added supplied runs\n";
' "$verses" > "$out.tmp"
mv "$out.tmp" "$out"
