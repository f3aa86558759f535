#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the sanitizers in build-fuzz and
# runs each for the given number of seconds (60 unless told). Exits non-zero
# as soon as a target finds a crash; the reproducer is left in build-fuzz.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
targets=(fuzz_expand_plane fuzz_map_set)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTILVANE_FUZZ=ON -DTILVANE_TESTS=OFF -DTILVANE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" make_fuzz_seeds

# Game-like plane blocks, with near, far and overlapping copies, to start the
# expansion fuzzer from.
mkdir -p "$build/corpus/fuzz_expand_plane"
"$build/tests/fuzz/make_fuzz_seeds" "$build/corpus/fuzz_expand_plane"

# A one-level map set to start the map set fuzzer from: the head file (tag,
# 21 offsets, all 0), then a header at offset 0 naming three blocks after it.
seed=$build/corpus/fuzz_map_set/one-level
if [ ! -e "$seed" ]; then
  mkdir -p "$(dirname "$seed")"
  {
    head -c 86 /dev/zero
    printf '\x2a\0\0\0\x36\0\0\0\x42\0\0\0\x0c\0\x0c\0\x04\0\x40\0\x40\0'
    printf 'Seed level\0\0\0\0\0\0!ID!'
    printf '\x0a\0\0\x20\xcd\xab\xff\x0f\x01\0\x02\0'
    printf '\x0a\0\0\x20\x03\xa7\x01\xcd\xab\xfc\x0f\0'
    printf '\x01\x02\x03\x04'
  } >"$seed"
fi

for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  (cd "$build" && "$build/tests/fuzz/$target" -max_total_time="$seconds" \
    -artifact_prefix="$build/$target-" -print_final_stats=1 "$corpus")
done
