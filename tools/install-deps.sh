#!/usr/bin/env bash
# Installs every Debian package the build, the game under Wine and the tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev ca-certificates debian-archive-keyring
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  wine wine64 xvfb xdotool imagemagick x11-utils libgl1-mesa-dri
  liblua5.3-dev libvorbis-dev libogg-dev vorbis-tools
  libgtest-dev googletest libbenchmark-dev
  libfreetype-dev fonts-dejavu-core libosmesa6-dev
  bison flex python3
  clang libclang-rt-dev libtsan2
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
