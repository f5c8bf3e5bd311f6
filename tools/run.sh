#!/usr/bin/env bash
# Starts the game: the desktop window (VolantisPro) when a display is available, otherwise
# the loopback server volantis-serve, which prints the address to open in a browser.
# Arguments go to the program started (for example --port 8080 for the server).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}/host
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  if [ -x "$build/VolantisPro" ]; then
    exec "$build/VolantisPro" "$@"
  fi
  why="$build/VolantisPro is not built (GTK 3 and WebKitGTK 4.1 are needed for it)"
else
  why="no display"
fi
if [ ! -x "$build/volantis-serve" ]; then
  echo "run: $build/volantis-serve is missing; build it with 'make host'" >&2
  exit 1
fi
echo "run: $why; serving the game on 127.0.0.1 (open the address below, Ctrl+C stops)" >&2
exec "$build/volantis-serve" "$@"
