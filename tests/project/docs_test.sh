#!/usr/bin/env bash
# The README and the man page keep up with the program: every Alt-key of the command table,
# every environment variable the program reads, every option of the command line (in
# --help and the bash completion too), every exit status it returns on its own and every
# form of the query language are documented, the package description keeps up, the
# spelling of "color" is the menus', and the man page renders without a warning.
# Called as: docs_test.sh <torvel binary> <build dir> <source dir>
set -u
source_dir=$3
readme=$source_dir/README.md
manual=$source_dir/docs/torvel.1

source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
# The man page as a reader sees it, hyphens and all, in one long line per paragraph.
rendered=$(LC_ALL=C MANWIDTH=1000 man -l "$manual" 2>/dev/null | sed 's/‐/-/g')
in_manual() { grep -qF -- "$1" <<<"$rendered"; }
in_readme() { grep -qF -- "$1" "$readme"; }

keys=$(sed -n 's|.*// \(Alt-[A-Z]\)$|\1|p' "$source_dir/shell/command_keys.cc")
check "the command table names its keys" test "$(wc -w <<<"$keys")" -ge 12
for key in $keys; do
  check "README names $key" in_readme "$key"
  check "man page names $key" in_manual "$key"
done
# The function keys beside the Alt keys, in the help screens as well.
function_keys=$(sed -n 's|.*// \(F[0-9][0-9]*\)$|\1|p' "$source_dir/shell/command_keys.cc")
check "the command table has function keys" test -n "$function_keys"
help_file_text=$(tr -d '\r' <"$source_dir/data/TORVEL.HLP")
for key in $function_keys; do
  check "README names $key" grep -qwF -- "$key" "$readme"
  check "man page names $key" grep -qwF -- "$key" <<<"$rendered"
  check "the help screens name $key" grep -qwF -- "$key" <<<"$help_file_text"
done
check "README gives the least terminal size" in_readme "40 x 12"
check "man page gives the least terminal size" in_manual "40 columns and 12 rows"
check "--help gives the least terminal size" grep -qF -- "at least 40 x 12" <<<"$("$1" --help 2>&1)"
for key in Enter Backspace Left Esc PgDn PgUp Down Up Space Tab Right Home End; do
  check "README names $key" in_readme "$key"
  check "man page names $key" in_manual "$key"
done

help_text=$("$1" --help 2>&1)
in_help() { grep -qF -- "$1" <<<"$help_text"; }
variables_read_in() {   # <folder>...: the environment variables their code reads
  grep -rhoE 'getenv\("[A-Z_]+"\)|Variable = "[A-Z_]+"' "$@" | grep -oE '"[A-Z_]+"' | tr -d '"' | sort -u
}
variables=$(variables_read_in "$source_dir"/store "$source_dir"/search "$source_dir"/display \
  "$source_dir"/screen "$source_dir"/shell "$source_dir"/cli)
check "the program reads environment variables" test -n "$variables"
for variable in $variables ESCDELAY; do
  check "man page ENVIRONMENT explains $variable" \
    bash -c 'sed -n "/^ENVIRONMENT/,/^FILES/p" <<<"$2" | grep -qwF -- "$1"' _ "$variable" "$rendered"
  check "README names $variable" grep -qwF -- "$variable" "$readme"
done
# What batch mode reads, --help tells too, and which capabilities of GREP_COLORS count.
for variable in $(variables_read_in "$source_dir"/cli) TORVEL_DATA_DIR; do
  check "--help names $variable" grep -qwF -- "$variable" <<<"$help_text"
done
for capability in ms= mt=; do
  check "--help names GREP_COLORS' $capability" in_help "$capability"
  check "README names GREP_COLORS' $capability" in_readme "$capability"
  check "man page names GREP_COLORS' $capability" in_manual "$capability"
done

# Every option of the command line's table, long and short, is in --help, the README, the
# man page's OPTIONS and the bash completion.
options_source=$source_dir/cli/options.cc
long_options=$(sed -n 's/^ *{"\([a-z-]*\)", [a-z_]*argument,.*/\1/p' "$options_source")
short_options=$(sed -n 's/^constexpr const char\* kShortOptions = "\([^"]*\)";.*/\1/p' "$options_source" |
  tr -d ':-' | grep -o .)
check "the option table names its long options" test "$(wc -w <<<"$long_options")" -ge 10
check "the option table names its short options" test "$(wc -w <<<"$short_options")" -ge 6
options_section=$(sed -n "/^OPTIONS/,/^ENVIRONMENT/p" <<<"$rendered")
completion=$(cat "$source_dir/dist/bash-completion")
# names OPTION TEXT: the text has the option as a word of its own (-c is not -cq or --count)
names() { grep -qE -- "(^|[^-[:alnum:]])$1([^-[:alnum:]]|$)" <<<"$2"; }
for option in $(sed 's/^/--/' <<<"$long_options") $(sed 's/^/-/' <<<"$short_options"); do
  check "--help names $option" names "$option" "$help_text"
  check "README names $option" names "$option" "$(cat "$readme")"
  check "man page OPTIONS names $option" names "$option" "$options_section"
  check "bash completion offers $option" names "$option" "$completion"
done

# The menus and the help screens say "Colors"; the README spells it as they do (the
# option --colour keeps its name).
check "the help screens say color, not colour" bash -c '! grep -qi colour <<<"$1"' _ "$help_file_text"
check "README says color, not colour" bash -c '! sed "s/--colour//g" "$1" | grep -qi colour' _ "$readme"

for status in 125 "128 plus" "2, or 3"; do
  check "man page EXIT STATUS gives $status" \
    bash -c 'sed -n "/^EXIT STATUS/,/^EXAMPLES/p" <<<"$2" | grep -qF -- "$1"' _ "$status" "$rendered"
done
# Batch mode's status 2 covers the same failures wherever the status is told.
for failure in "damaged" "failed write"; do
  check "man page's batch exit status names $failure" in_manual "$failure"
  check "--help's exit status names $failure" grep -qF -- "$failure" <<<"$("$1" --help 2>&1)"
done
check "man page tells of the alternate screen" in_manual "alternate screen"
check "README tells of the alternate screen" in_readme "alternate screen"
check "README tells how TORVEL.HLP is made" in_readme "tools/make_help.py"
# What a newcomer meets first: the package bash completion needs, the screen program's
# exit status 2 after a normal session, told where the Quick start runs it.
check "README names the bash-completion package" in_readme "the \`bash-completion\` package"
check "man page names the bash-completion package" in_manual "bash-completion package"
check "the Quick start tells the exit status after a normal session" \
  bash -c 'sed -n "/^## Quick start/,/^Build and run every test/p" "$1" | grep -q "exit status is then 2"' _ "$readme"
# The man page keeps each part under its heading: the Strong's numbers of --words under the
# word list, not after the concordance's --stats.
check "man page tells --words G25 under the word list" \
  bash -c 'sed -n "/^   Word list/,/^   Concordance/p" <<<"$1" | grep -qF -- "--words G25"' _ "$rendered"

# The query forms that begin with -, / and " are told, each with an example, wherever the
# query language is: README, man page, --help and the help screens.
help_screens=$(tr -d '\r' <"$source_dir/data/TORVEL.HLP" | LC_ALL=C tr -c '\n -~' ' ')
in_help_screens() { grep -qF -- "$1" <<<"$help_screens"; }
phrase_example='"[a-z*]+ [a-z]+( [a-z]+)*"'
for place in readme manual help help_screens; do
  for example in "- world" "/ hate"; do
    check "$place shows the form $example" "in_$place" "$example"
  done
done
# Strong's numbers: the query form, the report and the method, wherever batch mode is told.
for place in readme manual help; do
  for example in "G25" "- G5368" "--strongs" "strongs:"; do
    [ "$place" != help ] && [ "$example" = "strongs:" ] && example="--method=strongs"
    check "$place shows $example" "in_$place" "$example"
  done
done
check "the help screens show a Strong's number" in_help_screens "G25"
check "the help screens show the G key" in_help_screens "G  Greek"
check "README tells of the G key" in_readme "| G | picking"
check "README gives an example of the G key" in_readme 'type `[JOH 21:15]`, Enter, Down, then `G`'
check "man page tells of the G key" in_manual "box of the verse's Greek"
check "README shows a phrase" grep -qE -- "$phrase_example" "$readme"
check "man page shows a phrase" grep -qE -- "$phrase_example" <<<"$rendered"
check "--help shows a phrase" grep -qE -- "$phrase_example" <<<"$help_text"
check "the help screens show a phrase" grep -qE -- "$phrase_example" <<<"$help_screens"

# apt show: the package's description tells what the program does today.
description=$source_dir/dist/package-description
for feature in phrase "leave out" JSON "word list"; do
  check "the package description tells of: $feature" grep -qiF -- "$feature" "$description"
done

# The man page renders without a warning: man's own set, and every warning groff has
# (-ww), which under groff 1.22 takes in the ones groff 1.23 gives by default, such as
# "cannot adjust line" for a word too long to share a line.
man_warnings() {   # <man page> <columns>
  LC_ALL=C.UTF-8 MANWIDTH=$2 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null
  LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 -rLL=$(($2 - 2))n -rLT=$(($2 - 2))n "$1" 2>&1
}
renders_clean() {   # <man page>: no warning at 80 columns or at a wider 120
  local columns warnings
  for columns in 80 120; do
    warnings=$(man_warnings "$1" "$columns")
    [ -z "$warnings" ] || { echo "$warnings" | head -3; return 1; }
  done
}
check "man page renders without warnings" renders_clean "$manual"

# A font macro sets its arguments apart with blanks: ".I text :" reads "text :". Punctuation
# that closes an emphasised phrase goes through the alternating macros (.IR text :).
punctuation_stands_apart() {   # <man page>: the font-macro lines whose last argument is punctuation alone
  grep -nE '^\.(B|I)( .*)? +[]),.:;!?]+ *$' "$1"
}
punctuation_against_its_word() { ! punctuation_stands_apart "$1"; }
check "man page sets no punctuation apart from the word it closes" punctuation_against_its_word "$manual"

# Every example reads as it is typed in the page as rendered at 80 columns: each JSON
# object parses (one broken across lines at a comma too; a hyphen or a line end inside a
# word does not), each reference of the reference table reads with -r, and each command
# of EXAMPLES runs.
json_examples_parse() {   # <man page>
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$1" 2>/dev/null | python3 -c '
import json, sys
page, found, bad = sys.stdin.read(), 0, []
start = page.find("{\"")
while start >= 0:
    depth, quoted, end = 0, False, start
    for end in range(start, len(page)):
        c = page[end]
        if quoted:
            quoted = c != "\""
        elif c == "\"":
            quoted = True
        elif c in "{[":
            depth += 1
        elif c in "}]":
            depth -= 1
            if depth == 0:
                break
    text = page[start:end + 1]
    found += 1
    try:
        json.loads(text)
    except ValueError:
        bad.append(text)
    start = page.find("{\"", end + 1)
for text in bad:
    print("not JSON as shown:", text)
sys.exit(0 if found and not bad else 1)'
}
check "every JSON example of the man page parses as shown" json_examples_parse "$manual"
examples_run() {   # <torvel binary> <man page>
  local rendered_page line command reference count=0 status=0
  rendered_page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$2" 2>/dev/null)
  while IFS= read -r reference; do
    count=$((count + 1))
    "$1" --count -r "$reference" >/dev/null 2>&1 || { echo "does not read: -r '$reference'"; status=1; }
  done < <(sed -n '/^   Reading by reference/,/^   Context/p' <<<"$rendered_page" |
    grep -E '^ {14}[^ ].*  ' | awk -F '   *' '{ for (i = 2; i < NF; i++) print $i }')
  while IFS= read -r command; do
    count=$((count + 1))
    [[ $command == *"| jq "* ]] && ! command -v jq >/dev/null && continue
    line=${command//torvel /\"\$torvel\" }
    torvel=$1 bash -c "set -o pipefail; $line" >/dev/null 2>&1 || { echo "fails: $command"; status=1; }
  done < <(sed -n '/^EXAMPLES/,/^SEE ALSO/p' <<<"$rendered_page" | sed -n 's/^ \{7\}\(\(torvel\|printf\) .*\)/\1/p')
  [ "$count" -ge 10 ] || { echo "found only $count examples"; status=1; }
  return "$status"
}
check "every reference and command example of the man page works as shown" examples_run "$1" "$manual"

# The checks above catch what they are for: a word too long for any line (it warns under
# -ww as under groff 1.23's defaults) and a JSON example that hyphenation breaks.
fixtures=$(mktemp -d)
trap 'rm -rf "$fixtures"' EXIT
fails() { ! "$@" >/dev/null; }
fixture_page() {   # <file> <body>
  printf '.TH FIXTURE 1\n.SH NAME\nfixture \\- a page\n.SH DESCRIPTION\n%s\n' "$2" >"$1"
}
fixture_page "$fixtures/long_word.1" \
  "Some text, then a word that cannot break and leaves its line no blank to widen:
\\%$(printf 'x%.0s' {1..70})
and more text after it."
check "a 70-character word that cannot break makes the render check fail" \
  fails renders_clean "$fixtures/long_word.1"
fixture_page "$fixtures/hyphenated.1" \
  "With
.B \\-\\-format=json
a number gives one object (number, greek, transliteration, pronunciation, gloss,
derivation, definition, kjv: the lexicon's renderings, renderings: the Gospels' as
text and count, verses) and a word one object a number
.RB ( {\"number\":\"G25\",\"transliteration\":\"agapao\",\"gloss\":\"to\\ love\",\"count\":33} ,
the last with number null)."
check "a JSON example broken by hyphenation makes the example check fail" \
  fails json_examples_parse "$fixtures/hyphenated.1"
fixture_page "$fixtures/punctuation.1" \
  "Print each verse,
.I \"REFERENCE<TAB>text\" :
the searched text first."
check "a colon set apart from its italic phrase makes the punctuation check fail" \
  fails punctuation_against_its_word "$fixtures/punctuation.1"

echo "docs: $passed passed, $failed failed"
[ "$failed" = 0 ]
