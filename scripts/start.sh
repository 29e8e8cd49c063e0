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
echo "Demo: maximum subarray sum, a brute force against a fast solution with a bug."
echo "\$ tavro --gen gen --std brute --sol fast --rounds 1000 --stop-on-failure --keep failures"
status=0
"$OLDPWD/build/cli/tavro" --gen "$ex/gen" --std "$ex/brute" --sol "$ex/fast" --rounds 1000 \
    --stop-on-failure --keep failures || status=$?
echo
echo "tavro exited with $status (0: every round passed, 1: a round failed). The failing input:"
cat failures/*.in 2>/dev/null || true
