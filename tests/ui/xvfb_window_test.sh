#!/bin/sh
# The real program on an X server: its window appears with its caption and
# designed size, and closing it through "E&xit" ends the program with status 0.
# Exit status 77 (skipped) where xvfb-run or xdotool is missing.
set -u
program=$1
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
cd "$(mktemp -d)" || exit 1
exec xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  program=$1
  "$program" 2>/dev/null &
  pid=$!
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^TAVRO Compare 1\.0\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; exit 1; }
  [ -n "$window" ] || fail "no window captioned \"TAVRO Compare 1.0\""
  name=$(xdotool getwindowname "$window")
  [ "$name" = "TAVRO Compare 1.0" ] || fail "caption is \"$name\""
  size=$(xdotool getwindowgeometry "$window" | sed -n "s/.*Geometry: //p")
  width=${size%x*}
  height=${size#*x}
  [ "$width" = 568 ] || fail "window is $size, not 568 wide"
  # 257 below a menu bar of one text line.
  [ "$height" -gt 257 ] && [ "$height" -lt 300 ] || fail "window is $size"
  xdotool windowfocus "$window"
  sleep 0.3
  xdotool key alt+f
  sleep 0.3
  xdotool key x
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end after E&xit"
  wait "$pid"
  status=$?
  [ "$status" = 0 ] || fail "exit status $status"
  echo "PASS: window $size captioned \"$name\", exit status 0"
' sh "$program"
