#!/usr/bin/env bash
# install-deps.sh [run|all]: installs the Debian packages that are missing;
# does nothing when they are all there already.
#   run: what building and running tavro and tavro-compare needs (start.sh)
#   all (the default): that, and what the tests, the benchmarks, the Windows
#        build and the packages need
set -euo pipefail
set_name=${1:-all}

run_packages=(
  cmake ninja-build gcc g++
  libcli11-dev qt6-base-dev
  # The window's Tahoma, which fontconfig does not find by itself.
  fonts-wine
)
all_packages=(
  pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool xclip x11-utils
  # The toolchains of the source languages tavro builds and runs, each tested,
  # and GNU parallel for the README's scale-out example.
  python3 default-jdk-headless parallel
  # The Windows build (mingw-w64, the -posix compilers for std::thread) and
  # Wine to run its tests.
  g++-mingw-w64-x86-64-posix wine wine64
  # The .deb: its dependencies found, its man pages, its metadata and its
  # checks; bash to try its completions.
  dpkg-dev file help2man appstream lintian bash
)

case $set_name in
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${all_packages[@]}") ;;
  *) echo "usage: install-deps.sh [run|all]" >&2; exit 2 ;;
esac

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
