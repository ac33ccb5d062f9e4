# What the shell tests share: each check counts as passed or failed, and a failure says
# what it was. Sourced; the test prints "NAME: $passed passed, $failed failed" at its end.
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "FAIL: $*"
}
# check NAME COMMAND...: passes when the command succeeds.
check() {
  local name=$1
  shift
  if "$@"; then pass; else fail "$name"; fi
}
# same NAME EXPECTED_FILE ACTUAL_FILE
same() {
  if cmp -s "$2" "$3"; then pass; else
    fail "$1"
    diff "$2" "$3" | head -5
  fi
}
# status_is NAME EXPECTED ACTUAL
status_is() {
  if [ "$2" = "$3" ]; then pass; else fail "$1: exit status $3, expected $2"; fi
}
