#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: under
# AddressSanitizer + UndefinedBehaviorSanitizer, and in the release build;
# the threaded parts under ThreadSanitizer; then the Windows build and its
# tests under Wine. Every build treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh sanitize
ctest --preset sanitize -j2
scripts/build.sh default
ctest --preset default -j2
scripts/build.sh tsan
ctest --preset tsan -j2
scripts/build.sh windows
# The Wine server goes when the tests are done, its prefix's programs with it.
trap 'WINEPREFIX="$PWD/build-windows/wineprefix" wineserver -k 2>/dev/null || true' EXIT
ctest --preset windows -j2
