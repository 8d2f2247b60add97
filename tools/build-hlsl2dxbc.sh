#!/usr/bin/env bash
# Builds hlsl2dxbc, the native HLSL-to-DXBC compiler that the Windows build uses for the
# renderer's built-in shader stages, from the vkd3d-shader sources bundled in Debian's Wine 10
# source package, into a cache outside the repo. Prints the tool's path (and nothing else on
# stdout); does nothing but print it when the cached tool matches tools/hlsl2dxbc/.
# Usage: build-hlsl2dxbc.sh [CACHE]   (default: $ZINDREL_HLSL2DXBC_CACHE or ~/.cache/zindrel/hlsl2dxbc)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${1:-${ZINDREL_HLSL2DXBC_CACHE:-$HOME/.cache/zindrel/hlsl2dxbc}}
wine_version=10.0~repack-6
tool="$cache/hlsl2dxbc"
# The tool is rebuilt whenever our own sources or the Wine version change.
key=$(cat "$here/hlsl2dxbc/"* "$0" | sha256sum | cut -c1-16)
stamp="$cache/.complete-$key"
if [ -f "$stamp" ] && [ -x "$tool" ]; then echo "$tool"; exit 0; fi

{
  mkdir -p "$cache/download"
  src="$cache/src"
  if [ ! -f "$src/libs/vkd3d-shader/hlsl.y" ]; then
    cd "$cache/download"
    ls wine_10.0~repack.orig.tar.xz >/dev/null 2>&1 ||
      "$here/apt-sources.sh" "$cache/apt" trixie "wine=$wine_version"
    rm -rf "$src" wine-10.0
    tar xf wine_10.0~repack.orig.tar.xz wine-10.0/libs/vkd3d wine-10.0/include/wine/list.h \
      wine-10.0/include/wine/rbtree.h
    mv wine-10.0/libs/vkd3d "$src"
    mkdir -p "$src/wineinc/wine"
    mv wine-10.0/include/wine/list.h wine-10.0/include/wine/rbtree.h "$src/wineinc/wine/"
    rm -rf wine-10.0
  fi

  build="$cache/build"
  rm -rf "$build" && mkdir -p "$build" && cd "$build"
  cp "$here/hlsl2dxbc/windows.h" windows.h
  python3 "$here/hlsl2dxbc/make-d3d-stubs.py" . >/dev/null
  S=$src/libs/vkd3d-shader
  bison -d -o hlsl.tab.c "$S/hlsl.y"
  flex -o hlsl.yy.c "$S/hlsl.l"
  bison -d -o preproc.tab.c "$S/preproc.y"
  flex -o preproc.yy.c "$S/preproc.l"
  cflags=(-O2 -g0 -w -std=gnu11 -DHAVE_SYNC_ADD_AND_FETCH=1 -DHAVE_SYNC_BOOL_COMPARE_AND_SWAP=1
          -I"$src" -I"$src/wineinc" -DLIBVKD3D_SHADER_SOURCE -I. -I"$src/include" -I"$src/include/private" -I"$S")
  objs=() pids=()
  for c in "$src"/libs/vkd3d-common/{debug,error,memory,utf8}.c \
           "$S"/{checksum,d3d_asm,d3dbc,dxbc,dxil,fx,glsl,hlsl,hlsl_codegen,hlsl_constant_ops,ir,msl,spirv,tpf,vkd3d_shader_main}.c \
           hlsl.tab.c hlsl.yy.c preproc.tab.c preproc.yy.c; do
    o=$(basename "${c%.c}").o
    gcc "${cflags[@]}" -c "$c" -o "$o" 2>>build.log & pids+=($!); objs+=("$o")
    # Four compilers at a time: the machine is shared.
    if [ ${#pids[@]} -ge 4 ]; then wait "${pids[0]}" || { cat build.log; exit 1; }; pids=("${pids[@]:1}"); fi
  done
  for p in "${pids[@]}"; do wait "$p" || { cat build.log; exit 1; }; done
  gcc "${cflags[@]}" -o "$tool.tmp" "$here/hlsl2dxbc/hlsl2dxbc.c" "${objs[@]}" -lm -lpthread
  mv "$tool.tmp" "$tool"
  rm -f "$cache"/.complete-*
  touch "$stamp"
} >&2
echo "$tool"
