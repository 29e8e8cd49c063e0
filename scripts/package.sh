#!/usr/bin/env bash
# Builds the Linux release and packs it as a Debian package:
# dist/tavro_<version>_<arch>.deb with tavro and tavro-compare (stripped),
# their man pages, bash, zsh and fish completions, the desktop entry, the icon
# and the AppStream metadata; its dependencies are found by dpkg-shlibdeps.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_BUILD_TESTS=OFF -DTAVRO_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build build-release
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cpack --config build-release/CPackConfig.cmake -B "$stage" >/dev/null
mkdir -p dist
for deb in "$stage"/*.deb; do
  mv -f "$deb" dist/
  echo "dist/$(basename "$deb"): $(du -k "dist/$(basename "$deb")" | cut -f1) KB"
done
