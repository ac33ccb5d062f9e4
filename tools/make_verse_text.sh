#!/usr/bin/env bash
# Regenerates data/kjv-gospels.txt from the KJV module of the SWORD project
# (Debian packages diatheke and sword-text-kjv). The normal build never runs this;
# it reads the committed file.
set -euo pipefail
tools=$(dirname "$0")
out=${1:-"$tools/../data/kjv-gospels.txt"}
diatheke -b engKJV2006eb -f plain -k "Matthew 1:1-John 21:25" | perl -CSD -I"$tools" -ne '
  BEGIN { require "kjv_normalise.pl"; }
  next unless /^(Matthew|Mark|Luke|John) (\d+):(\d+): ?(.*)$/;
  my ($b, $c, $v, $t) = ($1, $2, $3, $4);
  $t = kjv_normalise($t);
  die "unexpected character in $b $c:$v: $t\n" if $t =~ /[^A-Za-z\x27 !(),.:;?]/;
  print "$main::kjv_book{$b} $c:$v\t$t\n";
' > "$out.tmp"
mv "$out.tmp" "$out"
