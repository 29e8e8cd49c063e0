#!/usr/bin/env bash
# Takes docs/hunt.png: the window after a run of the demo programs that found
# a failure, with Stop at First Failure and Keep Failing Rounds ticked, and
# the Report window beside it showing the failing round. Runs the real
# program under Xvfb and drives it from the keyboard.
#
#   docs/screenshot.sh BUILD_DIR
#
# Needs xvfb-run, xdotool, xwd (x11-apps) and netpbm.
set -euo pipefail
if [ "${1:-}" != --inside ]; then
  build=$(cd "${1:?usage: screenshot.sh BUILD_DIR}" && pwd)
  here=$(cd "$(dirname "$0")" && pwd)
  out=$here/hunt.png
  work=$(mktemp -d /tmp/tavro-screenshot-XXXXXX)
  trap 'rm -rf "$work"' EXIT
  cp "$build"/examples/{gen,brute,fast} "$work"
  cd "$work"
  export XDG_CONFIG_HOME=$work/config
  xvfb-run -a -s "-screen 0 1460x600x24" bash "$here/screenshot.sh" --inside "$build/ui/tavro-compare" "$out"
  exit
fi
program=$2
out=$3
keys() { for key in "$@"; do xdotool key --clearmodifiers "$key"; sleep 0.2; done; }
type_into() { keys ctrl+a; xdotool type --delay 5 "$1"; sleep 0.1; }
find_window() {
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "no window $1" >&2
  exit 1
}

"$program" 2>/dev/null &
pid=$!
window=$(find_window 'TAVRO Compare 1\.0')
xdotool windowfocus --sync "$window"
sleep 0.5
type_into ./brute
keys Tab Tab
type_into ./fast
keys Tab
type_into "./gen 4"
keys Tab Tab Tab Tab Tab Tab
type_into 500
keys alt+r f                     # Stop at First Failure
mkdir -p kept
keys alt+r k                     # Keep Failing Rounds… asks for a folder
dialog=$(find_window 'Keep Failing Rounds In')
xdotool windowfocus --sync "$dialog"
sleep 0.5
type_into "$PWD/kept"
keys Return
sleep 0.5
xdotool windowfocus --sync "$window"
sleep 0.3
keys Tab Tab space               # from Edit5: Memo1, then Compare!
question=$(find_window 'TAVRO Compare')
xdotool windowfocus --sync "$question"
sleep 0.3
keys Return                      # Yes: open the Report window
report=$(find_window 'TAVRO Compare Report')
xdotool windowmove "$report" 590 0
xdotool windowfocus --sync "$report"
sleep 0.5
keys Tab Home                    # the failing-round list, its first entry
sleep 0.5
xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left 0 -top 0 -width 1455 -height 565 | pnmtopng > "$out"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "wrote $out"
