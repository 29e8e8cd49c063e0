#!/bin/sh
# The real tavro-compare.exe under Wine on an X server (run_under_xvfb.sh):
# found by its caption, the designed client size, a three-round run into
# Memo1, closed by the window manager's WM_DELETE_WINDOW, exit status 0.
#   wine_window_test.sh EMULATOR TAVRO_COMPARE_EXE WINDOW_PROBE_EXE FIXTURE_DIR [SCREENSHOT.png]
set -u
emulator=$1 exe=$2 probe=$3 fixtures=$4 screenshot=${5:-}
here=$(dirname "$0")
command -v xdotool >/dev/null 2>&1 || { echo "no xdotool, skipped"; exit 77; }
work=$(mktemp -d) || exit 1
app=
trap '[ -n "$app" ] && kill $app 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# In a folder of its own: the run's scratch folder goes there.
(cd "$work" && exec "$emulator" "$exe") &
app=$!
window=
i=0
while [ -z "$window" ]; do
  i=$((i + 1))
  [ $i -gt 600 ] && fail "no window captioned 'TAVRO Compare 1.0' after 60 s"
  kill -0 $app 2>/dev/null || fail "tavro-compare.exe ended before its window showed"
  window=$(xdotool search --onlyvisible --name '^TAVRO Compare 1\.0$' 2>/dev/null | head -n 1)
  [ -n "$window" ] || sleep 0.1
done
echo "window $window: $(xdotool getwindowname "$window")"

size=$("$emulator" "$probe" size | tr -d '\r')
[ "$size" = "568x257" ] || fail "client area $size, not 568x257"
echo "client area $size"

fixture() { printf '"Z:%s/%s.exe"' "$fixtures" "$1"; }
"$emulator" "$probe" run "$(fixture print_args) 2 4" "$(fixture sum)" "$(fixture sum)" 3 | tr -d '\r' >"$work/memo" ||
  fail "the run did not end"
lines=$(wc -l <"$work/memo")
same=$(grep -c '^Compare result: Two programs output are the same\.$' "$work/memo")
[ "$lines" -eq 21 ] && [ "$same" -eq 3 ] || { cat "$work/memo"; fail "Memo1 holds $lines lines, $same of them 'same'"; }
grep -q '^#3:$' "$work/memo" || fail "no round #3 in Memo1"
echo "three rounds in Memo1"

if [ -n "$screenshot" ]; then
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$screenshot" && echo "screenshot $screenshot"
fi

python3 "$here/send_wm_delete_window.py" "$window" || fail "cannot send WM_DELETE_WINDOW"
i=0
while kill -0 $app 2>/dev/null; do
  i=$((i + 1))
  [ $i -gt 300 ] && fail "still running 30 s after WM_DELETE_WINDOW"
  sleep 0.1
done
wait $app
status=$?
app=
[ $status -eq 0 ] || fail "exit status $status"
echo "closed with status 0"
