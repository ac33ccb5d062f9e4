# Reads entries of the SWORD project's Greek lexicon (the output of diatheke -b
# StrongsGreek, any number of entries one after another) and prints each as a line of
# data/strongs-greek.txt, its fields separated by tabs:
#   number  Greek (UTF-8)  transliteration (ASCII)  pronunciation  gloss  derivation
#   definition  KJV renderings
# The entry's markup does not always close where its parts end (a definition may begin
# inside the derivation, or stop before a Greek form and go on after it), so the entry is
# first read as one text, its Greek forms written as Greek letters with their
# transliteration (and pronunciation), and only then split: the renderings after ":--",
# the derivation as the leading clauses that say where the word comes from, the
# definition as the rest. The gloss, for a narrow column, is the definition's first
# meaning. For every entry the words of the fields joined must be the words of the entry,
# else it dies: nothing is lost or written twice.
use strict;
use warnings;
use utf8;
use Unicode::Normalize;

binmode STDIN, ":encoding(UTF-8)";
binmode STDOUT, ":encoding(UTF-8)";
binmode STDERR, ":encoding(UTF-8)";

# --- reading the entry

my $form_open = "\x{E000}";    # around a Greek form while the text is split
my $form_close = "\x{E001}";

# The entry as a list of pieces: [text => "..."] and [form => greek, transliteration,
# pronunciation]. Beta code (<orth type="writing">) is the Greek again in ASCII and goes.
sub pieces_of {
  my ($body) = @_;
  my @pieces;
  my $text = sub { push @pieces, ["text", $_[0]] };
  # The form that a transliteration or pronunciation belongs to: the last piece, blanks
  # between them aside.
  my $last_form = sub {
    my ($slot) = @_;
    for (my $i = $#pieces; $i >= 0; --$i) {
      my $p = $pieces[$i];
      return ($p->[0] eq "form" && $p->[$slot] eq "") ? $p : undef if $p->[0] ne "text" || $p->[1] !~ /^\s*$/;
    }
    return undef;
  };
  while ($body =~ m{\G(?:(<orth>([^<]*)</orth>)|(<orth type="writing">[^<]*</orth>)|(<orth rend="bold" type="trans">([^<]*)</orth>)|(<pron[^>]*>([^<]*)</pron>)|(<lb/>)|(<[^>]*>)|([^<]+))}gc) {
    if (defined $1) {
      push @pieces, ["form", $2, "", ""];
    } elsif (defined $3) {
    } elsif (defined $4) {
      if (my $form = $last_form->(2)) {
        $form->[2] = $5;
      } else {
        push @pieces, ["form", "", $5, ""];
      }
    } elsif (defined $6) {
      if (my $form = $last_form->(3)) {
        $form->[3] = $7;
      } else {
        $text->(" $7 ");
      }
    } elsif (defined $8) {
      $text->(" ");
    } elsif (defined $9) {
    } else {
      $text->($10);
    }
  }
  die "markup left at: " . substr($body, pos($body) // 0, 40) . "\n" if (pos($body) // 0) != length $body;
  return @pieces;
}

sub tidy {
  my ($t) = @_;
  $t =~ s/\s+/ /g;
  $t =~ s/^ //;
  $t =~ s/ $//;
  $t =~ s/ ([,;:.)])/$1/g;
  $t =~ s/\( /(/g;
  return $t;
}

# The pieces after the headword as one text. A form reads "ἡ hē, hay" as the printed
# lexicon has it.
sub flat_text {
  my @pieces = @_;
  my $out = "";
  for my $p (@pieces) {
    if ($p->[0] eq "text") {
      $out .= $p->[1];
    } else {
      my @parts = grep { $_ ne "" } ($p->[1], $p->[2]);
      $out .= " $form_open" . join(" ", @parts);
      $out .= ", $p->[3]" if $p->[3] ne "";
      $out .= "$form_close ";
    }
  }
  return tidy($out);
}

# --- splitting the text

# The brackets of t that close: a bracket the entry leaves open (G2819 "(through the
# idea of using bits of wood, etc., for the purpose; a die") counts as text.
sub bracket_depths {
  my ($t) = @_;
  my @depth = (0) x length $t;
  my @open;
  my %pair;
  for (my $i = 0; $i < length $t; ++$i) {
    my $c = substr($t, $i, 1);
    if ($c eq "(" || $c eq "[") {
      push @open, $i;
    } elsif (($c eq ")" || $c eq "]") && @open) {
      $pair{pop @open} = $i;
    }
  }
  my $d = 0;
  my %closing = reverse %pair;
  for (my $i = 0; $i < length $t; ++$i) {
    ++$d if exists $pair{$i};
    $depth[$i] = $d;
    --$d if exists $closing{$i};
  }
  return @depth;
}

# Clauses outside brackets, split after ";", ":" and a full stop that ends a reference
# ("from G1121. a writer"); each clause keeps its separator.
sub clauses_of {
  my ($t) = @_;
  my @depth = bracket_depths($t);
  my @clauses;
  my $start = 0;
  for (my $i = 0; $i < length $t; ++$i) {
    my $c = substr($t, $i, 1);
    next if $depth[$i] > 0;
    if ($c eq ";" || $c eq ":" || ($c eq "." && substr($t, 0, $i) =~ /[GH]\d+$/)) {
      push @clauses, substr($t, $start, $i + 1 - $start);
      $start = $i + 1;
    }
  }
  push @clauses, substr($t, $start) if $start < length $t;
  return @clauses;
}

my $hedge = qr/(?:(?:apparently|probably|perhaps|prob\.|possibly|either|hence|ultimately|remotely|rather|as if|namely|properly|or|and|also|but|thus|so|i\.e\.)\b[\s,]*|\([^()]*\)\s*)*/i;
my $grammar = qr/(?:neuter|feminine|masculine|genitive|dative|accusative|vocative|plural|singular|comparative|superlative|participle|imperative|infinitive|indicative|subjunctive|optative|aorist|perfect|present|future|imperfect|middle|passive|active|reflexive|contracted|contraction|compound|derivative|diminutive|variation|form|forms|base|root|reduplication|prolongation|adverb|person|tense|tenses|voice|case|cognate|alternate|augment|strengthened|prolonged|lengthened|shortened|kindred|simpler|primary)/i;
# What a derivation names: another number, a Greek form, or the kind of its origin.
my $source_word = qr/(?:[GH]\d|$form_open|\bprimary\b|\borigin\b|\bderivation\b|\baffinity\b|\bobsolete\b|\bthe same as\b|\bthe base\b|\bakin\b|\broot\b|\bHebrew\b|\bChald|\bLatin\b|\bderivative\b|\bpresumed\b|\bforms? of\b|\bof the same\b|\b\d{2,4}\b)/;
# What a clause that goes on a derivation speaks of.
my $forms_word = qr/\b(?:used|occurs?|tenses?|forms?|alternate|cases?|inflections)\b/;

my $grammar_only = qr/^(?:(?:the|a|an|of|and|or|first|second|third|1st|2nd|3rd|verb|defective|noun|adjective|pronoun|personal|demonstrative|relative|interrogative|indefinite|enclitic|particle|interjection|conjunction|preposition|$grammar)\b[\s,;:.]*)+$/i;

sub first_words {
  my ($t, $count) = @_;
  my @words = split / /, $t;
  $#words = $count - 1 if @words > $count;
  return join(" ", @words);
}

# A clause that says where the word comes from or how its forms go, not what it means;
# after is true when the clause follows another such clause, which it may go on.
sub is_derivation {
  my ($c, $after) = @_;
  return 1 if $c =~ /^[\s,]*\([^()]*\)[\s;:.]*$/;   # only an aside: ("scandal")
  $c =~ s/^[\s,;:.(]+//;
  return 1 if $c eq "";
  my $head = first_words($c, 12);
  return ($after || $head =~ $source_word) ? 1 : 0 if $c =~ /^(?:etc\.?|compare|see)\b/i;
  return 1 if $c =~ /^(?:and|or|which|occurs?|used|including|in all|for some|for certain|for which|for its|as (?:an )?alternate|both|the latter|the former|so also|also)\b/i
                     && ($head =~ $source_word || $head =~ $forms_word);
  $c =~ s/^$hedge//;
  return 1 if $c =~ /^$form_open/;
  return 1 if $c =~ $grammar_only && (() = $c =~ /\w+/g) >= 3;
  return 1 if $c =~ /^(?:(?:a|an|the|its)\s+)?(?:[\w-]+\s*|\([^()]*\)\s*){0,4}?$grammar\b[^$form_open]{0,30}$form_open/i;
  return 1 if $c =~ /^(?:neuter|feminine|masculine|genitive|dative|accusative|plural|comparative|superlative|diminutive)(?: case)?(?: plural)? of\b/i;
  return 1 if $c =~ /^(?:(?:a|an) (?:apparently |probably )?(?:primary|prim|prime)|the definite article|of uncertain|of (?:\w+ )?(?:\w+ )?(?:\([^()]*\) )?origin|the same as|contracted|compounded|including)\b/i;
  return 0 if $c =~ /^to\b/i;
  return 1 if $c =~ /^(?:[\w-]+\s+){0,4}?(?:of|from)\s+(?:the base of |a derivative of |the same as )?[GH]\d+/;
  return first_words($c, 6) =~ $source_word ? 1 : 0 if $c =~ /^(?:from|of|akin|for)\b/i;
  return 0 unless $head =~ $source_word;
  return 1 if $c =~ /^(?:(?:a|an|the|its|\d\w*)\s+)?(?:[\w-]+\s*|\([^()]*\)\s*){0,5}?$grammar\b.*?\b(?:of|from|for|to|as|with)\b/i;
  return 0;
}

# Where one clause holds the derivation and the first meaning run together, the place
# the meaning begins.
sub split_run_together {
  my ($c) = @_;
  for my $re (
    qr/^(.*?\ba primary \w+),?\s+(.+)$/,
    qr/^(.*?\bof \w+ origin(?: \([^()]*\))?)[,:]?\s+(.+)$/,
    qr/^(.*?[GH]\d+),?\s+((?:denoting|to|and meaning) .+)$/,
    qr/^(.*?\bis used)\s+(to .+)$/,
    qr/^(.*$form_close)\s+([^(\s].*)$/,
  ) {
    return ($1, $2) if $c =~ $re;
  }
  return ($c, "");
}

sub strip_ends {
  my ($t) = @_;
  $t =~ s/[$form_open$form_close]//g;
  $t =~ s/^[\s,;:.\-]+//;
  $t =~ s/[\s,;:\-]+$//;
  return $t;
}

sub split_meaning {
  my ($pre) = @_;
  my @clauses = clauses_of($pre);
  my $n = 0;
  ++$n while $n < @clauses && is_derivation($clauses[$n], $n > 0);
  my ($derivation, $definition) = (join("", @clauses[0 .. $n - 1]), join("", @clauses[$n .. $#clauses]));
  if (strip_ends($definition) eq "" && $n > 0) {
    my ($head, $rest) = split_run_together($clauses[$n - 1]);
    # A last clause that names no meaning of its own ("the same as 1547") is the
    # definition.
    ($head, $rest) = ("", $head) if $rest eq "" && $n > 1;
    $derivation = join("", @clauses[0 .. $n - 2]) . $head;
    $definition = $rest;
  }
  return (strip_ends($derivation), strip_ends($definition));
}

# --- the gloss

sub ascii {
  my ($t) = @_;
  $t =~ s/\x{00C6}/Ae/g;
  $t =~ s/\x{00E6}/ae/g;
  $t =~ s/\x{0153}/oe/g;
  $t = NFD($t);
  $t =~ s/\p{Mn}//g;
  return $t;
}

my $label = qr/(?:as a sign of the \w+ case|as (?:an? )?adverb(?: of \w+)?|pronoun|properly|impersonally|literally|literal|primarily|specially|especially|figuratively|by implication|by extension|demonstrative|causative|intensive|emphatic|adverbially|adverb|particle|interrogative|relative|indefinite|conjunction|also|often|generally|usually|hence|i\.e\.|as a \w+|in the \w+ sense)/i;

my $word_class = qr/(?:(?:the|a|an)\s+)?(?:\w+\s+){0,3}?(?:pronoun|particle|adverb|preposition|conjunction|interjection)(?:\s+of\s+\w+)?/i;

# The definition's first meaning: its first clause that is not a grammatical label or a
# cross-reference, without asides in brackets and the senses after it.
sub gloss_of {
  my ($definition, $renderings) = @_;
  my $plain = $definition;
  1 while $plain =~ s/\s*\([^()]*\)\s*/ /;   # "to (re-)vitalize": to vitalize
  $plain =~ s/\s*\(.*$//;                   # and a bracket the entry never closes
  $plain = tidy($plain);
  for my $clause (split /\s*;\s*/, $plain) {
    my $g = $clause;
    $g =~ s/^[\s,]+//;
    1 while $g =~ s/^$label\b[,:]?\s*//;
    # "denoting origin, from, out"; "of the first person I"
    $g =~ s/^denoting \w+,\s*(?=\w)//;
    $g =~ s/^of the (?:first|second|third) person\s+//;
    # "the relatively (sometimes demonstrative) pronoun, who, which": the word class goes
    $g =~ s/^$word_class,\s*(?=\w)//;
    $g =~ s/^(?:the|a|an)\s+(?:\w+\s+){0,2}?(?:pronoun|particle|adverb)\s+(?=\w+(?:,|$))//;   # "the reflexive pronoun self"
    next if $g =~ /^$word_class\s*(?:[,.]|$)/;
    $g =~ s/\s*(?:[,;:\[]| i\.e\.| by implication| specially| figuratively| as follows| so likewise| so also| literally| figuratively).*$//;
    $g =~ s/^[\s,]+//;
    $g =~ s/[.,\s]+$//;
    $g =~ s/["()]//g;
    next if $g eq "" || $g =~ /^(?:compare|see|etc)\b/i || $g =~ /[GH]\d/ || $g =~ /^(?:and )?meaning the same$|^the same as \d+$/;
    return $g;
  }
  my ($first) = split /\s*,\s*/, $renderings;
  $first //= "";
  $first =~ s/["()]//g;
  $first =~ s/[.\s]+$//;
  return $first;
}

# --- the check

sub words_of {
  my ($t) = @_;
  return join(" ", $t =~ /[\p{L}\p{N}]+/g);
}

# The entry's words as its markup holds them, read without the splitting above.
sub entry_words {
  my ($body) = @_;
  $body =~ s{<orth type="writing">[^<]*</orth>}{ }g;
  $body =~ s{<[^>]*>}{ }g;
  return words_of($body);
}

# --- each entry

my $all = do { local $/; <STDIN> };
my $found = 0;
my @faults;
while ($all =~ m{<entryFree n="0*(\d+)">(.*?)</entryFree>}gs) {
  my ($n, $body) = ($1, $2);
  $body =~ s/\s+/ /g;
  ++$found;
  my @pieces = pieces_of($body);
  shift @pieces while @pieces && $pieces[0][0] eq "text" && $pieces[0][1] =~ /^\s*$/;
  die "G$n: no Greek word first\n" unless @pieces && $pieces[0][0] eq "form" && $pieces[0][1] ne "";
  my (undef, $greek, $trans, $pron) = @{shift @pieces};
  die "G$n: no transliteration\n" if $trans eq "";
  my $text = flat_text(@pieces);
  my ($pre, $renderings) = $text =~ /^(.*?)\s*:\s*--\s*(.*)$/ ? ($1, $2) : ($text, "");
  my ($derivation, $definition) = split_meaning($pre);
  my $gloss = ascii(gloss_of($definition, $renderings));
  my $seen = words_of(join(" ", $greek, $trans, $pron, $derivation, $definition, $renderings));
  my $source = entry_words($body);
  push @faults, "G$n: the fields' words differ from the entry's\n  fields: $seen\n  entry:  $source\n" if $seen ne $source;
  push @faults, "G$n: no definition\n" if $definition eq "";
  push @faults, "G$n: no gloss\n" if $gloss eq "";
  my $plain = ascii($trans);
  for ($plain, $pron, $gloss) {
    push @faults, "G$n: not ASCII: $_\n" if /[^\x20-\x7E]/;
  }
  my @fields = ("G$n", $greek, $plain, $pron, $gloss, $derivation, $definition, $renderings);
  s/\t/ /g for @fields;
  print join("\t", @fields), "\n";
}
die "no lexicon entry read\n" if $found == 0;
die @faults, scalar(@faults) . " faults in the lexicon's entries\n" if @faults;
