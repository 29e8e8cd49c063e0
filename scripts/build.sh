#!/usr/bin/env bash
# build.sh [PRESET]: configures and builds with a CMake preset (default, sanitize, tsan, windows).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
