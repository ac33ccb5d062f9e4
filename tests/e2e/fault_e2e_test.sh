#!/usr/bin/env bash
# The program under faults from outside, in a real terminal (tmux, 80 x 25): ending signals
# while a menu is up, SIGKILL after verses were copied to the output file, a folder where
# TORVEL.CFG cannot be written, a missing TORVEL.HLP, a burst of pasted characters on the
# query line, a resize below 80 x 25 and back, a full disk, and stray bytes from the terminal.
# Usage: bash fault_e2e_test.sh <torvel binary> <build dir> <source dir>
set -u

binary=$(cd "$(dirname "${1:?torvel binary}")" && pwd)/$(basename "$1")
build_dir=$(cd "${2:?build dir}" && pwd)
source_dir=$(cd "${3:?source dir}" && pwd)
verse_text="$source_dir/data/kjv-gospels.txt"
for needed in "$binary" "$build_dir/gospels.dat" "$build_dir/gospels.ndx" "$build_dir/TORVEL.HLP" "$verse_text"; do
  if [[ ! -r "$needed" ]]; then
    echo "FAIL: $needed is missing"
    exit 1
  fi
done
if ! command -v tmux >/dev/null; then
  echo "FAIL: tmux is not installed"
  exit 1
fi
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# The scratch folder, where copies of the program run: as root, some of them as an
# unprivileged user. A /tmp mounted noexec runs no program, and there every copy failed to
# start with "Permission denied"; the first folder where a copy runs, for both, is taken.
make_work() {
  local parent folder
  for parent in "${TMPDIR:-/tmp}" /tmp /var/tmp /dev/shm; do
    folder=$(mktemp -d "$parent/torvel-fault-e2e-XXXXXX" 2>/dev/null) || continue
    chmod 755 "$folder"   # an unprivileged user runs some of the program from in here
    cp "$binary" "$folder/probe" && chmod 755 "$folder/probe"
    if "$folder/probe" --version >/dev/null 2>&1 &&
      { [[ "$(id -u)" != 0 ]] ||
        setpriv --reuid=65534 --regid=65534 --clear-groups "$folder/probe" --version >/dev/null 2>&1; }; then
      rm -f "$folder/probe"
      echo "$folder"
      return 0
    fi
    rm -rf "$folder"
  done
  return 1
}
if ! work=$(make_work); then
  echo "FAIL: no folder where a copy of the program runs (${TMPDIR:-/tmp}, /tmp, /var/tmp and /dev/shm take none)"
  exit 1
fi
# Each session gets a server of its own: a new session on a server still going down fails.
socket_base="torvel-fault-e2e-$$"
socket=""
sessions=0

cleanup() {
  local n
  [[ -n "${full_mount:-}" ]] && umount "$full_mount" 2>/dev/null
  for ((n = 1; n <= sessions; n++)); do
    tmux -L "$socket_base-$n" kill-server 2>/dev/null
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket_base-$n"
  done
  stop_wrappers
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# --- results: a section passes when none of its checks failed
section=""
section_failures=0
passed_sections=0
failed_sections=0
failed_names=()

begin_section() {
  section=$1
  section_failures=0
  echo "--- $section"
}

end_section() {
  if [[ $section_failures -eq 0 ]]; then
    passed_sections=$((passed_sections + 1))
  else
    failed_sections=$((failed_sections + 1))
    failed_names+=("$section")
  fi
  [[ -n "$socket" ]] && tmux_ kill-server 2>/dev/null
  socket=""
  stop_wrappers
}

# The ids of the processes whose parent is pid (named name, when given), from /proc.
children_of() {
  local parent=$1 name=${2:-} stat line rest comm fields
  for stat in /proc/[0-9]*/stat; do
    { IFS= read -r line <"$stat"; } 2>/dev/null || continue
    rest=${line##*) }
    comm=${line#*(}
    comm=${comm%) *}
    read -ra fields <<<"$rest"
    [[ "${fields[1]}" == "$parent" ]] || continue
    [[ -z "$name" || "$comm" == "$name" ]] || continue
    echo "${line%% *}"
  done
}

# The first process named name among the descendants of pid.
descendant_named() {
  local parent=$1 name=$2 child found
  [[ -n "$parent" ]] || return 0
  for child in $(children_of "$parent"); do
    if [[ "$(cat "/proc/$child/comm" 2>/dev/null)" == "$name" ]]; then
      echo "$child"
      return 0
    fi
    found=$(descendant_named "$child" "$name")
    if [[ -n "$found" ]]; then
      echo "$found"
      return 0
    fi
  done
}

# A wrapper under script(1) sits in a terminal of its own, which the end of the tmux server
# does not hang up: its processes are ended here, by the ids they recorded.
stop_wrappers() {
  local file pid child
  for file in "$work"/*.pid; do
    [[ -f "$file" ]] || continue
    pid=$(cat "$file")
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
      for child in $(children_of "$pid"); do kill -HUP "$child" 2>/dev/null; done
      kill -HUP "$pid" 2>/dev/null
    fi
    rm -f "$file"
  done
}

fail() {
  echo "FAIL [$section]: $*"
  echo "--- screen ---"
  screen_text | sed 's/^/| /'
  echo "--------------"
  section_failures=$((section_failures + 1))
}

# --- tmux helpers
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
screen_text() { [[ -n "$socket" ]] && tmux_ capture-pane -p -t e2e 2>/dev/null; }
screen_colours() { tmux_ capture-pane -e -p -t e2e 2>/dev/null; }
screen_row() { screen_text | sed -n "${1}p"; }
pane_value() { tmux_ display -p -t e2e "$1" 2>/dev/null; }
keys() { tmux_ send-keys -t e2e "$@"; }
cursor_at() { echo "$(($(pane_value '#{cursor_y}') + 1)) $(($(pane_value '#{cursor_x}') + 1))"; }

# Waits up to 10 seconds for the screen to show the pattern (grep -E).
wait_for() {
  local pattern=$1
  for _ in $(seq 1 100); do
    if screen_text | grep -qE -- "$pattern"; then return 0; fi
    sleep 0.1
  done
  return 1
}

wait_for_absent() {
  local pattern=$1
  for _ in $(seq 1 100); do
    if ! screen_text | grep -qE -- "$pattern"; then return 0; fi
    sleep 0.1
  done
  return 1
}

wait_for_change() {
  local before=$1
  for _ in $(seq 1 100); do
    if [[ "$(screen_text)" != "$before" ]]; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Waits for the cursor to stand at "row column" (counted from 1).
wait_for_cursor() {
  local wanted=$1
  for _ in $(seq 1 100); do
    if [[ "$(cursor_at)" == "$wanted" ]]; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Waits until two captures a moment apart agree, so that a picture is not read half drawn.
settle() {
  local last now
  last=$(screen_colours)
  for _ in $(seq 1 50); do
    sleep 0.1
    now=$(screen_colours)
    [[ "$now" == "$last" ]] && return 0
    last=$now
  done
  return 1
}

# Bells (BEL) in $log, the caller's script(1) record of everything the program sent.
bell_count() { tr -cd '\a' <"$log" | wc -c; }
# wait_for_bells WANTED: waits for WANTED bells in $log, then for the screen to settle and
# half a second more, so that a message that would follow at once is counted too; bells
# becomes the count past the caller's $base.
wait_for_bells() {
  local wanted=$1
  for _ in $(seq 1 100); do
    [[ $(bell_count) -ge $wanted ]] && break
    sleep 0.1
  done
  settle
  sleep 0.5
  bells=$(($(bell_count) - base))
}

# Writes the wrapper that the pane runs: it starts the program in folder, then reports its
# exit status and the terminal modes, and finally reads one line in the modes the program
# left behind and runs it, so that a test can type at the "shell" afterwards.
# Extra lines for the wrapper come on standard input: what goes before the program (an
# export) up to a line "--", then what goes after it.
write_wrapper() {
  local name=$1 folder=$2 program=$3 before_lines="" after_lines="" line in_after=0
  while IFS= read -r line; do
    if [[ "$line" == "--" ]]; then in_after=1; continue; fi
    if [[ $in_after -eq 0 ]]; then before_lines+="$line"$'\n'; else after_lines+="$line"$'\n'; fi
  done
  cat >"$work/$name.sh" <<EOF
cd "$folder" || exit 1
{ echo \$\$ > "$work/$name.pid"; } 2>/dev/null   # not writable for an unprivileged run
$before_lines
before=\$(stty -g)
"$program"
status=\$?
$after_lines
after=\$(stty -g)
[ "\$before" = "\$after" ] && echo "TTY=same" || echo "TTY=changed"
echo "MODES=\$(stty -a | tr ' ;' '\n\n' | grep -x -e icanon -e -icanon -e echo -e -echo | tr '\n' ' ')"
echo "EXIT=\$status"
IFS= read -r typed && { echo "RAN:"; eval "\$typed"; }
# Keeps the pane for the checks, until the terminal goes away.
while IFS= read -r _; do :; done
EOF
  chmod 644 "$work/$name.sh"
}

# Starts a fresh server whose one pane runs the command.
start_session() {
  local command=$1
  [[ -n "$socket" ]] && tmux_ kill-server 2>/dev/null
  sessions=$((sessions + 1))
  socket="$socket_base-$sessions"
  tmux_ new-session -d -s e2e -x 80 -y 25 "$command"
}

# The process id of the program that wrapper name started, once it runs.
program_pid() {
  local name=$1 wrapper pid
  for _ in $(seq 1 100); do
    wrapper=$(cat "$work/$name.pid" 2>/dev/null)
    if [[ -n "$wrapper" ]]; then
      pid=$(children_of "$wrapper" torvel | head -1)
      if [[ -n "$pid" ]]; then
        echo "$pid"
        return 0
      fi
    fi
    sleep 0.1
  done
  return 1
}

started() { wait_for 'MAT 1:1 +JOH 21:25'; }
# What the pane shows instead, for the failure: a message of the program or of the shell
# (as uid 65534, from a folder that user cannot reach) says why it did not start.
pane_instead() { screen_text | grep -v '^ *$' | head -4 | tr '\n' '|'; }

# After the program has ended: what the wrapper reported, and the terminal as a shell needs it.
check_terminal_back() {
  local status=$1 what=$2
  # A terminal left in the program's modes may not start the report's lines at column 1.
  wait_for 'EXIT=[0-9]+' || { fail "$what: the program did not end"; return; }
  local seen modes
  seen=$(screen_text | grep -oE 'EXIT=[0-9]+' | tail -1)
  [[ "$seen" == "EXIT=$status" ]] || fail "$what: $seen, not EXIT=$status"
  screen_text | grep -q '^TTY=same$' || fail "$what: stty -g differs from before the run"
  modes=$(screen_text | grep -o 'MODES=.*' | tail -1)
  if [[ "${modes% }" != "MODES=icanon echo" ]]; then fail "$what: terminal modes are '$modes', not icanon and echo"; fi
  [[ "$(pane_value '#{cursor_flag}')" == 1 ]] || fail "$what: the cursor is left hidden"
  [[ "$(pane_value '#{alternate_on}')" == 0 ]] || fail "$what: the alternate screen is still on"
  screen_text | grep -q 'JOH 21:25' && fail "$what: the program's screen was left behind"
  # The line typed now is echoed by the terminal itself and delivered whole on Enter.
  keys -l 'echo ok-$((6*7))'
  keys Enter
  wait_for '^ok-42$' || fail "$what: a line typed afterwards did not run"
  screen_text | grep -qxF 'echo ok-$((6*7))' || fail "$what: the line typed afterwards was not echoed"
}

# The text of the verse with that reference, from the verse text file.
verse_of() {
  awk -F'\t' -v ref="$1" '$1 == ref { print $2; exit }' "$verse_text"
}

# The verse references that hold the word, in order; words are runs of letters and apostrophes.
references_with() {
  awk -F'\t' -v word="$1" '{
    text = tolower($2); gsub(/[^a-z'\'']+/, " ", text); text = " " text " "
    if (index(text, " " word " ") > 0) print $1
  }' "$verse_text"
}

# The block the output text file holds for one verse, found by a search for word: the text
# carries "<" and ">" around the search word while its lines are broken (the marks count in
# the line lengths but are not written); the first line holds at most 67 characters beside
# the reference, every further line at most 79; DOS line ends; a blank line after the verse.
expected_block() {
  local reference=$1 word=$2
  verse_of "$reference" | awk -v ref="$reference" -v word="$word" '
    function is_word_char(c) { return c ~ /[A-Za-z'\'']/ }
    {
      text = $0; marked = ""; n = length(text); i = 1
      while (i <= n) {
        c = substr(text, i, 1)
        if (!is_word_char(c)) { marked = marked c; i++; continue }
        j = i
        while (j <= n && is_word_char(substr(text, j, 1))) j++
        w = substr(text, i, j - i)
        marked = marked (tolower(w) == word ? "<" w ">" : w)
        i = j
      }
      t = marked "\n"; total = length(t)
      for (k = 1; k <= total; k++) ch[k - 1] = substr(t, k, 1)
      p = 67
      while (p < total) {
        while (ch[p] != " ") p--
        ch[p] = "\n"
        p += 80
      }
      out = ref " "
      for (k = 0; k < total; k++) {
        if (ch[k] == "<" || ch[k] == ">") continue
        out = out (ch[k] == "\n" ? "\r\n" : ch[k])
      }
      printf "%s\r\n", out
    }'
}

# The rows (3..24) where a verse of a Full text page begins.
verse_rows() {
  screen_text | awk 'NR >= 3 && NR <= 24 && /^(MAT|MAR|LUK|JOH) [0-9]+:[0-9]+ / { print NR }'
}

# The 17 bytes of TORVEL.CFG for the colour defaults with the display method given.
config_bytes() {
  local method=$1 last
  last=$(grep -c . "$verse_text")
  printf "\\x07\\x00\\x00\\x00\\x00\\x00\\x0f\\x00\\x0f\\x00\\x$(printf %02x "$method")\\x00\\x01\\x00\\x$(printf %02x $((last % 256)))\\x$(printf %02x $((last / 256)))\\x00"
}

mapfile -t love < <(references_with love)
mapfile -t bread < <(references_with bread)
love_first_word=$(verse_of "${love[0]}" | cut -d" " -f1)
# Row 3 of the References view: the first hit, then the first of the next column.
refs_row_one="^ ${love[0]} +(MAT|MAR|LUK|JOH) [0-9]+:[0-9]+ *"
if [[ ${#love[@]} -lt 4 || ${#bread[@]} -lt 9 ]]; then
  echo "FAIL: the verse text gives too few verses with love or bread"
  exit 1
fi

# ==== 1. Ending signals while a menu is up: the terminal comes back as it was.
# Each row: signal, exit status a shell expects (128 + n), keys that open the menu, its title.
signal_cases=(
  "TERM 143 M-m Main Settings Menu"
  "HUP 129 M-d Full text +Alt-F"
  "INT 130 M-m,d Full text +Alt-F"
)
begin_section "ending signals while a menu is up"
mkdir -p "$work/signals"
for case_line in "${signal_cases[@]}"; do
  read -r name status menu_keys title <<<"$case_line"
  write_wrapper "sig$name" "$work/signals" "$binary" <<<""
  start_session "bash $work/sig$name.sh"
  if ! started; then fail "SIG$name: the program did not start (the pane: $(pane_instead))"; continue; fi
  keys love Enter
  wait_for "^${love[0]} " || fail "SIG$name: no hits for love"
  IFS=, read -ra menu_sequence <<<"$menu_keys"
  for key in "${menu_sequence[@]}"; do keys "$key"; done
  wait_for "$title" || { fail "SIG$name: the menu did not open"; continue; }
  [[ "$(pane_value '#{cursor_flag}')" == 0 ]] || fail "SIG$name: the cursor shows over the menu, so its return proves nothing"
  pid=$(program_pid "sig$name") || { fail "SIG$name: no program process"; continue; }
  kill "-$name" "$pid"
  check_terminal_back "$status" "SIG$name"
  screen_text | grep -q "$title" && fail "SIG$name: the menu was left on the screen"
done
end_section

# ==== 2. SIGKILL right after verses were copied: the output file holds every one of them.
begin_section "SIGKILL after verses were written"
mkdir -p "$work/kill"
write_wrapper kill "$work/kill" "$binary" <<'EOF'
--
stty sane
tput rmcup
tput cnorm
EOF
start_session "bash $work/kill.sh"
output="$work/kill/verses.txt"
kill_section() {
  started || { fail "the program did not start (the pane: $(pane_instead))"; return; }
  keys M-t
  wait_for 'Text Output Filename' || { fail "Alt-T did not open the filename dialog"; return; }
  keys -l verses.txt
  keys Enter
  wait_for_absent 'Text Output Filename' || { fail "the filename dialog did not close"; return; }
  [[ -e "$output" ]] && fail "the output file was made before any verse was written"

  keys love Enter
  wait_for "^${love[0]} " || { fail "no hits for love"; return; }
  settle
  local rows
  mapfile -t rows < <(verse_rows)
  [[ ${#rows[@]} -ge 4 ]] || { fail "fewer than four verses on the love page"; return; }
  keys Down
  wait_for 'Hit <ESC> to exit' || { fail "Down did not start picking"; return; }
  wait_for_cursor "${rows[0]} 12" || fail "picking does not start on the first verse"
  # Entries 1, 4 and 2, in that order: the file keeps the order they were written in. The
  # fourth hit is, in this text, one whose line breaks move when the marks are counted.
  keys o Space Space Space
  wait_for_cursor "${rows[3]} 12" || fail "Space did not step to the fourth verse"
  keys o Up Up
  wait_for_cursor "${rows[1]} 12" || fail "Up did not step back to the second verse"
  keys o Escape
  wait_for_absent 'Hit <ESC> to exit' || fail "Esc did not leave picking"

  # A later query appends to the same file, still open: its first hit and its eighth.
  keys bread Enter
  wait_for "^${bread[0]} " || { fail "no hits for bread"; return; }
  settle
  mapfile -t rows < <(verse_rows)
  [[ ${#rows[@]} -ge 9 ]] || { fail "fewer than nine verses on the bread page"; return; }
  keys Down
  wait_for_cursor "${rows[0]} 12" || fail "picking on the bread page does not start on the first verse"
  keys o Space Space Space Space Space Space Space
  wait_for_cursor "${rows[7]} 12" || fail "Space did not step to the eighth bread verse"
  keys o Space
  # The cursor has moved, so the key before it has been handled: the verse is written.
  wait_for_cursor "${rows[8]} 12" || { fail "Space did not step to the ninth bread verse"; return; }
  local pid
  pid=$(program_pid kill) || { fail "no program process"; return; }
  kill -KILL "$pid"
  wait_for '^EXIT=137$' || fail "the program did not end by SIGKILL"

  local expected="$work/kill-expected.txt"
  {
    expected_block "${love[0]}" love
    expected_block "${love[3]}" love
    expected_block "${love[1]}" love
    expected_block "${bread[0]}" bread
    expected_block "${bread[7]}" bread
  } >"$expected"
  if [[ ! -f "$output" ]]; then
    fail "no output file after SIGKILL"
  elif ! cmp -s "$expected" "$output"; then
    fail "the output file after SIGKILL is not the five verses written:
$(diff <(od -c "$expected") <(od -c "$output") | head -20)"
  fi
}
kill_section
end_section

# ==== 3. A folder where TORVEL.CFG cannot be written: Alt-S says "File error" and changes
# nothing; where it can be written in place, Alt-S saves and says nothing.
# Root writes into any folder and over read-only files, so as root the program runs as an
# unprivileged user, from a copy that user can read.
begin_section "settings that cannot be saved"
as_user=""
if [[ "$(id -u)" == 0 ]]; then
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
mkdir -p "$work/user"
cp "$binary" "$build_dir/gospels.dat" "$build_dir/gospels.ndx" "$work/user/"
chmod 755 "$work/user" "$work/user/torvel"
chmod 644 "$work/user/gospels.dat" "$work/user/gospels.ndx"

# Alt-S, then a key whose echo shows that the save is over; the rest of the screen must be
# exactly as before, with no message box.
save_leaves_screen() {
  local what=$1 before after
  settle
  before=$(screen_colours | sed 1d)
  keys M-s
  keys -l q
  wait_for '^q|EXIT=' || { fail "$what: the program no longer takes keys after Alt-S"; return 1; }
  if screen_text | grep -q 'EXIT='; then
    fail "$what: the program ended on Alt-S ($(screen_text | grep -o 'EXIT=[0-9]*'))"
    return 1
  fi
  settle
  after=$(screen_colours | sed 1d)
  screen_text | grep -qE 'File error|File already exists|Text file not defined' && fail "$what: Alt-S showed a message"
  [[ "$after" == "$before" ]] || fail "$what: Alt-S changed the screen"
  return 0
}

end_run() {
  local what=$1
  keys M-e
  wait_for '^EXIT=' || { fail "$what: Alt-E did not end the program"; return; }
  wait_for '^EXIT=2$' || fail "$what: exit status is not 2"
  wait_for '^TTY=same$' || fail "$what: terminal modes not restored"
}

# Alt-S where the save fails: one "File error", and after a key the screen as before.
save_reports_file_error() {
  local what=$1 before after
  settle
  before=$(screen_colours | sed 1d)
  keys M-s
  wait_for 'File error' || { fail "$what: a failed Alt-S showed no File error"; return 1; }
  keys Escape
  wait_for_absent 'File error' || { fail "$what: the message did not go"; return 1; }
  settle
  after=$(screen_colours | sed 1d)
  [[ "$after" == "$before" ]] || fail "$what: the screen after the message differs from before"
  return 0
}

unsaved_section() {
  # A folder that takes no new file and holds no TORVEL.CFG.
  # Regression: this save used to retry its in-place fallback without end and crash.
  local folder="$work/user/closed"
  mkdir -p "$folder"
  chmod 555 "$folder"
  write_wrapper closed "$folder" "$work/user/torvel" <<<""
  start_session "$as_user bash $work/closed.sh"
  if started; then
    keys love Enter
    wait_for "^${love[0]} " || fail "closed folder: no hits for love"
    keys M-r   # a change in memory that a save would store
    wait_for "$refs_row_one" || fail "closed folder: Alt-R did not show references"
    if save_reports_file_error "closed folder"; then
      keys bread Enter
      wait_for "^ ${bread[0]} " || fail "closed folder: a query after Alt-S did not work"
      end_run "closed folder"
    fi
    [[ -z "$(ls -A "$folder")" ]] || fail "closed folder: files appeared: $(ls -A "$folder")"
  else
    fail "closed folder: the program did not start (the pane: $(pane_instead))"
  fi

  # A read-only TORVEL.CFG in a folder that takes new files: the save must not replace it.
  folder="$work/user/readonly-cfg"
  mkdir -p "$folder"
  config_bytes 2 >"$folder/TORVEL.CFG"
  cp "$folder/TORVEL.CFG" "$work/readonly-cfg.orig"
  chmod 444 "$folder/TORVEL.CFG"
  chmod 777 "$folder"
  write_wrapper readonly "$folder" "$work/user/torvel" <<<""
  start_session "$as_user bash $work/readonly.sh"
  if started; then
    keys love Enter
    wait_for "$refs_row_one" || fail "read-only file: the stored References method was not loaded"
    keys M-f
    wait_for "^${love[0]} +$love_first_word " || fail "read-only file: Alt-F did not show the full text"
    if save_reports_file_error "read-only file"; then end_run "read-only file"; fi
    cmp -s "$work/readonly-cfg.orig" "$folder/TORVEL.CFG" || fail "read-only file: TORVEL.CFG was changed"
    [[ "$(stat -c %a "$folder/TORVEL.CFG")" == 444 ]] || fail "read-only file: TORVEL.CFG lost its mode"
    [[ "$(ls -A "$folder")" == TORVEL.CFG ]] || fail "read-only file: files appeared: $(ls -A "$folder")"
  else
    fail "read-only file: the program did not start (the pane: $(pane_instead))"
  fi

  # A writable TORVEL.CFG in a folder that takes no new file: saved in place, 17 bytes.
  folder="$work/user/in-place"
  mkdir -p "$folder"
  config_bytes 0 >"$folder/TORVEL.CFG"
  chmod 666 "$folder/TORVEL.CFG"
  chmod 555 "$folder"
  write_wrapper inplace "$folder" "$work/user/torvel" <<<""
  start_session "$as_user bash $work/inplace.sh"
  if started; then
    keys love Enter
    wait_for "^${love[0]} +$love_first_word " || fail "in place: no full text hits for love"
    keys M-r
    wait_for "$refs_row_one" || fail "in place: Alt-R did not show references"
    if save_leaves_screen "in place"; then end_run "in place"; fi
    cmp -s <(config_bytes 2) "$folder/TORVEL.CFG" ||
      fail "in place: TORVEL.CFG does not hold the References method: $(od -An -tx1 "$folder/TORVEL.CFG")"
    [[ "$(ls -A "$folder")" == TORVEL.CFG ]] || fail "in place: files appeared: $(ls -A "$folder")"
  else
    fail "in place: the program did not start (the pane: $(pane_instead))"
  fi
}
unsaved_section
end_section

# ==== 4. No TORVEL.HLP anywhere the program looks: the help key does nothing.
begin_section "help file missing"
help_section() {
  local data="$work/nohelp-data" folder="$work/nohelp-cwd" before after
  mkdir -p "$data" "$folder"
  cp "$binary" "$build_dir/gospels.dat" "$build_dir/gospels.ndx" "$data/"
  write_wrapper nohelp "$folder" "$data/torvel" <<<"export TORVEL_DATA_DIR=$data"
  start_session "bash $work/nohelp.sh"
  started || { fail "the program did not start (the pane: $(pane_instead))"; return; }
  keys love Enter
  wait_for "^${love[0]} " || { fail "no hits for love"; return; }
  settle
  before=$(screen_colours)
  keys M-h
  keys -l x
  # The x reaches the query line only when the help key came straight back.
  wait_for '^x' || { fail "the program no longer takes keys after the help key"; return; }
  settle
  after=$(screen_colours)
  [[ "$(sed 1d <<<"$after")" == "$(sed 1d <<<"$before")" ]] || fail "the help key changed the screen"
  screen_text | grep -qE 'File error|help 1 of 2' && fail "the help key showed something"

  # The same key with the file in the current folder shows the help: the key was the right
  # one and only the file was missing.
  cp "$build_dir/TORVEL.HLP" "$folder/"
  keys BSpace M-h
  wait_for 'help 1 of 2' || fail "Alt-H does not show the help once TORVEL.HLP is there"
  keys Escape
  wait_for_absent 'help 1 of 2' || fail "Esc did not leave the help"
  settle
  [[ "$(screen_colours)" == "$before" ]] || fail "the page after the help is not the page before it"

  keys bread Enter
  wait_for "^${bread[0]} " || fail "a query after the help key did not work"
  end_run "help missing"
}
help_section
end_section

# ==== 5. 1000 characters pasted at once into the 54-character query line.
# script(1) records everything the program sends, so every bell (BEL, 7) can be counted.
begin_section "burst of pasted characters"
burst_section() {
  local log="$work/burst.log" burst="" letters=abcdefghijklmnopqrstuvwxyz i bells
  for ((i = 0; i < 1000; i++)); do burst+=${letters:i%26:1}; done
  mkdir -p "$work/burst"
  write_wrapper burst "$work/burst" "$binary" <<<""
  start_session "script -q -f -c 'bash $work/burst.sh' $log"
  started || { fail "the program did not start (the pane: $(pane_instead))"; return; }
  # Only the bells from here on count: each must be a refused character.
  local base
  base=$(bell_count)
  keys -l "$burst"
  local field="${burst:0:54}"
  wait_for "^$field +MAT 1:1" || fail "the query line does not show the first 54 characters"
  wait_for_bells $((base + 946))
  [[ $bells -eq 946 ]] || fail "$bells bells for 946 refused characters"
  [[ "$(screen_row 1 | cut -c1-55)" == "$field " ]] || fail "row 1 is not the 54 characters and a blank"
  [[ "$(cursor_at)" == "1 55" ]] || fail "the cursor is at $(cursor_at), not just after the field"

  # Backspace frees one place: the next character is taken without a bell, the one after it
  # is refused with one.
  keys BSpace
  keys -l ZY
  wait_for "^${burst:0:53}Z +MAT 1:1" || fail "after Backspace the field does not take one more character"
  wait_for_bells $((base + 947))
  [[ $bells -eq 947 ]] || fail "$bells bells after Backspace and two characters, not 947"
  keys Escape
  wait_for "^ +MAT 1:1" || fail "Esc did not clear the full field"
  keys love Enter
  wait_for "^${love[0]} " || fail "a query after the burst did not work"
  end_run "burst"
  wait_for '^MODES=icanon echo ?$' || fail "burst: terminal modes are not icanon and echo"
}
burst_section
end_section

# ==== 6. A resize to 60 x 11, below the least window, and back to 80 x 25.
begin_section "resize below 40 x 12 and back"
resize_section() {
  local before_screen before_cursor
  mkdir -p "$work/resize"
  write_wrapper resize "$work/resize" "$binary" <<<""
  start_session "bash $work/resize.sh"
  started || { fail "the program did not start (the pane: $(pane_instead))"; return; }
  keys love Enter
  wait_for "^${love[0]} " || { fail "no hits for love"; return; }
  settle
  before_screen=$(screen_colours)
  before_cursor=$(cursor_at)

  tmux_ resize-window -t e2e -x 60 -y 11
  wait_for '^torvel needs 40 x 12, has 60 x 11' || fail "no notice that 60 x 11 is too small"
  screen_text | grep -q "${love[0]}" && fail "the page is still shown at 60 x 11"
  # Keys typed now would act unseen: a letter, References, the next page, a query.
  keys -l zzz
  keys M-r NPage Enter
  # Another small size: the notice follows it, and the keys above have been read by now.
  tmux_ resize-window -t e2e -x 39 -y 21
  wait_for '^torvel needs 40 x 12, has 39 x 21' || fail "the notice did not follow the new size"
  tmux_ resize-window -t e2e -x 80 -y 25
  wait_for "^${love[0]} " || { fail "the page did not come back at 80 x 25"; return; }
  settle
  [[ "$(screen_colours)" == "$before_screen" ]] || fail "the screen after the resize differs from before:
$(diff <(echo "$before_screen") <(screen_colours) | head -10)"
  [[ "$(cursor_at)" == "$before_cursor" ]] || fail "the cursor is at $(cursor_at), not at $before_cursor as before"

  local page_one
  page_one=$(screen_text)
  keys NPage
  wait_for_change "$page_one" || fail "PgDn after the resize did not change the page"
  keys bread Enter
  wait_for "^${bread[0]} " || fail "a query after the resize did not work"
  end_run "resize"
}
resize_section
end_section

# ==== 7. A full disk (an 8 KB tmpfs): a result sent after '>' and verses copied with "o"
# stop at the first failed write with one "File error"; the file copied to is given up, so
# the exit status does not count it. script(1) records every bell: one per message.
begin_section "output file on a full disk"
full_section() {
  local folder="$work/full" log="$work/full.log" tiny base bells
  tiny="$folder/tiny"
  mkdir -p "$tiny"
  if ! mount -t tmpfs -o size=8k tmpfs "$tiny" 2>/dev/null; then
    echo "SKIP [$section]: cannot mount an 8 KB tmpfs here (needs root and mount rights)"
    return
  fi
  full_mount=$tiny
  write_wrapper full "$folder" "$binary" <<<""
  start_session "script -q -f -c 'bash $work/full.sh' $log"
  started || { fail "the program did not start (the pane: $(pane_instead))"; return; }

  base=$(bell_count)
  keys -l 'the>tiny/t.txt'
  keys Enter
  wait_for 'File error' || { fail "'the>tiny/t.txt' on a full disk showed no File error"; return; }
  keys Escape
  wait_for "^(MAT|MAR|LUK|JOH) [0-9]+:[0-9]+ " || fail "no page after the message"
  wait_for_bells $((base + 1))
  [[ $bells -eq 1 ]] || fail "$bells messages for one failed '>' output, not 1"
  [[ $(stat -c %s "$tiny/t.txt") -le 8192 ]] || fail "t.txt is larger than the disk"
  rm -f "$tiny/t.txt"

  # Alt-T names a file on the disk; "o" on the first love verse until the disk is full.
  keys M-t
  wait_for 'Text Output Filename' || { fail "Alt-T did not open the filename dialog"; return; }
  keys -l tiny/x.txt
  keys Enter
  wait_for_absent 'Text Output Filename' || { fail "the filename dialog did not close"; return; }
  keys love Enter
  wait_for "^${love[0]} " || { fail "no hits for love"; return; }
  keys Down
  wait_for 'Hit <ESC> to exit' || { fail "Down did not start picking"; return; }
  local block_size fit n size
  block_size=$(expected_block "${love[0]}" love | wc -c)
  fit=$((8192 / block_size))
  base=$(bell_count)
  for ((n = 1; n <= fit; n++)); do
    keys o
    for _ in $(seq 1 50); do
      size=$(stat -c %s "$tiny/x.txt" 2>/dev/null || echo 0)
      [[ $size -ge $((n * block_size)) ]] && break
      sleep 0.05
    done
  done
  [[ $(($(bell_count) - base)) -eq 0 ]] || fail "a message while the verses still fitted"
  cmp -s <(for ((n = 1; n <= fit; n++)); do expected_block "${love[0]}" love; done) \
    <(head -c $((fit * block_size)) "$tiny/x.txt") || fail "x.txt does not hold the $fit verses copied"
  keys o
  wait_for 'File error' || { fail "the 'o' that filled the disk showed no File error"; return; }
  keys Escape
  wait_for_absent 'File error' || fail "the message did not go"
  wait_for_bells $((base + 1))
  [[ $bells -eq 1 ]] || fail "$bells messages for the failed 'o', not 1"
  # The file was given up with its name: the next "o" has nowhere to go.
  keys o
  wait_for 'Text file not defined' || fail "the next 'o' did not say Text file not defined"
  keys Escape Escape
  wait_for_absent 'Hit <ESC> to exit' || fail "Esc did not leave picking"
  keys M-e
  wait_for '^EXIT=' || { fail "Alt-E did not end the program"; return; }
  wait_for '^EXIT=2$' || fail "exit status $(screen_text | grep -o 'EXIT=[0-9]*'), not 2: the given-up file counted as closed"
}
full_mount=""
full_section
end_section
if [[ -n "$full_mount" ]]; then umount "$full_mount"; full_mount=""; fi

# The user's file size limit (ulimit -f) is a full disk of its own: a write past it fails
# as any other, with one "File error", and the program goes on, whatever user runs it.
begin_section "output file over the file size limit"
limit_section() {
  local folder="$work/limit"
  mkdir -p "$folder"
  write_wrapper limit "$folder" "$binary" <<<"ulimit -f 8"
  start_session "bash $work/limit.sh"
  started || { fail "the program did not start (the pane: $(pane_instead))"; return; }
  keys -l 'the>t.txt'
  keys Enter
  wait_for 'File error|EXIT=' || { fail "'the>t.txt' over the limit showed nothing"; return; }
  if screen_text | grep -q 'EXIT='; then
    fail "the program ended at the file size limit ($(screen_text | grep -o 'EXIT=[0-9]*'))"
    return
  fi
  keys Escape
  wait_for "^(MAT|MAR|LUK|JOH) [0-9]+:[0-9]+ " || fail "no page after the message"
  [[ $(stat -c %s "$folder/t.txt") -le 8192 ]] || fail "t.txt is larger than the limit"
  # A file that fits is written whole afterwards.
  keys -l 'love>u.txt'
  keys Enter
  wait_for_absent 'Scripture being output' || fail "the output of love did not end"
  settle
  screen_text | grep -q 'File error' && fail "'love>u.txt' within the limit showed File error"
  cmp -s <(for ref in "${love[@]}"; do expected_block "$ref" love; done) "$folder/u.txt" ||
    fail "u.txt does not hold the ${#love[@]} verses with love"
  keys M-e
  check_terminal_back 2 "after the file size limit"
}
limit_section
end_section

# ==== 8. Stray bytes from the terminal: a pasted byte of a UTF-8 character, unknown
# control sequences and a key's sequence split by a slow link.
begin_section "stray bytes from the terminal"
stray_section() {
  mkdir -p "$work/stray"
  write_wrapper stray "$work/stray" "$binary" <<<""
  start_session "bash $work/stray.sh"
  started || { fail "the program did not start (the pane: $(pane_instead))"; return; }
  keys love Enter
  wait_for "^${love[0]} " || { fail "no hits for love"; return; }
  settle
  local page_one
  page_one=$(screen_text)
  # 0xE5 alone was Alt-E (the program ended); 0xC3 was Alt-C (the Colours dialog took the
  # keys after it).
  keys -H e5
  keys -H c3
  keys -l x
  wait_for '^x ' || fail "the letter after 0xC3 did not reach the query line"
  screen_text | grep -q 'EXIT=' && { fail "a pasted 0xE5 ended the program"; return; }
  screen_text | grep -q 'Colors' && fail "a pasted 0xC3 opened the Colours dialog"
  keys BSpace
  # CSI-u Ctrl-a, an SGR mouse report, an X10 mouse report whose bytes look like Enter, an
  # OSC colour answer: none of their bytes may reach the line.
  keys -H 1b 5b 39 37 3b 35 75
  keys -H 1b 5b 3c 30 3b 31 30 3b 35 6d
  keys -H 1b 5b 4d 23 0d 0d
  keys -H 1b 5d 31 31 3b 72 67 62 3a 30 2f 30 2f 30 07
  keys -l q
  wait_for '^q ' || fail "a letter after the sequences did not reach the query line"
  [[ "$(screen_row 1 | cut -c1-10)" == "q         " ]] || fail "the sequences left text on the query line: '$(screen_row 1 | cut -c1-20)'"
  [[ "$(screen_row 3)" == "$(sed -n 3p <<<"$page_one")" ]] || fail "the sequences changed the page"
  keys BSpace
  # PgDn with 30 ms between its first two bytes and the rest: it pages, and types nothing.
  keys -H 1b 5b
  sleep 0.03
  keys -l '6~'
  wait_for_change "$page_one" || fail "PgDn split by 30 ms did not page"
  screen_text | grep -q '^\[6' && fail "PgDn split by 30 ms typed [6"
  end_run "stray bytes"
}
stray_section
end_section

# ==== 8. Files that are no regular files, and an ending signal while the program is stuck.
# A FIFO TORVEL.CFG would wait for a writer and a TORVEL.CFG that is the terminal would take
# the first 17 keys as settings: both are taken for no file. A FIFO TORVEL.HLP is passed
# over for the data folder's.
begin_section "FIFOs and a terminal as files, SIGTERM while stuck"
odd_files_section() {
  local folder="$work/odd" start_ms end_ms
  mkdir -p "$folder"
  mkfifo "$folder/TORVEL.CFG" "$folder/TORVEL.HLP"
  write_wrapper odd "$folder" "$binary" <<<""
  start_ms=$(date +%s%3N)
  start_session "bash $work/odd.sh"
  started || { fail "a FIFO TORVEL.CFG: the program did not start (the pane: $(pane_instead))"; return; }
  end_ms=$(date +%s%3N)
  [[ $((end_ms - start_ms)) -lt 2000 ]] || fail "a FIFO TORVEL.CFG: start-up took $((end_ms - start_ms)) ms"
  keys love Enter
  wait_for "^${love[0]} +$love_first_word " || fail "a FIFO TORVEL.CFG: no full text hits for love (defaults)"
  keys M-h
  wait_for 'help 1 of 2' || fail "a FIFO TORVEL.HLP: the data folder's help was not shown"
  keys Escape
  wait_for_absent 'help 1 of 2' || fail "Esc did not leave the help"
  keys M-s
  wait_for 'File error' || fail "a FIFO TORVEL.CFG: Alt-S did not say File error"
  keys Escape
  wait_for_absent 'File error' || fail "the message did not go"
  end_run "FIFO files"
  [[ -p "$folder/TORVEL.CFG" ]] || fail "the FIFO TORVEL.CFG was replaced"

  rm -f "$folder/TORVEL.CFG" "$folder/TORVEL.HLP"
  ln -s /dev/tty "$folder/TORVEL.CFG"
  write_wrapper tty "$folder" "$binary" <<<""
  start_session "bash $work/tty.sh"
  started || { fail "TORVEL.CFG the terminal: the program did not start (the pane: $(pane_instead))"; return; }
  keys love Enter
  wait_for "^${love[0]} +$love_first_word " || fail "TORVEL.CFG the terminal: typed keys did not reach the query line"
  end_run "TORVEL.CFG the terminal"
}
odd_files_section

# Output stopped with Ctrl-S (flow control turned on again from outside), then pages to
# draw: the program blocks in its write to the terminal, and SIGTERM must end it there,
# with the terminal given back and its output flowing again.
stuck_section() {
  local folder="$work/stuck" pid syscall=""
  mkdir -p "$folder"
  write_wrapper stuck "$folder" "$binary" <<<""
  start_session "bash $work/stuck.sh"
  started || { fail "the program did not start (the pane: $(pane_instead))"; return; }
  pid=$(program_pid stuck) || { fail "no program process"; return; }
  stty -F "$(pane_value '#{pane_tty}')" ixon || { fail "cannot turn flow control on"; return; }
  keys C-s
  keys the Enter
  local n
  for ((n = 0; n < 100; n++)); do keys NPage; done
  for _ in $(seq 1 100); do
    syscall=$(cut -d' ' -f1 "/proc/$pid/syscall" 2>/dev/null)
    [[ "$syscall" == 1 ]] && break   # write(2)
    sleep 0.1
  done
  [[ "$syscall" == 1 ]] || { fail "the program never blocked in a write (system call $syscall)"; return; }
  kill -TERM "$pid"
  for _ in $(seq 1 20); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "SIGTERM did not end a program stuck in a write within 2 s"
    kill -KILL "$pid"
    keys C-q
    return
  fi
  check_terminal_back 143 "SIGTERM while stuck"
}
stuck_section
end_section

[[ $failed_sections -eq 0 ]] || printf 'failed: %s\n' "${failed_names[@]}"
echo "fault_e2e: $passed_sections passed, $failed_sections failed"
[[ $failed_sections -eq 0 ]]
