#!/usr/bin/env bash
# The demo folder keeps a map set saved there: tools/make_demo.cmake copies
# the sample set in only while the folder holds neither "maphead.sod" nor
# "gamemaps.sod", in any case of name.
#   check_demo_folder.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
mkdir "$work/sample"
printf 'sample head' > "$work/sample/maphead.sod"
printf 'sample maps' > "$work/sample/gamemaps.sod"

make_demo() {
  cmake -DSAMPLE_DIR="$work/sample" -DDEMO_DIR="$work/demo" -P "$source_dir/tools/make_demo.cmake" \
    >/dev/null
}
expect() { # what, then the folder's files and contents as "name=content" lines
  local what=$1 got
  shift
  got=$(cd "$work/demo" && for f in *; do printf '%s=%s\n' "$f" "$(cat "$f")"; done)
  if [ "$got" != "$(printf '%s\n' "$@")" ]; then
    echo "$what: the demo folder holds" >&2
    echo "$got" >&2
    status=1
  fi
}

mkdir "$work/demo"
printf 'elements' > "$work/demo/mapdata.sod"
make_demo
expect "a folder without a map set" gamemaps.sod="sample maps" mapdata.sod=elements \
  maphead.sod="sample head"
printf 'saved' > "$work/demo/gamemaps.sod"
make_demo
expect "a saved set, run again" gamemaps.sod=saved mapdata.sod=elements maphead.sod="sample head"

for name in GAMEMAPS.SOD maphead.sod MapHead.Sod; do
  rm -rf "$work/demo" && mkdir "$work/demo"
  printf 'mine' > "$work/demo/$name"
  make_demo
  expect "a folder holding only $name" "$name=mine"
done
exit $status
