#!/usr/bin/env bash
# Builds the folder a Windows player unzips and runs, and its zip:
#   build/package/Zindrel/      game.exe, game_win7.exe, Media\, config.ini (the defaults),
#                               Controls.txt (controls and what each Windows needs)
#   build/package/Zindrel.zip
# Usage: tools/package.sh [FOLDER]   (default build/package/Zindrel; the zip goes beside it)
# The programs are the optimised, stripped ones of build/windows; their debug information stays
# there (game.exe.debug, game_win7.exe.debug) for reading crash addresses. With ZINDREL_GAME_EXE,
# ZINDREL_GAME_WIN7_EXE and ZINDREL_MEDIA_DIR all set (as ctest sets them) nothing is built: the
# folder is made from those files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$(realpath -m "${1:-$root/build/package/Zindrel}")

if [ -n "${ZINDREL_GAME_EXE:-}" ] && [ -n "${ZINDREL_GAME_WIN7_EXE:-}" ] && [ -n "${ZINDREL_MEDIA_DIR:-}" ]; then
  game=$ZINDREL_GAME_EXE win7=$ZINDREL_GAME_WIN7_EXE media=$ZINDREL_MEDIA_DIR
else
  cd "$root"
  tools/install-deps.sh
  tools/build.sh native
  tools/build.sh windows
  game=$root/build/windows/game.exe win7=$root/build/windows/game_win7.exe media=$root/build/native/Media
fi

rm -rf "$folder"
mkdir -p "$folder"
cp "$game" "$folder/game.exe"
cp "$win7" "$folder/game_win7.exe"
cp -r "$media" "$folder/Media"
rm -f "$folder/Media/.built"
cp "$root/tools/package/config.ini" "$root/tools/package/Controls.txt" "$folder/"

zip="$folder.zip"
rm -f "$zip"
(cd "$(dirname "$folder")" && python3 -m zipfile -c "$zip" "$(basename "$folder")")
echo "package: $folder ($(du -sh "$folder" | cut -f1)), $zip ($(du -h "$zip" | cut -f1))"
