#!/usr/bin/env bash
# Set-up, build and run or test on a Debian 12 machine.
#   scripts/setup.sh run    install what is missing, build, start the program
#   scripts/setup.sh test   install what is missing, build, run every test
#   scripts/setup.sh build  install what is missing and build
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-run}
build=${PEL_BUILD_DIR:-$here/build}

install_missing() {
  local missing=()
  while read -r pkg; do
    pkg=${pkg%%#*}
    pkg=${pkg//[[:space:]]/}
    [ -n "$pkg" ] || continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$here/scripts/packages.txt"
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

build_all() {
  # Line tables only: backtraces keep their files and lines, the build stays small.
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEL_LINE_TABLES_ONLY=ON
  cmake --build "$build" --parallel "$(nproc)"
}

install_missing
build_all
case "$mode" in
  build) ;;
  run)
    exec "$build/app/pelmaraan" ;;
  test)
    cd "$build"
    ctest --output-on-failure --parallel "$(nproc)" --timeout 600 ;;
  *) echo "usage: $0 run|test|build" >&2; exit 2 ;;
esac
