#!/usr/bin/env bash
# The result of a query (its verse sets and the marks it asked for) changes only in
# search/: batch and the screen program ask search/query.h to make or reset it, and never
# touch the sets or the store's mark lists themselves, so that "who changes this?" has one
# answer. (The page, the session and current_range are read-only outside their owners by
# type; the compiler keeps those.)
# Called as: state_owners_test.sh <torvel binary> <build dir> <source dir>
set -u
source_dir=$3

# The names that change the result: its sets, and the store's writers of the marks.
writers='current_set|saved_set|clear_highlights|add_highlight|set_highlight_limit|clear_phrases|store_phrase|clear_strongs_marks|add_strongs_mark|clear_speech_limits|note_word_mark|note_number_mark|note_limited_phrase'

failed=0
for file in "$source_dir"/{cli,shell,display,screen}/*.{h,cc} "$source_dir/main.cc"; do
  [ -e "$file" ] || continue
  # Code only: a comment may name what it reads about.
  while IFS= read -r hit; do
    echo "FAIL: ${file#"$source_dir"/}:$hit changes the result outside search/"
    failed=$((failed + 1))
  done < <(sed 's|//.*||' "$file" | grep -nwE "$writers")
done
echo "state owners: $failed failed"
[ "$failed" = 0 ]
