#!/usr/bin/env bash
# Installs what Tilvane needs on a Debian 12 machine, builds it, and then
#   ./setup.sh demo     builds only the two programs and the sample set, in
#                       build-demo, and starts the editor in the demo game
#                       folder build-demo/demo, which gets the sample map set
#                       only while it holds none (a saved set stays)
#   ./setup.sh test     builds everything, in build, and runs every test
#   ./setup.sh package  builds the Debian package, in build-package, and
#                       checks it with lintian
#   ./setup.sh          installs and builds everything, in build
set -euo pipefail
cd "$(dirname "$0")"

# What the two programs need to build and run; what the tests, benchmarks,
# sanitizers and fuzzers add; what making and checking the package adds.
program_packages=(cmake make g++ libsdl2-dev libx11-dev libpng-dev)
test_packages=(pkg-config libgtest-dev libbenchmark-dev xvfb xdotool x11-apps imagemagick clang
               libclang-rt-14-dev)
package_packages=(dpkg-dev file lintian)

install_missing() {
  local missing=() p sudo=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build_everything() {
  install_missing "${program_packages[@]}" "${test_packages[@]}"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILVANE_TESTS=ON -DTILVANE_BENCH=ON \
    >/dev/null
  cmake --build build -j"$(nproc)"
}

case "${1:-}" in
  demo)
    install_missing "${program_packages[@]}"
    cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILVANE_TESTS=OFF \
      -DTILVANE_BENCH=OFF >/dev/null
    cmake --build build-demo -j"$(nproc)"
    cmake --build build-demo --target demo
    cd build-demo/demo && exec ../tilvane ;;
  test)
    build_everything
    ctest --test-dir build --output-on-failure -j"$(nproc)" ;;
  package)
    install_missing "${program_packages[@]}" "${package_packages[@]}"
    # Built as Debian builds its packages: fortified, with every symbol bound
    # at the start (the binaries are stripped when packed).
    cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
      -DTILVANE_TESTS=OFF -DTILVANE_BENCH=OFF -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2" \
      -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now" >/dev/null
    cmake --build build-package -j"$(nproc)"
    rm -f build-package/*.deb
    (cd build-package && cpack -G DEB)
    deb=$(echo build-package/*.deb)
    lintian --fail-on error "$deb"
    echo "The package: $deb" ;;
  "") build_everything ;;
  *) echo "usage: $0 [demo|test|package]" >&2; exit 2 ;;
esac
