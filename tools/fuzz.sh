#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the sanitizers in build-fuzz and
# runs each for the given number of seconds (300 unless told; CI gives a
# short time). Exits non-zero as soon as a target finds a crash; the
# reproducer is left in build-fuzz. Each target starts from a small seed
# corpus made here, and keeps what it finds in build-fuzz/corpus/<target>.
#   tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
seconds=${1:-300}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
all=(fuzz_expand_plane fuzz_map_set fuzz_map_set_in_memory fuzz_element_files fuzz_floor_file
     fuzz_input_script fuzz_recovery_file)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTILVANE_FUZZ=ON -DTILVANE_TESTS=OFF -DTILVANE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" make_fuzz_seeds

# Game-like plane blocks, with near, far and overlapping copies, to start the
# expansion fuzzer from.
mkdir -p "$build/corpus/fuzz_expand_plane"
"$build/tests/fuzz/make_fuzz_seeds" "$build/corpus/fuzz_expand_plane"

# seed TARGET NAME: the bytes on standard input become a seed of the target.
seed() {
  mkdir -p "$build/corpus/$1"
  cat >"$build/corpus/$1/$2"
}

# A one-level map set: the head file (tag, 21 offsets, all 0), then a header
# at offset 0 naming three blocks after it.
{
  head -c 86 /dev/zero
  printf '\x2a\0\0\0\x36\0\0\0\x42\0\0\0\x0c\0\x0c\0\x04\0\x40\0\x40\0'
  printf 'Seed level\0\0\0\0\0\0!ID!'
  printf '\x0a\0\0\x20\xcd\xab\xff\x0f\x01\0\x02\0'
  printf '\x0a\0\0\x20\x03\xa7\x01\xcd\xab\xfc\x0f\0'
  printf '\x01\x02\x03\x04'
} | seed fuzz_map_set one-level

# Element files: the length of the map file (two bytes, little-endian), then
# the two files. The shipped pair, and a pair with every shape of glyph, a
# code past the tables, an empty line and a Ctrl-Z.
elementSeed() { # MAPFILE OBJECTFILE
  local length
  length=$(wc -c <"$1")
  printf "\\x$(printf %02x $((length & 255)))\\x$(printf %02x $((length >> 8)))"
  cat "$1" "$2"
}
elementSeed "$root/data/mapdata.sod" "$root/data/objdata.sod" | seed fuzz_element_files shipped
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for shape in 0 1 2 3 4 5 6 7 8 9 a b c d e f; do
  printf '00%s%s f3%sA Shape %s\r\n' "$shape" "$shape" "$shape" "$shape"
done >"$work/map"
printf '012c 1e07 Last code\r\n\r\n1A   f010 Too far\r\n\x1a' >"$work/objects"
elementSeed "$work/map" "$work/objects" | seed fuzz_element_files shapes

# Floor files: a whole one, one with bytes past its end, a short one.
head -c 16384 /dev/zero | tr '\0' '\1' | seed fuzz_floor_file whole
{ head -c 16384 /dev/zero; printf 'extra'; } | seed fuzz_floor_file long
head -c 9000 /dev/zero | seed fuzz_floor_file short

# Input scripts: every kind of line.
printf 'key c\nmouse 620 470\n# a comment\n\nkey Up\nkey Alt+z\ntext LEVEL1.FLR\nmods lshift+ctrl\nmouse 100 100 1\nidle 3\nmods none\nkey F10\nshot out.png\nkey q\n' \
  | seed fuzz_input_script session
printf 'key Shift\n' | seed fuzz_input_script bad-key

# The same set for the in-memory reader, whose input starts with the length
# of the head file (85 gives the 86 bytes of 21 offsets).
{ printf '\x55'; cat "$build/corpus/fuzz_map_set/one-level"; } | seed fuzz_map_set_in_memory one-level

# Recovery files: the head of a set of 21 levels, two levels' entries (one
# with a 16-byte name and blocks, one with nothing) and room for the
# checksum, which the target puts right itself; and one with no level.
recoveryHead() { # LEVELS-IN-FILE
  printf 'TVRECOV\x1a\x01\x00\x00\x00\x00\x00\x07\x00\x00\x00'
  printf '\x00\x00\x00\x00\x00\x00\x00\x00\x15\x00\x02\x00'
  head -c 16 /dev/zero
  printf '\x01\x00'"$1"'\x00'
}
{ recoveryHead '\x02'; printf '\x03\x00\x10Sixteen chars!!!\x03\x00\x01\x00abcd'
  printf '\x15\x00\x00\x00\x00\x00\x00'; printf 'CRC!'; } | seed fuzz_recovery_file two-levels
{ recoveryHead '\x00'; printf 'CRC!'; } | seed fuzz_recovery_file no-level

for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  options=()
  # A floor file counts only from 16384 bytes on.
  [ "$target" = fuzz_floor_file ] && options+=(-max_len=20000)
  (cd "$build" && "$build/tests/fuzz/$target" -max_total_time="$seconds" "${options[@]}" \
    -artifact_prefix="$build/$target-" -print_final_stats=1 "$corpus")
done
