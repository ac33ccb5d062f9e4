#!/usr/bin/env bash
# Regenerates data/web-gospels.txt, the World English Bible's Gospels one verse a line
# (BOOK C:V<TAB>text, the form of data/kjv-gospels.txt), and data/web-speech.txt, the same
# verses with the words of Jesus in braces (the form of data/kjv-speech.txt), from the WEB
# module of the SWORD project (Debian packages diatheke and sword-text-web, module
# engWEB2015eb). The normal build never runs this; it reads the committed files.
#
# Normalised for the program, which stores plain ASCII:
# - curly quotation marks become " and ', the curly apostrophe ';
# - the em dash becomes two hyphens closed up to what stands on both sides ("fell--and",
#   "sins"--he said"): the blanks the module has around some dashes are dropped, so every
#   dash is written alike;
# - footnotes are dropped; one between a word (or the punctuation after it) and the next
#   word stood for a blank ("only born<note/>Son", "Christ,<note/>the") and becomes one;
#   so do the module's poetry line breaks;
# - blanks made single and trimmed, and none left between two closing quotation marks
#   ("me?' "" becomes "me?'""), nor before punctuation or a closing quotation mark ("coins ?" becomes
#   "coins?", "penny. "" becomes "penny.""). A verse the WEB leaves empty (LUK 17:36) stays an
#   empty line after its reference and tab.
# The module's Strong's tags are not used: they are machine-made and often wrong.
set -euo pipefail
out=${1:-"$(dirname "$0")/../data/web-gospels.txt"}
speech=${2:-"$(dirname "$0")/../data/web-speech.txt"}
diatheke -b engWEB2015eb -f internal -o fw -k "Matthew 1:1-John 21:25" | perl -CSD -e '
  use strict;
  use warnings;
  my %book = (Matthew => "MAT", Mark => "MAR", Luke => "LUK", John => "JOH");
  my ($out, $speech) = @ARGV;
  open(my $text_file, ">", "$out.tmp") or die "cannot write $out.tmp\n";
  open(my $speech_file, ">", "$speech.tmp") or die "cannot write $speech.tmp\n";
  my ($verses, $quotes) = (0, 0);
  while (<STDIN>) {
    next unless /^(Matthew|Mark|Luke|John) (\d+):(\d+): ?(.*)$/;
    my $ref = "$book{$1} $2:$3";
    my $t = $4;
    ++$verses;
    $quotes += () = $t =~ /<q\b[^>]*who="Jesus"[^>]*>/g;
    # Braces mark the words of Jesus; a quotation of anyone else is only markup.
    $t =~ s{<q\b[^>]*who="Jesus"[^>]*>(.*?)</q>}{\x{2}$1\x{3}}g;
    die "$ref: a quotation of Jesus not closed in its verse: $t\n" if $t =~ /who="Jesus"/;
    # Footnotes and line breaks: \x{1} where one stood.
    $t =~ s{<note\b[^>]*/>|<note\b[^>]*>.*?</note>}{\x{1}}g;
    $t =~ s{<(?:l|lg|div|chapter)\b[^>]*/?>}{\x{1}}g;
    $t =~ s{<[^>]*>}{}g;
    $t =~ s/&amp;/&/g; $t =~ s/&lt;/</g; $t =~ s/&gt;/>/g; $t =~ s/&quot;/"/g;
    # Where a note, a line break or the edge of a quotation of Jesus stands between a word
    # (or the punctuation after it) and the next word, with no blank, the blank was lost
    # with the markup: put it back.
    $t =~ s/([A-Za-z,.;:?!)\x{2019}\x{201D}])([\x{1}\x{2}\x{3}]+)(?=[A-Za-z(\x{201C}\x{2018}])/$1 $2/g;
    $t =~ s/\x{1}//g;
    $t =~ s/[\x{201C}\x{201D}]/"/g;
    $t =~ s/[\x{2018}\x{2019}]/\x27/g;
    $t =~ s/\x{3}(\s*)\x{2}/$1/g;             # one quotation split by a note
    $t =~ s/\x{2}(\s+)/$1\x{2}/g;             # a brace outside the blanks next to it
    $t =~ s/(\s+)\x{3}/\x{3}$1/g;
    $t =~ s/\x{2}\x{3}//g;
    $t =~ s/\s+/ /g;
    $t =~ s/ ?([\x{2}\x{3}]*)\x{2014}([\x{2}\x{3}]*) ?/$1--$2/g;
    $t =~ s/^ //; $t =~ s/ $//;
    $t =~ s/ ([\x{2}\x{3}]*[,.;:?!])/$1/g;   # punctuation closed up to its word
    $t =~ s/ ([\x{2}\x{3}]*["\x27][\x{2}\x{3}]*)(?=[ ,.;:?!]|$)/$1/g;   # and a closing quotation mark
    $t =~ s/\x27([\x{2}\x{3}]*) ([\x{2}\x{3}]*")(?= |$)/\x27$1$2/g;   # closing marks side by side
    (my $plain = $t) =~ s/[\x{2}\x{3}]//g;
    die "$ref: unexpected character: $plain\n" if $plain =~ /[^A-Za-z\x27 !(),.:;?"-]/;
    (my $marked = $t) =~ tr/\x{2}\x{3}/{}/;
    print $text_file "$ref\t$plain\n";
    print $speech_file "$ref\t$marked\n";
  }
  die "$verses verses, not 3779\n" unless $verses == 3779;
  print STDERR "$verses verses, $quotes quotations of Jesus\n";
  close($text_file) or die; close($speech_file) or die;
' "$out" "$speech"
mv "$out.tmp" "$out"
mv "$speech.tmp" "$speech"
