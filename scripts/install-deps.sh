#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need; does
# nothing when they are all there already.
set -euo pipefail

packages=(
  cmake ninja-build gcc g++ pkg-config
  libcli11-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev
  xvfb xauth xdotool xclip x11-utils fonts-wine
  # The toolchains of the source languages tavro builds and runs, each tested,
  # and GNU parallel for the README's scale-out example.
  python3 default-jdk-headless parallel
  # The Windows build (mingw-w64, the -posix compilers for std::thread) and
  # Wine to run its tests.
  g++-mingw-w64-x86-64-posix wine wine64
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
