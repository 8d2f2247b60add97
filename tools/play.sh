#!/usr/bin/env bash
# Installs what is missing, builds the game and its Media, and starts it in a window under Wine.
# Usage: tools/play.sh [game|game_win7]   (the Windows 7 build with the second argument)
# Settings live in build/run/config.ini; Log.txt and Save\ are written there too. Without an X
# display the game runs on a virtual one (Xvfb) and a screenshot is left in build/run/screen.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-game}
cd "$root"
tools/install-deps.sh
# What playing needs only: the content builder (for the Media) and the chosen program.
tools/build.sh native:contentbuilder windows:"$program"

run="$root/build/run"
mkdir -p "$run"
if cmake --build build/native --target help 2>/dev/null | grep -q '^media:'; then
  ZINDREL_MEDIA_OUT="$run" cmake --build build/native --target media
fi
[ -f "$run/config.ini" ] || printf 'screen_windowed 1\r\nscreen_width 800\r\nscreen_height 600\r\n' > "$run/config.ini"
cp "build/windows/$program.exe" "$run/"

if [ -z "${DISPLAY:-}" ]; then
  n=$(for i in $(seq 50 69); do [ -e "/tmp/.X11-unix/X$i" ] || { echo "$i"; break; }; done)
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null' EXIT
  export DISPLAY=":$n"
  sleep 1
  echo "No display: running on the virtual display $DISPLAY; a screenshot goes to build/run/screen.png"
  ( sleep 8; import -display "$DISPLAY" -window root "$run/screen.png" 2>/dev/null ) &
fi
cd "$run"
exec "$root/tests/wine/wine-run.sh" "./$program.exe"
