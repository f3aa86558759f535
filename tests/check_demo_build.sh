#!/usr/bin/env bash
# The demo's build (./setup.sh demo) holds the two programs, the sample set
# and the demo folder and nothing else: no test, benchmark or fuzz target, and
# its configuration looks for none of the test packages, so the demo needs
# only what the programs need.
#   check_demo_build.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
if ! cmake -S "$source_dir" -B "$work" -DTILVANE_TESTS=OFF -DTILVANE_BENCH=OFF >"$work.log" 2>&1; then
  cat "$work.log" >&2
  rm -f "$work.log"
  exit 1
fi
rm -f "$work.log"
targets=$(cmake --build "$work" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
for wanted in tilvane tilvane-maps sample demo; do
  if ! grep -qx "$wanted" <<<"$targets"; then
    echo "the demo build has no target $wanted" >&2
    status=1
  fi
done
extra=$(grep -E '^(test_|bench_|fuzz_|tilvane_test_support|tilvane_fault_shim)' <<<"$targets")
if [ -n "$extra" ]; then
  echo "the demo build holds more than the programs:" >&2
  echo "$extra" >&2
  status=1
fi
looked_for=$(grep -iE '^(GTEST|GTest|benchmark)[A-Za-z_]*:' "$work/CMakeCache.txt")
if [ -n "$looked_for" ]; then
  echo "the demo build looks for the test packages:" >&2
  echo "$looked_for" >&2
  status=1
fi
exit $status
