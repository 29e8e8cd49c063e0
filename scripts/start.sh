#!/usr/bin/env bash
# Installs what is missing, builds, then opens the window when there is a
# display, or else runs a demo comparison of the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh default
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/ui/tavro-compare ]; then
  exec build/ui/tavro-compare
fi
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
cd "$demo"
ex="$OLDPWD/build/examples"
echo "Demo: maximum subarray sum, brute force against a fast solution with a bug."
echo "\$ tavro --gen $ex/gen --std $ex/brute --sol $ex/fast --rounds 50"
status=0
"$OLDPWD/build/cli/tavro" --gen "$ex/gen" --std "$ex/brute" --sol "$ex/fast" --rounds 50 || status=$?
echo "tavro exited with $status (0: all rounds the same, 1: some round failed)."
