#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: under
# AddressSanitizer + UndefinedBehaviorSanitizer, and in the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh sanitize
ctest --preset sanitize -j2
scripts/build.sh default
ctest --preset default -j2
