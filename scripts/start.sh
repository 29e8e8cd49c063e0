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
src="$OLDPWD/examples"
echo "Demo: maximum subarray sum, a brute force against a fast solution with a bug, given as source files."
echo "\$ tavro --gen 'gen.cpp {seed}' --std brute.cpp --sol fast.cpp --rounds 1000 --stop-on-failure --keep failures"
status=0
"$OLDPWD/build/cli/tavro" --gen "$src/gen.cpp {seed}" --std "$src/brute.cpp" --sol "$src/fast.cpp" --rounds 1000 \
    --stop-on-failure --keep failures || status=$?
echo
echo "tavro exited with $status (0: every round passed, 1: a round failed). The failing input:"
cat failures/*.in 2>/dev/null || true
