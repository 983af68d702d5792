# Sourced by the tests that start the real program on a display of its own:
# the one a test run shares is busy with the web players of other tests,
# and a client that connects while it is may be turned away. The caller
# sets $work (a fresh folder) and lists the programs it starts in $pids.
#   start_own_display   starts Xvfb with its files in $work, exports
#                       DISPLAY and sets $xvfb to its process id
#   window_of TITLE PID the id of PID's window titled TITLE, once it is
#                       shown (fails when PID ends or no such window comes)
#   use_own_folders TMP the program's settings, data and state in $work,
#                       its temporary files in TMP, the X display, no D-Bus,
#                       session manager or accessibility bus, none of the
#                       desktop session's Qt settings
#   end_test            the clean-up at exit: ends the programs, stops the
#                       display server, removes $work; the status stays
#   start ARGS...       starts $tesmiro with ARGS in the background, its
#                       output into $work/tesmiro.log; $pid is its id
#   fail TEXT           says TEXT and what the programs wrote, and exits 1
#   titled TITLE        whether a window titled TITLE is there (the whole
#                       title, as everywhere here)
#   until_true CONDITION [AGAIN]
#                       waits until the shell CONDITION holds, else fails
#                       (60 s); runs AGAIN every 5 s meanwhile
#   shown_titled TITLE  the id of the shown window titled TITLE (a splash
#                       picture aside), if there is one
#   has_keyboard TITLE  whether that window has the keyboard; its id is in
#                       $found when it is shown
#   focus TITLE         gives the keyboard to the window titled TITLE, once
#                       it is there, and waits until the server has handed
#                       it over: a key typed before goes to another window
#                       (xdotool)
#   press_in TITLE KEY CONDITION [again]
#                       presses KEY once the window titled TITLE has the
#                       keyboard, then waits until CONDITION holds; with
#                       "again", presses KEY again every 5 s meanwhile if
#                       that window still has the keyboard, which only keys
#                       that a second press cannot make do twice may ask
xvfb=
pids=

use_own_folders() {
  export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data" TMPDIR="$1"
  export QT_QPA_PLATFORM=xcb
  # What a desktop exports for its own programs (theme, also chosen by the
  # desktop's name, style, scale, font size, input method) stays with it.
  unset WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION \
    GNOME_DESKTOP_SESSION_ID QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
    QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_IM_MODULE
  # No session bus: D-Bus would fork the sanitised program to start one,
  # and the desktop's services on the session's bus are not the test's;
  # nor its session manager (the X platform registers with it) or its
  # accessibility bus.
  export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tesmiro-test-bus
  unset SESSION_MANAGER AT_SPI_BUS_ADDRESS
}

end_test() {
  status=$?
  for p in $pids; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}

start_own_display() {
  # The server picks a free display number itself and writes it once it
  # listens, so that two of these started together never pick the same one.
  # Without -noreset it starts afresh whenever its last client leaves, and
  # turns away whoever connects meanwhile: the check below, for one, is a
  # client that leaves. Without -r a key that a busy machine keeps down
  # between its press and its release (xdotool) repeats.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -r 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "no display could be started:"; cat "$work/xvfb.log"; return 1; }
  DISPLAY=":$(tr -d '\n' <"$work/display")"
  export DISPLAY
  unset XAUTHORITY
  # It writes its number once it listens; wait until it answers a client too.
  for _ in $(seq 1 100); do
    xwininfo -root >/dev/null 2>&1 && break
    sleep 0.1
  done
  xwininfo -root >/dev/null 2>&1 || { echo "the display server on $DISPLAY does not answer:"; cat "$work/xvfb.log"; return 1; }
}

window_of() {
  for _ in $(seq 1 60); do
    sleep 0.5
    if ! kill -0 "$2" 2>/dev/null; then
      echo "tesmiro ended early on $DISPLAY:" >&2; cat "$work/tesmiro.log" >&2
      echo "the display server said:" >&2; cat "$work/xvfb.log" >&2; return 1
    fi
    found=$(ids_titled "$1" | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
  done
  echo "no window titled \"$1\"; windows:" >&2; xwininfo -root -tree | grep '"' | head -n 20 >&2
  cat "$work/tesmiro.log" >&2; return 1
}

start() {
  "$tesmiro" "$@" >>"$work/tesmiro.log" 2>&1 &
  pid=$!
  pids="$pids $pid"
}

fail() { echo "$*"; cat "$work/tesmiro.log"; exit 1; }

# The ids of the windows titled `$1`. The server's list gives each window's
# title, then its class, which is the program's name ("tesmiro" "Tesmiro")
# in every window of the program: a title is the quoted text before the
# colon, or a question titled "Tesmiro" would be any window of the program.
ids_titled() { xwininfo -root -tree | grep -F " \"$1\": (" | awk '{print $1}'; }

titled() { [ -n "$(ids_titled "$1")" ]; }

until_true() {
  for i in $(seq 1 300); do
    eval "$1" && return 0
    [ -z "${2:-}" ] || [ $((i % 25)) -ne 0 ] || eval "$2" || true
    sleep 0.2
  done
  fail "this never came: $1"
}

# The shown window titled `$1` that can take the keyboard, if any. A
# window without a title of its own has the program's name: the toolkit's
# hidden group leader and the splash picture, which hands the keyboard on
# to a question that stands before the main window, are "Tesmiro" too.
shown_titled() {
  for w in $(ids_titled "$1"); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_SPLASH && continue
    echo "$w"
    return 0
  done
  return 1
}

has_keyboard() {
  found=$(shown_titled "$1") && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(printf '%d' "$found")" ]
}

focus() {
  for _ in $(seq 1 300); do
    has_keyboard "$1" && return 0
    # Shown without being given the keyboard.
    [ -z "$found" ] || xdotool windowfocus "$found" 2>/dev/null || true
    sleep 0.1
  done
  echo "windows, and the keyboard's ($(xdotool getwindowfocus 2>/dev/null)):"
  xwininfo -root -tree | grep '"'
  fail "the window \"$1\" never had the keyboard"
}

press_in() {
  focus "$1"
  xdotool key "$2"
  if [ "${4:-}" = again ]; then
    until_true "$3" "has_keyboard \"$1\" && xdotool key \"$2\""
  else
    until_true "$3"
  fi
}
