#!/usr/bin/env bash
# Each layer of the program includes only itself and the layers below it, so that the
# screen can be tested, fuzzed and reused without the shell that drives it. The screen
# program (shell/) and the command-line program (cli/) stand side by side on top of
# display/: neither includes the other; only main.cc, above both, sees the two. The data
# tools stand beside the store they build for, and the benchmarks above everything they time.
# And no two files lean on each other: a module (a header and its source) that includes
# another is never included back by it, directly or round a longer circle, so that each can
# be read, tested and changed from the bottom up.
# Called as: layers_test.sh <torvel binary> <build dir> <source dir>
set -u
source_dir=$3

# files: the folders they may include from
allowed=(
  "store: store"
  "store/tables: store"
  "search: search store"
  "screen: screen"
  "display: display screen search store"
  "shell: shell display screen search store"
  "cli: cli display screen search store"
  "tools: tools store search screen"
  "tools/build_data: tools store search screen"
  "bench: bench cli shell display screen search store"
  "main.cc: cli shell display screen search store"
)

files_of() {
  if [ -f "$source_dir/$1" ]; then
    echo "$source_dir/$1"
  else
    for file in "$source_dir/$1"/*.h "$source_dir/$1"/*.cc; do
      [ -e "$file" ] && echo "$file"
    done
  fi
}

includes_of() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\/[^"]*\)".*/\1/p' "$1"
}

failed=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for entry in "${allowed[@]}"; do
  files=${entry%%:*}
  may=" ${entry#*: } "
  while IFS= read -r file; do
    module=${file#"$source_dir"/}
    module=${module%.*}
    while IFS= read -r included; do
      folder=${included%%/*}
      case "$may" in
        *" $folder "*) ;;
        *) echo "FAIL: ${file#"$source_dir"/} includes $included, above its layer"
           failed=$((failed + 1)) ;;
      esac
      [ "${included%.*}" != "$module" ] && echo "$module ${included%.*}" >>"$edges"
    done < <(includes_of "$file")
  done < <(files_of "$files")
done

# A folder of sources that the list above does not name would go unchecked.
while IFS= read -r file; do
  folder=${file#"$source_dir"/}
  folder=${folder%/*}   # a file at the top (main.cc) stays its own name
  known=0
  for entry in "${allowed[@]}"; do
    [ "${entry%%:*}" = "$folder" ] && known=1
  done
  if [ "$known" = 0 ]; then
    echo "FAIL: ${file#"$source_dir"/} is in no layer this test knows"
    failed=$((failed + 1))
  fi
done < <(find "$source_dir" \( -path "$source_dir/build*" -o -path "$source_dir/tests" -o -path "$source_dir/.git" \) -prune \
           -o \( -name '*.h' -o -name '*.cc' \) -type f -print)

# tsort names the modules of every circle it meets in the include graph.
if ! circles=$(tsort <"$edges" 2>&1 >/dev/null); then
  echo "FAIL: modules that include each other round a circle:"
  echo "$circles" | sed -e 's/^tsort: -: input contains a loop:/  circle:/' -e 's/^tsort: /    /'
  failed=$((failed + 1))
fi
echo "layers: $failed failed"
[ "$failed" = 0 ]
