#!/usr/bin/env bash
# A data file that is missing or cannot be used is named with the folders looked in, in
# order, and why each copy found could not be used (a folder, a FIFO, a device, unreadable,
# too many open files), in batch mode on standard error and in the screen program, whose
# "Data files missing" box stays as it is and whose report follows on standard error once
# the terminal is the shell's again. A limit of open files that stops the terminal itself
# is named as such, not as an unknown terminal type. The WEB's files, asked for with
# Alt-W, are named in its box (the file at fault) and reported at exit the same way.
# Called as: data_messages_test.sh <torvel binary> <build dir> <source dir>
set -u
torvel=$1
build_dir=$2
unset TORVEL_DATA_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../tmux_pane.sh"

work=$(mktemp -d /tmp/torvel-data-messages-XXXXXX)
chmod 755 "$work"   # an unprivileged user runs the program from in here
socket_base=torvel-data-messages-$$
socket=$socket_base-0
sessions=0
own_tmux_server
# The copy of the program, away from any data; the runs start in $work/run.
program=$work/prog/torvel
mkdir -p "$work/prog" "$work/run" "$work/empty"
cp "$torvel" "$program"
chmod 755 "$work/prog" "$program" "$work/run"
looked_in="., $work/prog, $work/prog/../share/torvel"
# Root reads any file: the unreadable case runs as an unprivileged user.
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)

# place CASE: puts into $work/run what the case names, the other data file beside the program
place() {
  rm -rf "$work/run/gospels.dat" "$work/prog/gospels.dat" "$work/prog/gospels.ndx"
  [ "$1" = missing ] || cp "$build_dir/gospels.ndx" "$work/prog/"
  case $1 in
    folder) mkdir "$work/run/gospels.dat" ;;
    fifo) mkfifo "$work/run/gospels.dat" ;;
    device) ln -s /dev/zero "$work/run/gospels.dat" ;;
    unreadable) cp "$build_dir/gospels.dat" "$work/run/" && chmod 000 "$work/run/gospels.dat" ;;
  esac
  chmod -R a+rX "$work/prog"
}

# case # environment # the message (after "torvel: "), each line
cases=$(cat <<CASES
missing##Data files missing: gospels.dat is in none of the folders looked in, in order: $looked_in|Data files missing: gospels.ndx is in none of the folders looked in, in order: $looked_in
folder##Data file gospels.dat cannot be used: gospels.dat is a folder (looked in, in order: $looked_in)
fifo##Data file gospels.dat cannot be used: gospels.dat is a FIFO, not a regular file (looked in, in order: $looked_in)
device##Data file gospels.dat cannot be used: gospels.dat is not a regular file (looked in, in order: $looked_in)
unreadable##Data file gospels.dat cannot be used: gospels.dat: Permission denied (looked in, in order: $looked_in)
missing#TORVEL_DATA_DIR=$work/empty#Data files missing: gospels.dat is in none of the folders looked in, in order: ., $work/empty (TORVEL_DATA_DIR)|Data files missing: gospels.ndx is in none of the folders looked in, in order: ., $work/empty (TORVEL_DATA_DIR)
CASES
)

# limited N COMMAND...: runs the command with the limit of open files at N and only the
# standard three open (a test runner may leave more open to its children).
limited() {
  bash -c 'for fd in $(ls /proc/$$/fd); do [ "$fd" -gt 2 ] && eval "exec $fd>&-"; done
    ulimit -n "$1" && shift && exec "$@"' _ "$@"
}

# --- batch mode
while IFS='#' read -r name environment message; do
  place "$name"
  (cd "$work/run" && env $environment "${as_user[@]}" "$program" --count -q love) >"$work/out" 2>"$work/err"
  status_is "batch, $name $environment" 2 $?
  same "batch, $name $environment: the message" <(tr '|' '\n' <<<"$message" | sed 's/^/torvel: /') "$work/err"
done <<<"$cases"

# A sanitizer's runtime opens descriptors of its own (its memory checks use a pipe), and a
# sanitized build loads its libraries at run time, so a tight limit of open files fails in
# the runtime before the program: those runs only mean something for a plain build.
sanitized=0
grep -qaE '__asan_init|__ubsan_handle_' "$torvel" && sanitized=1

# Out of descriptors: each data file is closed before the next opens, so one free
# descriptor is enough; with none the message says so and names the file.
if [ "$sanitized" = 1 ]; then
  echo "SKIP [batch under ulimit -n]: a sanitized build needs descriptors for its runtime"
else
place none
cp "$build_dir/gospels.dat" "$work/prog/"
love=$(cd "$work/run" && "$program" --count -q love)
got=$(cd "$work/run" && limited 4 "$program" --count -q love 2>&1)
check "batch under ulimit -n 4 answers ($got)" test "$got" = "$love"
(cd "$work/run" && limited 3 "$program" --count -q love) >"$work/out" 2>"$work/err"
status_is "batch under ulimit -n 3" 2 $?
check "batch under ulimit -n 3 names the file and the reason ($(cat "$work/err"))" \
  grep -qF "torvel: Data file gospels.dat cannot be used: gospels.dat: Too many open files;" "$work/err"

fi

# --- the screen program
screen_text() { tmux_ capture-pane -p -t e2e 2>/dev/null; }
# run_screen ENVIRONMENT [COMMAND PREFIX...]: the screen program in a fresh pane, from
# $work/run; its standard error goes to $work/err, its status to the pane.
run_screen() {
  local environment=$1
  shift
  cat >"$work/screen.sh" <<RUN
cd "$work/run" || exit 1
$environment
$* "$program" 2>"$work/err"
echo "EXIT=\$?"
sleep 60
RUN
  chmod 644 "$work/screen.sh"
  : >"$work/err"
  chmod 666 "$work/err"
  # Each run gets a server of its own: a new session on a server still going down fails.
  tmux_ kill-server 2>/dev/null
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
  sessions=$((sessions + 1))
  socket=$socket_base-$sessions
  tmux_ new-session -d -s e2e -x 80 -y 25 "bash $work/screen.sh"
}
while IFS='#' read -r name environment message; do
  place "$name"
  run_screen "${environment:+export $environment}" "${as_user[@]}"
  if ! wait_for '│ Data files missing +│'; then
    fail "screen, $name $environment: no \"Data files missing\" box: $(screen_text | head -5)"
    continue
  fi
  pass
  tmux_ send-keys -t e2e Space
  wait_for '^EXIT=' || fail "screen, $name $environment: the program did not end"
  same "screen, $name $environment: the report after the box" <(tr '|' '\n' <<<"$message" | sed 's/^/torvel: /') "$work/err"
done <<<"$cases"

# Under a tightening limit of open files every run either starts, or ends on a message
# that says too many files were open and what was being opened: the terminal's own (exit
# status 125), or a data file's after the "Data files missing" box.
limits=(4 5 6 7 8 9 10 11 12 14 16)
if [ "$sanitized" = 1 ]; then
  echo "SKIP [screen under ulimit -n]: a sanitized build needs descriptors for its runtime"
  limits=()
fi
place none
cp "$build_dir/gospels.dat" "$work/prog/"
terminal_runs=0
box_runs=0
for limit in "${limits[@]}"; do
  run_screen "$(declare -f limited)" limited "$limit"
  wait_for '^EXIT=|Data files missing|MAT 1:1 +JOH 21:25' || { fail "ulimit -n $limit: nothing shown"; continue; }
  if screen_text | grep -q 'Data files missing'; then
    tmux_ send-keys -t e2e Space
    wait_for '^EXIT=' || fail "ulimit -n $limit: no end after the box"
    box_runs=$((box_runs + 1))
    check "ulimit -n $limit: the report says why ($(cat "$work/err"))" \
      grep -qE '^torvel: Data file gospels\.(dat|ndx) cannot be used: gospels\.(dat|ndx): Too many open files;' "$work/err"
  elif screen_text | grep -q '^EXIT='; then
    terminal_runs=$((terminal_runs + 1))
    check "ulimit -n $limit: status 125" bash -c 'grep -q "^EXIT=125$" <<<"$1"' _ "$(screen_text)"
    check "ulimit -n $limit: the message says why ($(cat "$work/err"))" \
      grep -qE '^torvel: too many open files \(EMFILE\) while opening .+: allow more \(ulimit -n\)$' "$work/err"
  else
    tmux_ send-keys -t e2e M-e
    wait_for '^EXIT=2$' || fail "ulimit -n $limit: started, but did not end with status 2"
  fi
done
if [ "${#limits[@]}" -gt 0 ]; then
  check "some limits stop the terminal ($terminal_runs)" test "$terminal_runs" -gt 0
  check "some limits stop a data file ($box_runs)" test "$box_runs" -gt 0
fi

# --- a damaged copy, the only one: named with its path and the folders looked in, in
# batch mode after the warning that skips it, and by the screen program at exit after its
# "Data files damaged" box.
place none
cp "$build_dir/gospels.ndx" "$work/prog/"
head -c 1000 "$build_dir/gospels.dat" >"$work/run/gospels.dat"
chmod 644 "$work/run/gospels.dat"
damaged="torvel: Data files damaged: no copy of gospels.dat matches this build: gospels.dat (looked in, in order: $looked_in)"
(cd "$work/run" && "$program" --count -q love) >"$work/out" 2>"$work/err"
status_is "batch, damaged" 2 $?
same "batch, damaged: the warning and the message" \
  <(printf '%s\n' "torvel: warning: skipping damaged data file gospels.dat" "$damaged") "$work/err"
run_screen ""
if wait_for '│ Data files damaged +│'; then pass; else fail "screen, damaged: no \"Data files damaged\" box: $(screen_text | head -5)"; fi
tmux_ send-keys -t e2e Space
wait_for '^EXIT=' || fail "screen, damaged: the program did not end"
same "screen, damaged: the report after the box" <(echo "$damaged") "$work/err"
rm -f "$work/run/gospels.dat"

# --- the WEB's files, asked for once the KJV runs: Alt-W in the screen program, whose box
# names the file at fault (both: the WEB's), the program going on in the KJV, and whose
# report follows at exit; batch mode's --parallel, which reads both texts.
# place_web CASE: the KJV's files beside the program, and the WEB's as the case says.
place_web() {
  place none
  cp "$build_dir/gospels.dat" "$work/prog/"
  rm -rf "$work/run/web-gospels.dat" "$work/prog/web-gospels.dat" "$work/prog/web-gospels.ndx"
  case $1 in
    index) cp "$build_dir/web-gospels.dat" "$work/prog/" ;;
    folder) mkdir "$work/run/web-gospels.dat" && cp "$build_dir/web-gospels.ndx" "$work/prog/" ;;
    damaged) cp "$build_dir/web-gospels.dat" "$work/prog/" && head -c 1000 "$build_dir/web-gospels.ndx" >"$work/prog/web-gospels.ndx" ;;
  esac
  chmod -R a+rX "$work/prog"
}
# case # the box # the report at exit (after "torvel: "), each line
web_cases=$(cat <<CASES
both#WEB data files missing#Data files missing: web-gospels.dat is in none of the folders looked in, in order: $looked_in|Data files missing: web-gospels.ndx is in none of the folders looked in, in order: $looked_in
index#web-gospels.ndx missing#Data files missing: web-gospels.ndx is in none of the folders looked in, in order: $looked_in
folder#web-gospels.dat missing#Data file web-gospels.dat cannot be used: web-gospels.dat is a folder (looked in, in order: $looked_in)
damaged#web-gospels.ndx damaged#Data files damaged: no copy of web-gospels.ndx matches this build: $work/prog/web-gospels.ndx (looked in, in order: $looked_in)
CASES
)
while IFS='#' read -r name box message; do
  place_web "$name"
  run_screen ""
  wait_for 'MAT 1:1 +JOH 21:25' || { fail "Alt-W, $name: the program did not start: $(screen_text | head -3)"; continue; }
  tmux_ send-keys -t e2e love Enter
  wait_for '^MAT 5:43' || fail "Alt-W, $name: no hits of love"
  tmux_ send-keys -t e2e M-w
  if wait_for "│ $box *│"; then pass; else fail "Alt-W, $name: no box \"$box\": $(screen_text | sed -n 3,5p)"; fi
  tmux_ send-keys -t e2e Space
  wait_for '^MAT 5:43 +Ye have heard' || fail "Alt-W, $name: the KJV's page not back after the box"
  screen_text | grep -q 'WEB' && fail "Alt-W, $name: the status line names the WEB" || pass
  tmux_ send-keys -t e2e M-e
  wait_for '^EXIT=' || fail "Alt-W, $name: the program did not end"
  check "Alt-W, $name: exit status 2, the KJV's two files closed" bash -c 'grep -q "^EXIT=2$" <<<"$1"' _ "$(screen_text)"
  same "Alt-W, $name: the report at exit" <(tr '|' '\n' <<<"$message" | sed 's/^/torvel: /') "$work/err"
done <<<"$web_cases"
# The look-up of each of the four files is its own: with both texts read, the WEB's
# missing web-gospels.dat is named, where it once went unsaid (status 2, no message).
place_web index
rm "$work/prog/web-gospels.dat"
cp "$build_dir/web-gospels.ndx" "$work/prog/"
(cd "$work/run" && "$program" --text=web --parallel -q love) >"$work/out" 2>"$work/err"
status_is "batch --text=web --parallel without web-gospels.dat" 2 $?
same "batch --text=web --parallel without web-gospels.dat: the message" \
  <(echo "torvel: Data files missing: web-gospels.dat is in none of the folders looked in, in order: $looked_in") "$work/err"

echo "data_messages: $passed passed, $failed failed"
[ "$failed" = 0 ]
