#!/usr/bin/env bash
# Makes the README's pictures: docs/editor.png, the editor on the sample map
# set, run headless; and docs/sheet.png, every level of the sample set on one
# sheet by tilvane-maps. Build first (./setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build build --target sample tilvane-maps >/dev/null
cp build/sample/*.sod data/*.sod "$work"
mkdir "$work/drive"
printf 'key c\nmouse 300 200\nidle 3\nshot %s\n' "$PWD/docs/editor.png" > "$work/input.txt"
(cd "$work" && TILVANE_DRIVE_C="$work/drive" TILVANE_INPUT="$work/input.txt" \
   "$OLDPWD/build/tilvane" >/dev/null) || [ $? -eq 97 ]
(cd "$work" && "$OLDPWD/build/tilvane-maps" render all --sheet "$OLDPWD/docs/sheet.png")
