# The one normalising of SWORD's KJV text into the plain ASCII of data/kjv-gospels.txt,
# shared by the scripts that extract from the module, so that their words line up.
use strict;
use warnings;

our %kjv_book = (Matthew => "MAT", Mark => "MAR", Luke => "LUK", John => "JOH");

# Pilcrow dropped, curly apostrophe to ', ae for the ligature, no hyphen (Bar-jona becomes
# Barjona), blanks made single and trimmed.
sub kjv_normalise {
  my ($t) = @_;
  $t =~ s/\x{00B6}//g;            # pilcrow
  $t =~ s/\x{2019}/\x27/g;        # right single quotation mark
  $t =~ s/\x{00E6}/ae/g;
  $t =~ s/\x{00C6}/Ae/g;
  $t =~ s/-//g;
  $t =~ s/\s+/ /g;
  $t =~ s/^ //; $t =~ s/ $//;
  return $t;
}

# The committed verses of data/kjv-gospels.txt: a reference to its text, and the
# references in the file's order.
sub read_kjv_verses {
  my ($verses) = @_;
  open(my $in, "<", $verses) or die "cannot read $verses\n";
  my (%text, @order);
  while (<$in>) {
    chomp;
    my ($ref, $t) = split /\t/, $_, 2;
    $text{$ref} = $t;
    push @order, $ref;
  }
  return (\%text, \@order);
}

1;
