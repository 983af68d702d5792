#!/bin/sh
# A run of X tests of both themes whose GNOME part, run first in a program
# of its own, fails (a test fails; the program is killed): the run fails,
# whatever comes after (here, once, no X server for the rest, which alone
# is a skip outside CI), a line of the log says how the GNOME part ended
# and what it ran, and its report stands beside the run's own.
#   gnome_run_failure_test.sh TEST_PROGRAM
set -eu
program=$1
if ! real=$(command -v Xvfb); then
  echo "Xvfb is missing (scripts/install-deps.sh installs it)"
  [ -n "${TESMIRO_CI:-}" ] && exit 1
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Outside CI the program skips where it has no X server: that is the way
# this check must see it take.
unset TESMIRO_CI
filter='OnXGnomeAskedFault.*:OnX/*/ColorDialog'

# Runs the program asked for the fault $1, with the report in $work/$2;
# its exit code in $code, its output in $work/run.log.
run() {
  code=0
  TESMIRO_TEST_GNOME_RUN_FAULT=$1 "$program" "--gtest_filter=$filter" "--gtest_output=xml:$work/$2" \
    >"$work/run.log" 2>&1 || code=$?
}
fail() { echo "$*"; cat "$work/run.log"; exit 1; }
expect_failed_run() {
  [ "$code" -ne 0 ] && [ "$code" -ne 77 ] || fail "the run ended with $code after its GNOME part $1:"
  grep -q "^FAILED: the program of the tests under GNOME's theme $1; it ran $2\$" "$work/run.log" ||
    fail "no line of the log says the GNOME part $1:"
}

run fail all.xml
expect_failed_run "exited with code 1" OnXGnomeAskedFault.Fails
grep -q "report to $work/all-OnXGnome.xml\$" "$work/run.log" || fail "the log does not say where the GNOME report is:"
grep -q 'testcase name="Fails".*classname="OnXGnomeAskedFault"' "$work/all-OnXGnome.xml" ||
  fail "the GNOME part's report does not hold its test:"
grep -q 'classname="OnX/' "$work/all.xml" || fail "the run's own report does not hold its tests:"
grep -q OnXGnomeAskedFault "$work/all.xml" && fail "the run's own report holds the GNOME part's test:"

# The Xvfb the program finds starts the GNOME part's server, then fails.
mkdir "$work/bin"
cat >"$work/bin/Xvfb" <<EOF
#!/bin/sh
mkdir "$work/started" 2>/dev/null && exec "$real" "\$@"
exit 1
EOF
chmod +x "$work/bin/Xvfb"
PATH="$work/bin:$PATH" run kill killed.xml
expect_failed_run "was ended by signal 9 (Killed)" OnXGnomeAskedFault.KillsItsProgram
grep -q "need an X server of their own" "$work/run.log" || fail "the rest of the run had an X server:"
