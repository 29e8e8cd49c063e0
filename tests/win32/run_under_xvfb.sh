#!/bin/sh
# run_under_xvfb.sh COMMAND [ARGS...]: runs the command with DISPLAY set to a
# fresh Xvfb server of its own, and exits with the command's status (77, the
# skip status, when there is no Xvfb here).
command -v Xvfb >/dev/null 2>&1 || { echo "run_under_xvfb: no Xvfb, skipped"; exit 77; }
work=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
# The Wine server goes with the display it was started for (see below).
stop_wine() { [ -z "$TAVRO_WINEPREFIX" ] || WINEPREFIX="$TAVRO_WINEPREFIX" wineserver -k 2>/dev/null; }
trap 'stop_wine; kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT INT TERM
i=0
while [ ! -s "$work/display" ]; do
  i=$((i + 1))
  if [ $i -gt 100 ] || ! kill -0 $xvfb 2>/dev/null; then
    echo "run_under_xvfb: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
  fi
  sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY
# A Wine server that earlier tests started with no display keeps a desktop
# process bound to none, and no window can then be made. These tests run
# alone, so the prefix's server is stopped and the next one starts here.
if [ -n "$TAVRO_WINEPREFIX" ]; then
  WINEPREFIX="$TAVRO_WINEPREFIX" wineserver -k 2>/dev/null
  WINEPREFIX="$TAVRO_WINEPREFIX" wineserver -w 2>/dev/null
fi
# Through a file: Wine's own background processes inherit the command's
# output and outlive it, and CTest would wait for them to let go of its pipe.
"$@" >"$work/output" 2>&1
status=$?
cat "$work/output"
exit $status
