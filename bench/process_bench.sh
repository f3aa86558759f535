#!/usr/bin/env bash
# Whole-process figures of the editor, run headless on a sample map set made
# for the purpose: the time from the start of the process to the first level
# on the screen (the run quits at once from there, so the figure includes
# the quit: storing the level and purging the swap space), and the peak
# memory (maximum resident set size). Median and spread over RUNS runs (20
# unless told). Build first (./setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
build=build
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build $build --target tilvane make_sample >/dev/null
mkdir "$work/game" "$work/drive"
cp data/mapdata.sod data/objdata.sod "$work/game"
"$build/make_sample" "$work/game" >/dev/null
printf 'key c\nmouse 620 470\nkey q\nkey n\n' >"$work/input"

for i in $(seq "$runs"); do
  start=$(date +%s%N)
  (cd "$work/game" && TILVANE_INPUT="$work/input" TILVANE_DRIVE_C="$work/drive" \
    /usr/bin/time -f %M -o "$work/memory.$i" "$OLDPWD/$build/tilvane" >/dev/null)
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 )) >>"$work/times"
done
sort -n "$work/times" | awk -v n="$runs" '
  { t[NR] = $1 }
  END { printf "start to first level and quit: median %.1f ms (fastest %.1f, slowest %.1f) over %d runs\n",
        t[int((n + 1) / 2)] / 1000, t[1] / 1000, t[n] / 1000, n }'
cat "$work"/memory.* | sort -n | tail -1 | awk '{ printf "peak memory: %.1f MB resident (largest of the runs)\n", $1 / 1024 }'
