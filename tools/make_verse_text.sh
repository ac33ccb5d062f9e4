#!/usr/bin/env bash
# Regenerates data/kjv-gospels.txt from the KJV module of the SWORD project
# (Debian packages diatheke and sword-text-kjv). The normal build never runs this;
# it reads the committed file.
set -euo pipefail
out=${1:-"$(dirname "$0")/../data/kjv-gospels.txt"}
diatheke -b engKJV2006eb -f plain -k "Matthew 1:1-John 21:25" | perl -CSD -ne '
  next unless /^(Matthew|Mark|Luke|John) (\d+):(\d+): ?(.*)$/;
  my ($b, $c, $v, $t) = ($1, $2, $3, $4);
  my %book = (Matthew => "MAT", Mark => "MAR", Luke => "LUK", John => "JOH");
  $t =~ s/\x{00B6}//g;            # pilcrow
  $t =~ s/\x{2019}/\x27/g;        # right single quotation mark
  $t =~ s/\x{00E6}/ae/g;
  $t =~ s/\x{00C6}/Ae/g;
  $t =~ s/-//g;                   # Bar-jona becomes Barjona
  $t =~ s/\s+/ /g;
  $t =~ s/^ //; $t =~ s/ $//;
  die "unexpected character in $b $c:$v: $t\n" if $t =~ /[^A-Za-z\x27 !(),.:;?]/;
  print "$book{$b} $c:$v\t$t\n";
' > "$out.tmp"
mv "$out.tmp" "$out"
