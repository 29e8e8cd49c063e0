#!/usr/bin/env bash
# Installs what building and running the tool needs, builds tavro and
# tavro-compare alone (no tests, no benchmarks: those are test.sh's), then
# opens the window when there is a display, or else runs a demo comparison of
# the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
# A build folder of its own, so that a later test.sh still builds every test
# in build/.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_BUILD_TESTS=OFF -DTAVRO_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build build-release --target tavro tavro-compare
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build-release/ui/tavro-compare ]; then
  exec build-release/ui/tavro-compare
fi
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
cd "$demo"
src="$OLDPWD/examples"
echo "Demo: maximum subarray sum, a brute force against a fast solution with a bug, given as source files."
echo "\$ tavro --gen 'gen.cpp {seed}' --std brute.cpp --sol fast.cpp --rounds 1000 --stop-on-failure --keep failures"
status=0
"$OLDPWD/build-release/cli/tavro" --gen "$src/gen.cpp {seed}" --std "$src/brute.cpp" --sol "$src/fast.cpp" \
    --rounds 1000 --stop-on-failure --keep failures || status=$?
echo
echo "tavro exited with $status (0: every round passed, 1: a round failed). The failing input:"
cat failures/*.in 2>/dev/null || true
