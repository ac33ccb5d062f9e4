#!/usr/bin/env bash
# Each layer of the program includes only itself and the layers below it, so that the
# screen can be tested, fuzzed and reused without the shell that drives it. The screen
# program (shell/) and the command-line program (cli/) stand side by side on top of
# display/: neither includes the other; only main.cc, above both, sees the two.
# Called as: layers_test.sh <torvel binary> <build dir> <source dir>
set -u
source_dir=$3

# layer: the folders its files may include from
allowed=(
  "store: store"
  "search: search store"
  "screen: screen"
  "display: display screen search store"
  "shell: shell display screen search store"
  "cli: cli display screen search store"
)

failed=0
for entry in "${allowed[@]}"; do
  layer=${entry%%:*}
  may=" ${entry#*: } "
  for file in "$source_dir/$layer"/*.h "$source_dir/$layer"/*.cc; do
    [ -e "$file" ] || continue
    while IFS= read -r included; do
      folder=${included%%/*}
      case "$may" in
        *" $folder "*) ;;
        *) echo "FAIL: ${file#"$source_dir"/} includes $included, above its layer"
           failed=$((failed + 1)) ;;
      esac
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
  done
done
echo "layers: $failed failed"
[ "$failed" = 0 ]
