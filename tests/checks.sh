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
# start_batch_test TORVEL BUILD_DIR SOURCE_DIR: sets torvel, build_dir, source_dir and text
# (data/kjv-gospels.txt), keeps the user's colour and data settings out of the checks, and
# changes into a scratch folder, $work, that goes at exit.
start_batch_test() {
  torvel=$1
  build_dir=$2
  source_dir=$3
  text=$source_dir/data/kjv-gospels.txt
  unset NO_COLOR GREP_COLORS GREP_COLOR TORVEL_DATA_DIR
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work" || exit 1
}
# status_is NAME EXPECTED ACTUAL
status_is() {
  if [ "$2" = "$3" ]; then pass; else fail "$1: exit status $3, expected $2"; fi
}
# maps_of_batch_run MAPS OUTPUT TORVEL: runs TORVEL --count -q - and copies its memory map
# to MAPS while it waits for its first query line (past start-up: every library the loader
# maps is mapped by then), then gives it the line love; its answer goes to OUTPUT.
maps_of_batch_run() {
  local maps=$1 output=$2 torvel=$3 fifo pid i state
  fifo=$(mktemp -u)
  mkfifo "$fifo" || return 1
  "$torvel" --count -q - <"$fifo" >"$output" 2>&1 &
  pid=$!
  exec 9>"$fifo"   # lets the shell's open of the fifo return, and the program start
  for ((i = 0; i < 500; i++)); do
    state=$(sed -n 's/^[0-9]* (.*) \([A-Z]\).*/\1/p' "/proc/$pid/stat" 2>/dev/null)
    [ "$(readlink "/proc/$pid/exe")" -ef "$torvel" ] && [ "$state" = S ] && break
    sleep 0.01
  done
  cat "/proc/$pid/maps" >"$maps" 2>/dev/null
  echo love >&9
  exec 9>&-
  wait "$pid"
  rm -f "$fifo"
}
# maps_of_screen_program MAPS SCREEN FOLDER COMMAND...: starts the screen program (COMMAND)
# in FOLDER in a detached tmux pane of 80 x 25, waits for its status line, copies its memory
# map to MAPS and the pane to SCREEN, and ends it with Alt-E. False when it never drew.
maps_of_screen_program() {
  local maps=$1 screen=$2 folder=$3 socket="torvel-maps-$$" pid i drawn=1
  shift 3
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$folder" -s maps "$(printf '%q ' "$@")" || return 1
  for ((i = 0; i < 300; i++)); do
    tmux -L "$socket" capture-pane -p -t maps >"$screen" 2>/dev/null
    grep -q 'MAT 1:1 *JOH 21:25' "$screen" && { drawn=0; break; }
    sleep 0.02
  done
  pid=$(tmux -L "$socket" list-panes -t maps -F '#{pane_pid}' 2>/dev/null)
  cat "/proc/$pid/maps" >"$maps" 2>/dev/null
  tmux -L "$socket" send-keys -t maps M-e 2>/dev/null
  for ((i = 0; i < 100; i++)); do
    tmux -L "$socket" has-session -t maps 2>/dev/null || break
    sleep 0.02
  done
  tmux -L "$socket" kill-server >/dev/null 2>&1
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
  return "$drawn"
}
