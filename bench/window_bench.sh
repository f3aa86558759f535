#!/usr/bin/env bash
# The window's whole-process figures: the editor on the sample map set in a real
# SDL window on a private X server, left idle for 10 seconds (CPU time used),
# then the time a level change takes to show. Build first (./setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
work=$(mktemp -d)
cleanup() {
  [ -n "${editor:-}" ] && kill "$editor" 2>/dev/null || true
  [ -n "${xserver:-}" ] && kill "$xserver" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cmake --build $build --target sample window_latency >/dev/null
cp $build/sample/*.sod data/*.sod "$work"
mkdir "$work/drive"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1100x24 -nolisten tcp >/dev/null 2>&1 &
xserver=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

(cd "$work" && printf c | TILVANE_DRIVE_C="$work/drive" "$OLDPWD/$build/tilvane" >/dev/null 2>&1) &
sleep 0.5
editor=$(pgrep -n -x tilvane)
window=$(xdotool search --sync --onlyvisible --name '^Tilvane - ' | head -1)
sleep 2 # the map set read and level 1 drawn

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$editor/stat"; }
start=$(cpu)
sleep 10
used=$(( $(cpu) - start ))
echo "idle for 10 s: $(awk -v t="$used" -v hz="$ticks" 'BEGIN {printf "%.2f s of CPU, %.2f%% of one core", t / hz, 100 * t / hz / 10}')"

"$build/bench/window_latency" "$window" 20
# The window goes away with the last key: xdotool may then complain of it.
xdotool key --window "$window" q n 2>/dev/null || true
wait "$editor" 2>/dev/null || true
