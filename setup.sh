#!/usr/bin/env bash
# Installs what Tilvane needs on a Debian 12 machine, builds it, and then
#   ./setup.sh demo   starts the editor in the demo game folder, which gets the
#                     sample map set only while it holds none (a saved set stays)
#   ./setup.sh test   runs every test
#   ./setup.sh        only installs and builds
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake g++ pkg-config libsdl2-dev libx11-dev libpng-dev libgtest-dev libbenchmark-dev
          xvfb xdotool x11-apps imagemagick clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

case "${1:-}" in
  demo)
    cmake --build build --target demo
    cd build/demo && exec ../tilvane ;;
  test)
    ctest --test-dir build --output-on-failure -j"$(nproc)" ;;
  "") ;;
  *) echo "usage: $0 [demo|test]" >&2; exit 2 ;;
esac
