# Sourced by the test scripts (through scripts/test-env.sh, and by scripts/sanitize.sh).

# ov_with_display <command>...: runs the command with an X server of its own (Xvfb: one screen of
# 1280 x 1024 at 24 bits, no reset when its last client leaves, no TCP, a cookie of its own) and
# returns the command's status; the server ends with the command. The server takes a free display
# number itself (-displayfd), so that runs started at once never share one: xvfb-run -a picks
# the number from the lock files in /tmp and, when other runs take it first ten times over, runs
# the command on the last number tried anyway: another run's display, which refuses this run's
# cookie and whose end takes the server from under any client it let in (the X connection breaks:
# SIGPIPE, or an X I/O error), and then fails the run at its end, whatever the command answered.
# The wait for the server ends when it is ready or has ended.
ov_with_display() {
  local folder cookie display="" server status=0
  folder=$(mktemp -d "${TMPDIR:-/tmp}/ov-display.XXXXXX")
  cookie=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
  : > "$folder/Xauthority"
  # The server takes every cookie of its file, whatever display an entry names; the clients look
  # theirs up by the display's number, added once the number is known.
  xauth -q -f "$folder/Xauthority" add :0 . "$cookie"
  mkfifo "$folder/ready"
  Xvfb -screen 0 1280x1024x24 -noreset -nolisten tcp -auth "$folder/Xauthority" -displayfd 3 \
    3> "$folder/ready" > "$folder/server.log" 2>&1 &
  server=$!
  read -r display < "$folder/ready" || true
  if [ -z "$display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$folder/server.log" >&2
    wait "$server" 2> /dev/null || true
    rm -rf "$folder"
    return 1
  fi
  xauth -q -f "$folder/Xauthority" add ":$display" . "$cookie"
  DISPLAY=":$display" XAUTHORITY="$folder/Xauthority" "$@" || status=$?
  kill "$server" 2> /dev/null || true
  wait "$server" 2> /dev/null || true
  rm -rf "$folder"
  return "$status"
}
