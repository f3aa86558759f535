#!/usr/bin/env bash
# The editor, the game data and the level store reach the host only through
# the platform layer: none of their files includes an SDL, X11 or POSIX
# header, and only platform/sdl_window.cpp includes SDL. Layers point down:
# the game data and the level store include nothing of the editor (what they
# need from it is passed in), and the platform layer nothing above it.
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
if grep -n -E '#include "editor/' gamedata/* levelstore/*; then
  echo "the game data or the level store includes the editor" >&2
  status=1
fi
if grep -n -E '#include "(editor|gamedata|levelstore)/' platform/*; then
  echo "the platform layer includes a layer above it" >&2
  status=1
fi
exit $status
