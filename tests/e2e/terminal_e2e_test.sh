#!/usr/bin/env bash
# The terminal backend end to end: tests/e2e/screen_demo in a detached tmux pane of 80 x 25.
# Checks the frame glyphs, echoed text, keys, a resize below 80 x 24, Ctrl-Z and fg, and that
# the terminal modes are exactly as before after a normal exit, SIGINT, Ctrl-\, SIGTERM and SIGSEGV.
# Usage: bash terminal_e2e_test.sh <torvel binary> <build dir> <source dir>
set -u

build_dir=$(cd "${2:?build dir}" && pwd)
demo="$build_dir/screen_demo"
if [[ ! -x "$demo" ]]; then
  echo "FAIL: $demo is missing"
  exit 1
fi
if ! command -v tmux >/dev/null; then
  echo "FAIL: tmux is not installed"
  exit 1
fi

work=$(mktemp -d /tmp/torvel-terminal-e2e.XXXXXX)
socket="torvel-screen-e2e-$$"
source "$(dirname "${BASH_SOURCE[0]}")/../tmux_pane.sh"
own_tmux_server

failures=0
passes=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
  echo "--- pane:"
  tmux_ capture-pane -p -t e2e 2>/dev/null | sed 's/^/| /'
}
pass() { passes=$((passes + 1)); }

screen_text() { tmux_ capture-pane -p -t e2e; }

# Unlike the shared wait_for: waits until the pane shows the text (a fixed string), up to
# 15 s, and counts as a check.
wait_for() {
  local text=$1 what=$2
  for _ in $(seq 1 150); do
    if screen_text | grep -qF -- "$text"; then
      pass
      return 0
    fi
    sleep 0.1
  done
  fail "$what: \"$text\" did not appear"
  return 1
}

expect_absent() {
  local text=$1 what=$2
  if screen_text | grep -qF -- "$text"; then fail "$what: \"$text\" is shown"; else pass; fi
}

alternate_screen() { tmux_ display -p -t e2e '#{alternate_on}'; }

type_line() { tmux_ send-keys -t e2e -l "$1"; tmux_ send-keys -t e2e Enter; }

demo_running() { [[ "$(tmux_ display -p -t e2e '#{pane_current_command}')" == screen_demo ]]; }

# After the demo has ended, however it ended: its status, and the shell modes, which must be
# exactly those from before the run.
finish_demo() {
  local tag=$1 status=$2 what=$3
  for _ in $(seq 1 150); do
    demo_running || break
    sleep 0.1
  done
  tmux_ send-keys -t e2e "echo DEMO-EXIT-$tag \$?; stty -g > $work/after; echo MODES-SAVED-$tag-\$((6*7))" Enter
  wait_for "DEMO-EXIT-$tag $status" "$what: exit status"
  wait_for "MODES-SAVED-$tag-42" "$what: shell back"
  if cmp -s "$work/before" "$work/after"; then pass; else fail "$what: terminal modes differ: $(cat "$work/before") / $(cat "$work/after")"; fi
  if [[ "$(alternate_screen)" == 0 ]]; then pass; else fail "$what: the alternate screen is still on"; fi
  tmux_ send-keys -t e2e "stty -a | tr ' ' '\\n' | grep -x -e icanon -e echo -e -icanon -e -echo | tr '\\n' ' '; echo STTY-$tag-\$((6*7))" Enter
  wait_for "STTY-$tag-42" "$what: stty"
  local modes
  modes=$(screen_text | grep -F "STTY-$tag-42" | tail -1)
  if [[ "$modes" == *"icanon echo"* && "$modes" != *"-icanon"* && "$modes" != *"-echo"* ]]; then pass; else fail "$what: stty shows '$modes'"; fi
  tmux_ send-keys -t e2e "clear" Enter
  sleep 0.2
}

run_demo() {
  local tag=$1
  tmux_ send-keys -t e2e "clear; stty -g > $work/before; $demo" Enter
  if ! wait_for "Type a line:" "$tag: demo screen"; then
    echo "$passes passed, $failures failed"
    exit 1
  fi
}

# --- without a terminal the demo refuses to start
if "$demo" </dev/null >"$work/out" 2>"$work/err"; then
  fail "no tty: the demo started"
else
  pass
  grep -q "must be a terminal" "$work/err" && pass || fail "no tty: message was '$(cat "$work/err")'"
fi

# tmux starts the command through the user's shell; exec makes this bash the pane's own
# process whatever that shell is (dash forks for it), so the demo is the pane's child.
tmux_ new-session -d -s e2e -x 80 -y 25 "exec env PS1='$ ' bash --norc --noprofile -i"
wait_for '$' "shell prompt"
tmux_ send-keys -t e2e "ulimit -c 0; cd $work" Enter

# --- a normal run: frame, typing, extended keys, resize, suspension, message, exit
run_demo normal
for glyph in "╒" "═" "╕" "│" "╘" "╛" " Screen demo "; do
  screen_text | grep -qF -- "$glyph" && pass || fail "frame piece $glyph missing"
done
expect_absent "┌" "frame"
[[ "$(alternate_screen)" == 1 ]] && pass || fail "the demo does not use the alternate screen"

type_line "hello"
wait_for "Typed: hello (5)" "typed line"
# DOS blue (1) is ANSI colour 4 and DOS yellow (14) bright ANSI 3: the screen is 14 on 1.
# With 256 colours it is entry 19 of the standard palette, the nearest to VGA blue.
colours=$(tmux_ capture-pane -e -p -t e2e)
[[ "$colours" == *$'\e['*'44m'* || "$colours" == *'48;5;4m'* || "$colours" == *'48;5;19m'* ||
   "$colours" == *'48;2;0;0;170m'* ]] && pass ||
  fail "the background is not DOS blue"
[[ "$colours" != *$'\e['*'41m'* ]] && pass || fail "DOS blue shown as ANSI red"

for key_and_scan in "M-e 0x12" "M-h 0x23" "Up 0x48" "PageDown 0x51" "PageUp 0x49" "F1 0x3B" "F10 0x44" "Home 0x47" "End 0x4F"; do
  read -r key scan <<<"$key_and_scan"
  tmux_ send-keys -t e2e "$key"
  wait_for "scan code $scan" "key $key"
done

# Backspace (DEL) and Left both erase.
tmux_ send-keys -t e2e -l "abcd"
tmux_ send-keys -t e2e BSpace Left Enter
wait_for "Typed: ab (2)" "Backspace and Left"

tmux_ resize-window -t e2e -x 70 -y 11
wait_for "torvel needs a terminal of at least 40 x 12; this one is 70 x 11." "small terminal"
wait_for "Enlarge the window, or press Ctrl-Q to leave." "small terminal: how to leave"
expect_absent "Type a line:" "small terminal"
type_line "unseen"   # keys while the screen cannot be shown are dropped
sleep 0.3
tmux_ resize-window -t e2e -x 80 -y 25
wait_for "Type a line:" "back to 80 x 25"
wait_for "Typed: ab (2)" "repainted after resize"
expect_absent "unseen" "keys typed while too small"

tmux_ send-keys -t e2e C-z
wait_for "Stopped" "Ctrl-Z"
[[ "$(alternate_screen)" == 0 ]] && pass || fail "suspended, but the alternate screen is still on"
tmux_ send-keys -t e2e "fg" Enter
wait_for "Type a line:" "fg"
wait_for "Typed: ab (2)" "repainted after fg"
type_line "again"
wait_for "Typed: again (5)" "typing after fg"

tmux_ send-keys -t e2e Escape
wait_for "Goodbye" "message box"
tmux_ send-keys -t e2e x
wait_for "screen_demo typed 3 lines" "demo output after the terminal was given back"
finish_demo normal 0 "normal exit"

# --- ended by signals: the terminal comes back all the same
run_demo int
tmux_ send-keys -t e2e C-c
finish_demo int 130 "SIGINT"

# Ctrl-\ quits with a core dump (none here: ulimit -c 0); the screen is given back first.
run_demo quit
tmux_ send-keys -t e2e 'C-\'
finish_demo quit 131 "SIGQUIT"

for signal_and_status in "TERM 143" "HUP 129" "USR1 138" "ALRM 142" "SEGV 139" "ABRT 134" "ILL 132" "XFSZ 153"; do
  read -r name status <<<"$signal_and_status"
  run_demo "$name"
  shell_pid=$(tmux_ display -p -t e2e '#{pane_pid}')
  demo_pid=$(pgrep -P "$shell_pid" -x screen_demo | head -1)
  if [[ -z "$demo_pid" ]]; then
    fail "SIG$name: no demo process"
    continue
  fi
  kill "-$name" "$demo_pid"
  finish_demo "$name" "$status" "SIG$name"
done

# A stack overflow: the handler runs on a stack of its own, so the terminal still comes back.
run_demo overflow
type_line "overflow"
finish_demo overflow 139 "stack overflow"

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
