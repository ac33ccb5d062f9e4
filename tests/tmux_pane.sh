# What the tests run in tmux share: a tmux server of the test's own and waits on what its
# pane shows. Sourced. own_tmux_server needs $work (the test's scratch folder) and $socket
# (the server's name) set; the waits read the pane through screen_text, which each test
# defines for its pane.

# tmux on the test's own server, without the user's configuration.
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }

# From here on the panes run in a UTF-8 locale, and the server, its socket and the scratch
# folder go at exit, however the test ends.
own_tmux_server() {
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
  trap end_tmux_server EXIT
}
end_tmux_server() {
  tmux_ kill-server >/dev/null 2>&1
  # A server that ended on its own can leave its socket behind.
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
  rm -rf "$work"
}

# wait_for PATTERN: waits up to 10 s until the screen shows the pattern (grep -E).
wait_for() {
  for _ in $(seq 1 100); do
    screen_text | grep -qE -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# settle [ARGUMENT...]: waits up to 5 s until two captures (screen_text ARGUMENT...) a
# moment apart agree, so that a picture is not read half drawn.
settle() {
  local last now
  last=$(screen_text "$@")
  for _ in $(seq 1 50); do
    sleep 0.1
    now=$(screen_text "$@")
    [ "$now" = "$last" ] && return 0
    last=$now
  done
  return 1
}
