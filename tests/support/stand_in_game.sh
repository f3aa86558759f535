#!/bin/sh
# A stand-in for the game, for the tests of playing a level. It records what
# it was given in the folder $STAND_IN_RECORD: its arguments (one a line, in
# "arguments"), its working folder ("folder"), a copy of the map set it sees
# there ("gamemaps.sod", "maphead.sod"), the folder's entries with what each
# link points to ("entries") and its process id ("pid"); "done" comes last.
# Then, as $STAND_IN_MODE says: "exit" (the default) ends it at once;
# "fail" writes some lines and ends it with exit code 3; "run" keeps it
# running until SIGTERM ends it, noting "terminated"; "stubborn" ignores
# SIGTERM too, so only SIGKILL ends it; "kill-editor" sends SIGTERM to the
# editor that started it and then runs as "run" does.
record=${STAND_IN_RECORD:?}
mkdir -p "$record"
for word in "$@"; do printf '%s\n' "$word"; done > "$record/arguments"
pwd > "$record/folder"
cp gamemaps.sod maphead.sod "$record/"
for entry in * .[!.]*; do
  [ -e "$entry" ] || [ -L "$entry" ] || continue
  if [ -L "$entry" ]; then echo "$entry -> $(readlink "$entry")"; else echo "$entry"; fi
done > "$record/entries"
echo $$ > "$record/pid"
echo "the stand-in game writes to its log"
case ${STAND_IN_MODE:-exit} in
fail)
  touch "$record/done"
  echo "Loading the level" >&2
  printf 'Error: level 5 has no player start\r\n\n  \n'
  exit 3 ;;
run)
  trap 'touch "$record/terminated"; exit 0' TERM
  touch "$record/done"
  while :; do sleep 1 & wait $!; done ;;
kill-editor)
  trap 'touch "$record/terminated"; exit 0' TERM
  touch "$record/done"
  kill -TERM $PPID
  # No child of its own: the folder is the game's until its last process ends.
  while :; do :; done ;;
stubborn)
  trap '' TERM
  touch "$record/done"
  while :; do sleep 1; done ;;
esac
touch "$record/done"
