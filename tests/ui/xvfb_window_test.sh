#!/usr/bin/env bash
# The real program on an X server, driven from the keyboard as a user would:
#  1. its window appears with its caption and designed size, and shows the
#     designed defaults;
#  2. a run with Run > Stop at First Failure stops at the failing round, offers
#     the Report window, and that window shows the summary, the failing round
#     and its block;
#  3. with Run > Remember Settings the fields come back at the next start,
#     without it the defaults do;
#  4. closing through "E&xit" ends the program with status 0 every time.
# Text is read through the clipboard (Ctrl+A, Ctrl+C, then xclip).
# Exit status 77 (skipped) where xvfb-run, xdotool or xclip is missing.
#
#   xvfb_window_test.sh PROGRAM FIXTURE_DIR
set -u
if [ "${1:-}" != --inside ]; then
  for tool in xvfb-run xdotool xclip; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
  done
  work=$(mktemp -d)
  cd "$work" || exit 1
  export XDG_CONFIG_HOME=$work/config
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --inside "$@"
fi
program=$2
fixtures=$3
pid=

fail() {
  echo "FAIL: $*"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}

# find_window NAME: the id of the visible window captioned exactly NAME.
find_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

keys() {
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.15
  done
}

# copied: what Ctrl+A, Ctrl+C in the focused control put on the clipboard.
copied() {
  printf '' | xclip -selection clipboard
  keys ctrl+a ctrl+c
  sleep 0.2
  xclip -o -selection clipboard 2>/dev/null
}

start() {
  "$program" 2>/dev/null &
  pid=$!
  window=$(find_window 'TAVRO Compare 1\.0') || fail "no window captioned \"TAVRO Compare 1.0\""
  xdotool windowfocus --sync "$window"
  sleep 0.5
}

# Through "E&xit": the program ends with status 0.
exit_by_menu() {
  xdotool windowfocus --sync "$window"
  sleep 0.2
  keys alt+f x
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end after E&xit"
  wait "$pid"
  local status=$?
  [ "$status" = 0 ] || fail "exit status $status"
  pid=
}

# type_into TEXT: replaces the focused field's text.
type_into() {
  keys ctrl+a
  xdotool type --delay 5 "$1"
  sleep 0.1
}

# --- 1. designed window and defaults ---
start
name=$(xdotool getwindowname "$window")
[ "$name" = "TAVRO Compare 1.0" ] || fail "caption is \"$name\""
size=$(xdotool getwindowgeometry "$window" | sed -n "s/.*Geometry: //p")
width=${size%x*}
height=${size#*x}
[ "$width" = 568 ] || fail "window is $size, not 568 wide"
# 257 below a menu bar of one text line.
[ "$height" -gt 257 ] && [ "$height" -lt 300 ] || fail "window is $size"
[ "$(copied)" = "Path..." ] || fail "Edit1 does not start with Path..."
echo "PASS: window $size captioned \"$name\", Edit1 shows Path..."

# --- 2. Stop at First Failure, the Report window ---
# Focus starts in Edit1; the Tab order is Edit1, Button1, Edit2, Edit3,
# Button2, Button3, CheckBox1, Edit4, CheckBox2, Edit5, Memo1, Button4.
type_into "$fixtures/sum"
keys Tab Tab
type_into "$fixtures/sum_wrong"
keys Tab
type_into "$fixtures/print_args 1 2"   # an odd first number: sum_wrong gets it wrong
keys Tab Tab Tab Tab Tab Tab
type_into 20
keys alt+r f                           # Stop at First Failure
keys Tab Tab space                     # Compare!
# A run with failures offers the Report window; Enter says Yes.
for _ in $(seq 300); do
  question=$(xdotool search --onlyvisible --name '^TAVRO Compare$' 2>/dev/null | head -n 1)
  [ -n "$question" ] && break
  sleep 0.1
done
[ -n "$question" ] || fail "no offer of the Report window after a failing run"
xdotool windowfocus --sync "$question"
sleep 0.3
keys Return
report=$(find_window 'TAVRO Compare Report') || fail "the Report window did not open"
xdotool windowmove "$report" 600 0
xdotool windowfocus --sync "$report"
sleep 0.5
# Focus is in the report; Shift+Tab reaches the status line, Tab twice the
# failing rounds (the find field is hidden), once more the round's details.
keys shift+Tab
summary=$(copied)
[ "$summary" = "1 round run: 0 same, 1 different, 0 crashed, 0 out of time." ] || fail "summary is \"$summary\""
keys Tab Tab Home
printf '' | xclip -selection clipboard
keys ctrl+c
sleep 0.2
item=$(xclip -o -selection clipboard 2>/dev/null)
[ "$item" = "#1: outputs are different" ] || fail "failing round listed as \"$item\""
keys Tab
details=$(copied)
case $details in
  "Round 1: outputs are different"*"#1:"*"Compare result: Two programs output are different."*) ;;
  *) fail "the failing round shows \"$details\"" ;;
esac
xdotool windowfocus --sync "$window"
sleep 0.3
keys shift+Tab                         # from Compare! to Memo1
memo=$(copied)
last=$(printf '%s\n' "$memo" | tail -n 1)
[ "$last" = "Stopped at the first failure, round 1: the outputs are different." ] || fail "Memo1 ends \"$last\""
case $memo in *"rounds run"*) fail "the summary reached Memo1" ;; esac
echo "PASS: Stop at First Failure ended at round 1; Report window: \"$summary\", \"$item\""

# --- 3. Remember Settings across a restart, defaults without it ---
keys alt+r r                           # Remember Settings
exit_by_menu
start
[ "$(copied)" = "$fixtures/sum" ] || fail "Edit1 was not remembered"
keys alt+r r                           # no longer remember
exit_by_menu
start
[ "$(copied)" = "Path..." ] || fail "Edit1 was remembered after Remember Settings was unticked"
exit_by_menu
echo "PASS: Remember Settings kept Edit1 across a restart; unticked, the next start shows Path...; exit status 0"
