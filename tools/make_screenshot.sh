#!/usr/bin/env bash
# Makes docs/editor.png, the README's picture: the editor on the sample map set,
# run headless. Build first (./setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build build --target sample >/dev/null
cp build/sample/*.sod data/*.sod "$work"
mkdir "$work/drive"
printf 'key c\nmouse 300 200\nidle 3\nshot %s\n' "$PWD/docs/editor.png" > "$work/input.txt"
(cd "$work" && TILVANE_DRIVE_C="$work/drive" TILVANE_INPUT="$work/input.txt" \
   "$OLDPWD/build/tilvane" >/dev/null) || [ $? -eq 97 ]
