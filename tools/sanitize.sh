#!/usr/bin/env bash
# Builds the editor, its tools and every test with AddressSanitizer,
# UndefinedBehaviorSanitizer and the standard library's own checks in
# build-asan, and runs the whole test suite there: the end-to-end tests then
# run the instrumented tilvane, so a read or write outside a buffer, a leak
# or undefined behaviour anywhere a test goes fails the run. Exits non-zero
# on the first build error or on any failed test.
#   tools/sanitize.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-asan
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"

# The fault-injection tests preload their shim ahead of the sanitizer's
# runtime, which it would otherwise refuse.
export ASAN_OPTIONS=verify_asan_link_order=0
# What the system's own libraries keep is theirs, not a leak of Tilvane's.
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTILVANE_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure
