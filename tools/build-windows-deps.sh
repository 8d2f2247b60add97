#!/usr/bin/env bash
# Builds Lua 5.3, libogg and libvorbis for the Windows build from Debian's source packages with
# mingw-w64, into a cache outside the repo. Prints nothing and does nothing when the cache is complete.
# Usage: build-windows-deps.sh [PREFIX]   (default: $ZINDREL_DEPS or ~/.cache/zindrel/mingw-deps)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=${1:-${ZINDREL_DEPS:-$HOME/.cache/zindrel/mingw-deps}}
stamp="$prefix/.complete-v1"
[ -f "$stamp" ] && exit 0

work="$prefix/src"
mkdir -p "$work" "$prefix/lib" "$prefix/include"
cd "$work"
ls lua5.3_*.dsc libogg_*.dsc libvorbis_*.dsc >/dev/null 2>&1 ||
  "$here/apt-sources.sh" "$prefix/apt" bookworm lua5.3 libogg libvorbis

cross=x86_64-w64-mingw32
cat > "$work/toolchain.cmake" <<TC
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER $cross-gcc-posix)
set(CMAKE_CXX_COMPILER $cross-g++-posix)
set(CMAKE_RC_COMPILER $cross-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$cross $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
TC

# Lua: Debian's patches make luaconf.h include a Linux-only header, so unpack without them.
rm -rf lua && dpkg-source -x --skip-patches lua5.3_*.dsc lua >/dev/null
make -s -C lua/src liblua.a CC="$cross-gcc-posix" CFLAGS="-O2 -DLUA_COMPAT_5_2" \
  AR="$cross-ar rcu" RANLIB="$cross-ranlib" >/dev/null 2>&1
cp lua/src/liblua.a "$prefix/lib/liblua.a"
mkdir -p "$prefix/include/lua"
cp lua/src/{lua.h,luaconf.h,lualib.h,lauxlib.h} "$prefix/include/lua/"
[ -f lua/src/lua.hpp ] && cp lua/src/lua.hpp "$prefix/include/lua/" || cp lua/etc/lua.hpp "$prefix/include/lua/" 2>/dev/null || true

for pkg in libogg libvorbis; do
  rm -rf "$pkg" && dpkg-source -x --skip-patches ${pkg}_*.dsc "$pkg" >/dev/null
  cmake -S "$pkg" -B "$pkg/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_POLICY_DEFAULT_CMP0077=NEW -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$pkg/build" >/dev/null
  cmake --install "$pkg/build" >/dev/null
done
touch "$stamp"
echo "Windows dependencies built into $prefix"
