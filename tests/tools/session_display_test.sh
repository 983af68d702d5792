#!/bin/sh
# The X tests of a GUI test program, started from a desktop session that
# names its Qt platform (Wayland, then X) and its display (here one of this
# check's own, whose root window it watches): they pass on a server of their
# own, and not one window comes on the session's display.
#   session_display_test.sh TEST_PROGRAM
set -eu
program=$1
. "$(dirname "$0")/own_display.sh"
# Without Xvfb the X tests it drives cannot run, and without xev nothing
# watches the display: a failure in CI, elsewhere a skip, as for those tests.
for tool in Xvfb xev; do
  command -v "$tool" >/dev/null && continue
  echo "$tool is missing (scripts/install-deps.sh installs it)"
  [ -n "${TESMIRO_CI:-}" ] && exit 1
  exit 77
done

work=$(mktemp -d)
trap end_test EXIT
start_own_display
xev -root -event substructure >"$work/record" 2>&1 &
pids=$!
# The windows made on the display, as its root window saw them made.
made() { grep -A1 '^CreateNotify' "$work/record" | grep '^ *parent' || true; }
# Makes a window of the check's own at a place of its own and waits until
# the record has it: whatever was made before it is on record by then. One
# made before the record began is missed, and another is made.
mark() {
  for _ in $(seq 1 10); do
    before=$(made | grep -c '(31,17)' || true)
    xev -geometry +31+17 >/dev/null 2>&1 &
    marker=$!
    for _ in $(seq 1 50); do
      [ "$(made | grep -c '(31,17)' || true)" -gt "$before" ] && break
      sleep 0.1
    done
    kill "$marker"
    wait "$marker" 2>/dev/null || true
    [ "$(made | grep -c '(31,17)' || true)" -gt "$before" ] && return 0
  done
  fail "the display's root window tells nothing of the windows made there"
}

mark
for platform in wayland xcb; do
  QT_QPA_PLATFORM=$platform WAYLAND_DISPLAY=wayland-0 "$program" --gtest_filter='OnX/*/ColorDialog' \
    >"$work/tesmiro.log" 2>&1 || fail "the X tests failed in a session on the $platform platform:"
  grep -q '^\[  PASSED  \] [1-9]' "$work/tesmiro.log" || fail "no X test ran:"
done
mark
if made | grep -v '(31,17)'; then
  echo "these windows came on the session's display"
  exit 1
fi
