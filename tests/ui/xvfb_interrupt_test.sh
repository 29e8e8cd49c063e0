#!/bin/sh
# The real window on an X server, told to go while a run is going: a hang-up,
# a terminate request and an interrupt all stop the run and close the window
# the way its close button does, with status 0, leaving no program behind,
# even a contestant that moved into the window's own process group and runs
# for ever (such a run once froze the window as it closed).
# Exit status 77 (skipped) where xvfb-run or xdotool is missing.
set -u
program=$1
fixtures=$2
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
cd "$(mktemp -d)" || exit 1
exec xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  program=$1
  fixtures=$2
  mark=$(pwd)/mark-forever
  fail() { echo "FAIL: $*"; kill -9 "$pid" 2>/dev/null; pkill -9 -f "$mark"; exit 1; }
  start() {
    # A background job starts with SIGINT ignored, which the window would keep.
    env --default-signal=INT "$program" 2>/dev/null &
    pid=$!
    window=
    # A sanitizer build on a busy machine can take many seconds to show it.
    for _ in $(seq 300); do
      window=$(xdotool search --onlyvisible --name "^TAVRO Compare 1\.0\$" 2>/dev/null | head -n 1)
      [ -n "$window" ] && break
      sleep 0.1
    done
    [ -n "$window" ] || fail "no window"
    xdotool windowfocus "$window"
    sleep 0.3
  }
  # Fills the fields along the tab order from Edit1 and presses Compare!.
  start_run() {
    field() { xdotool key ctrl+a; xdotool type --delay 0 -- "$1"; }
    field "$fixtures/sum"
    xdotool key Tab Tab
    field "$fixtures/escape toolgroup 100 $mark"
    xdotool key Tab
    field "$fixtures/print_args 1 2"
    xdotool key Tab Tab Tab Tab
    field "-1"
    xdotool key Tab Tab Tab Tab space
    for _ in $(seq 300); do
      pgrep -f "$mark" >/dev/null && return
      sleep 0.1
    done
    fail "the run did not reach the contestant"
  }
  # Expects the window gone with status 0 and nothing of the run left.
  ends() {
    for _ in $(seq 300); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "still running after $1"
    wait "$pid"
    status=$?
    [ "$status" = 0 ] || fail "exit status $status after $1"
    for _ in $(seq 50); do
      pgrep -f "$mark" >/dev/null || break
      sleep 0.1
    done
    pgrep -f "$mark" >/dev/null && fail "a program outlived the window after $1"
    echo "PASS: $1"
  }
  start
  kill -HUP "$pid"
  ends "a hang-up with no run"
  start
  start_run
  kill -TERM "$pid"
  ends "a terminate request during a run"
  start
  start_run
  kill -INT "$pid"
  ends "an interrupt during a run"
' sh "$program" "$fixtures"
