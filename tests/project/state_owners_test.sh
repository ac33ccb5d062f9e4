#!/usr/bin/env bash
# The result of a query (its verse sets and the marks it asked for) changes only in
# search/: batch and the screen program ask search/query.h to make or reset it, and never
# touch the sets or the store's mark lists themselves; the output text file's state changes
# only in display/, which the filename dialog hands names to. So "who changes this?" has one
# answer. (The page, the session and current_range are read-only outside their owners by
# type; the compiler keeps those.)
# Called as: state_owners_test.sh <torvel binary> <build dir> <source dir>
set -u
source_dir=$3

# The names that change the result: its sets, and the store's writers of the marks.
writers='current_set|saved_set|clear_highlights|add_highlight|set_highlight_limit|clear_phrases|store_phrase|clear_strongs_marks|add_strongs_mark|clear_speech_limits|note_word_mark|note_number_mark|note_limited_phrase'

# The output file's state.
output_file='output_file_name|output_file|output_file_open'

failed=0
# check_names NAMES OWNER FOLDER...: code in the folders never names NAMES.
check_names() {
  local names=$1 owner=$2 folder file hit
  shift 2
  for folder in "$@"; do
    for file in "$source_dir/$folder"/*.h "$source_dir/$folder"/*.cc "$source_dir/$folder"; do
      [ -f "$file" ] || continue
      # Code only: a comment may name what it reads about, and a header's path is no name.
      while IFS= read -r hit; do
        echo "FAIL: ${file#"$source_dir"/}:$hit changes state that $owner owns"
        failed=$((failed + 1))
      done < <(sed -e 's|//.*||' -e 's|^[[:space:]]*#[[:space:]]*include.*||' "$file" | grep -nwE "$names")
    done
  done
}
check_names "$writers" search/ cli shell display screen main.cc
check_names "$output_file" display/ cli shell screen main.cc
echo "state owners: $failed failed"
[ "$failed" = 0 ]
