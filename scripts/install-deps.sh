#!/usr/bin/env bash
# install-deps.sh [run|package|all]: installs the Debian packages that are missing;
# does nothing when they are all there already.
#   run: what building and running tavro and tavro-compare needs (start.sh)
#   package: that, and what making the .deb needs (package.sh)
#   all (the default): both, and what the tests, the benchmarks and the
#        Windows build need
set -euo pipefail
set_name=${1:-all}

run_packages=(
  cmake ninja-build gcc g++
  libcli11-dev nlohmann-json3-dev qt6-base-dev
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
  # The package's checks, and bash to try its completions.
  lintian bash
)
package_packages=(
  # The .deb: its dependencies found, its man pages, its metadata checked.
  dpkg-dev file help2man appstream
)

case $set_name in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${package_packages[@]}" "${all_packages[@]}") ;;
  *) echo "usage: install-deps.sh [run|package|all]" >&2; exit 2 ;;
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
