#!/usr/bin/env bash
# The editor, the game data and the level store reach the host only through
# the platform layer: none of their files includes an SDL, X11 or POSIX
# header, and only platform/sdl_window.cpp includes SDL. The clipboard and the
# floor files of the level store get what they need from the editor passed in:
# they include nothing of it.
set -u
cd "$(dirname "$0")/.."
status=0
if grep -n -E '#include <(SDL|X11/|unistd|fcntl|termios|dirent|sys/|pty|signal)' \
     editor/* gamedata/* levelstore/*; then
  echo "host headers above the platform layer" >&2
  status=1
fi
if grep -l -E '#include <SDL' platform/* main.cpp | grep -v -x platform/sdl_window.cpp; then
  echo "SDL outside platform/sdl_window.cpp" >&2
  status=1
fi
if grep -n -E '#include "editor/' levelstore/clipboard.*; then
  echo "the level store's clipboard includes the editor" >&2
  status=1
fi
exit $status
