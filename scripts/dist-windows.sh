#!/usr/bin/env bash
# Builds the Windows release and packs it: dist/tavro-windows-x86_64.zip with
# tavro.exe, tavro-compare.exe (both static: nothing else to install), the
# README and the licence.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
command -v zip >/dev/null || { DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends zip; }
cmake --preset windows >/dev/null
cmake --build --preset windows --target tavro tavro-compare
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/tavro"
cp build-windows/cli/tavro.exe build-windows/win32/tavro-compare.exe README.md LICENSE "$stage/tavro/"
x86_64-w64-mingw32-strip "$stage/tavro/"*.exe
mkdir -p dist
rm -f dist/tavro-windows-x86_64.zip
(cd "$stage" && zip -q -r -9 - tavro) > dist/tavro-windows-x86_64.zip
echo "dist/tavro-windows-x86_64.zip: $(du -k dist/tavro-windows-x86_64.zip | cut -f1) KB"
