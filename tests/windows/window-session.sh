# A display for the window tests: a private X server, a Wine desktop with a
# taskbar and notification area in it, and the window driver. The test scripts
# `source` this file; they set WINEPREFIX and window_driver (the path of
# window_driver.exe) first and call end_session on their way out, also when
# stopped (bash may skip the EXIT trap on a signal it has no trap for), e.g.
#   trap end_session EXIT
#   trap 'exit 143' TERM
#   trap 'exit 130' INT
#   start_display
#   start_desktop updater
#   wine RADOvidadevoze.exe </dev/null >log 2>&1 &
#   drive wait-window TF_AtualizadorBase 60000 -- click TF_AtualizadorBase 1021
#   screenshot window.png
#
# Every Wine program started from a shell joins the desktop named here (the
# prefix's HKCU\Software\Wine\Explorer\Desktop says so while the session lasts),
# so the window under test and the driver see each other's windows. Two
# sessions must therefore not share a prefix at the same time, and the window
# tests had better have a prefix of their own: a script killed outright
# (SIGKILL) leaves the setting behind for the next one to overwrite.

: "${WINEPREFIX:?WINEPREFIX must name the prefix of the window tests}"
export WINEPREFIX WINEDEBUG=-all
# UTF-8 names for the host files; Wine then takes Windows-1252 as the ANSI code
# page, as on the shops' machines.
export LC_ALL=C.UTF-8
# No Mono or Gecko installer prompts while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY

session_dir=""
xvfb_pid=""
# `wine explorer` runs start.exe, which starts the desktop's explorer as a
# process of its own and waits for it: both are ended at the close.
desktop_pid=""
explorer_pid=""
desktop_name=""
readonly session_screen=1280x1024x24
readonly session_desktop_size=1200x850
# How long the X server and the desktop may take to come up on a loaded machine.
session_start_seconds=${session_start_seconds:-120}

session_fail() {
  echo "window-session: $*" >&2
  return 1
}

# Seconds since the epoch with a fraction, for the waits below.
session_now() {
  date +%s.%N
}

session_time_left() {
  local start=$1
  awk -v start="$start" -v now="$(session_now)" -v limit="$session_start_seconds" \
    'BEGIN { exit !(now - start < limit) }'
}

# A private X server on a display number nobody uses (the server picks it and
# tells it through -displayfd once it accepts connections).
start_display() {
  session_dir=$(mktemp -d "${TMPDIR:-/tmp}/window-session-XXXXXX") || return 1
  mkfifo "$session_dir/display-number"
  Xvfb -displayfd 3 -screen 0 "$session_screen" -nolisten tcp -noreset \
    3>"$session_dir/display-number" </dev/null >"$session_dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local number=""
  # The server writes the number when it is ready; it closes the pipe unread if it dies first.
  read -r -t "$session_start_seconds" number <"$session_dir/display-number" || true
  if [ -z "$number" ]; then
    cat "$session_dir/xvfb.log" >&2
    session_fail "Xvfb did not start"
    return 1
  fi
  export DISPLAY=":$number"
  local start
  start=$(session_now)
  until xdpyinfo >/dev/null 2>&1; do
    session_time_left "$start" || { session_fail "the X server on $DISPLAY does not answer"; return 1; }
    kill -0 "$xvfb_pid" 2>/dev/null || { session_fail "Xvfb ended"; return 1; }
    sleep 0.1
  done
}

session_registry() {
  local log=/dev/null
  [ -z "$session_dir" ] || log=$session_dir/registry.log
  wine reg "$@" </dev/null >>"$log" 2>&1
}

# A Wine desktop of its own in the X server, with the taskbar (Wine shows it
# and its notification area only on desktops whose shell is enabled).
start_desktop() {
  local name=${1:?start_desktop needs a desktop name}
  [ -n "${DISPLAY:-}" ] || { session_fail "start_display first"; return 1; }
  [ -n "${window_driver:-}" ] || { session_fail "window_driver must name window_driver.exe"; return 1; }
  desktop_name=$name
  session_registry add 'HKCU\Software\Wine\Explorer' /v Desktop /d "$name" /f || {
    session_fail "cannot set the prefix's desktop"; return 1; }
  session_registry add 'HKCU\Software\Wine\Explorer\Desktops' /v "$name" /d "$session_desktop_size" /f
  session_registry add "HKCU\\Software\\Wine\\Explorer\\Desktops\\$name" /v EnableShell /t REG_DWORD /d 1 /f
  wine explorer "/desktop=$name,$session_desktop_size" </dev/null >"$session_dir/desktop.log" 2>&1 &
  desktop_pid=$!
  # Its X window first: a Wine program that came to the desktop before its
  # explorer would start an explorer of its own, which this session would not end.
  local start
  start=$(session_now)
  until explorer_pid=$(xdotool search --name "^$name - Wine desktop\$" getwindowpid 2>/dev/null) &&
    [ -n "$explorer_pid" ]; do
    session_time_left "$start" || { session_fail "the desktop $name did not open"; return 1; }
    kill -0 "$desktop_pid" 2>/dev/null || { cat "$session_dir/desktop.log" >&2; session_fail "explorer ended"; return 1; }
    sleep 0.1
  done
  # The taskbar is there once the desktop's explorer has made it; the driver,
  # itself on that desktop, looks for it.
  local milliseconds=$((session_start_seconds * 1000))
  drive wait-window Shell_TrayWnd "$milliseconds" >/dev/null || {
    cat "$session_dir/desktop.log" >&2
    session_fail "the desktop $name shows no taskbar"
    return 1
  }
}

screenshot() {
  import -window root "${1:?screenshot needs a file name}"
}

# Runs the driver and prints what it printed. Its output goes through a file: a
# process of the prefix started on the program's behalf would otherwise inherit
# the caller's pipe and keep it open.
drive() {
  local output errors status=0
  output=$(mktemp "${session_dir:-${TMPDIR:-/tmp}}/drive-XXXXXX")
  errors=$(mktemp "${session_dir:-${TMPDIR:-/tmp}}/drive-XXXXXX")
  wine "$window_driver" "$@" >"$output" 2>"$errors" </dev/null || status=$?
  cat "$output"
  cat "$errors" >&2
  rm -f "$output" "$errors"
  return "$status"
}

end_session() {
  # A second stop signal must not cut the cleanup short: timeout(1) sends one to
  # the script and one more to its process group.
  local traps_before
  traps_before=$(trap -p TERM INT HUP)
  trap '' TERM INT HUP
  if [ -n "$explorer_pid" ]; then
    kill "$explorer_pid" 2>/dev/null || true
    explorer_pid=""
  fi
  if [ -n "$desktop_pid" ]; then
    kill "$desktop_pid" 2>/dev/null || true
    wait "$desktop_pid" 2>/dev/null || true
    desktop_pid=""
  fi
  if [ -n "$desktop_name" ]; then
    session_registry delete 'HKCU\Software\Wine\Explorer' /v Desktop /f || true
    session_registry delete 'HKCU\Software\Wine\Explorer\Desktops' /v "$desktop_name" /f || true
    session_registry delete "HKCU\\Software\\Wine\\Explorer\\Desktops\\$desktop_name" /f || true
    desktop_name=""
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
  if [ -n "$session_dir" ]; then
    rm -rf "$session_dir"
    session_dir=""
  fi
  trap - TERM INT HUP
  eval "$traps_before"
}
