# Lua 5.3 and libvorbisfile: Debian's packages natively, our own mingw builds for Windows
# (tools/build-windows-deps.sh puts them in ZINDREL_DEPS).
find_package(Threads REQUIRED)

if(ZINDREL_WINDOWS)
  if(NOT ZINDREL_DEPS)
    set(ZINDREL_DEPS "$ENV{HOME}/.cache/zindrel/mingw-deps")
  endif()
  if(NOT EXISTS ${ZINDREL_DEPS}/lib/liblua.a)
    message(FATAL_ERROR "Windows dependencies missing in ${ZINDREL_DEPS}: run tools/build-windows-deps.sh")
  endif()
  add_library(deps::lua STATIC IMPORTED)
  set_target_properties(deps::lua PROPERTIES IMPORTED_LOCATION ${ZINDREL_DEPS}/lib/liblua.a
                        INTERFACE_INCLUDE_DIRECTORIES ${ZINDREL_DEPS}/include/lua)
  add_library(deps::ogg STATIC IMPORTED)
  set_target_properties(deps::ogg PROPERTIES IMPORTED_LOCATION ${ZINDREL_DEPS}/lib/libogg.a
                        INTERFACE_INCLUDE_DIRECTORIES ${ZINDREL_DEPS}/include)
  add_library(deps::vorbis STATIC IMPORTED)
  set_target_properties(deps::vorbis PROPERTIES IMPORTED_LOCATION ${ZINDREL_DEPS}/lib/libvorbis.a
                        INTERFACE_LINK_LIBRARIES deps::ogg)
  add_library(deps::vorbisfile STATIC IMPORTED)
  set_target_properties(deps::vorbisfile PROPERTIES IMPORTED_LOCATION ${ZINDREL_DEPS}/lib/libvorbisfile.a
                        INTERFACE_LINK_LIBRARIES deps::vorbis)
  add_library(deps::vorbisenc STATIC IMPORTED)
  set_target_properties(deps::vorbisenc PROPERTIES IMPORTED_LOCATION ${ZINDREL_DEPS}/lib/libvorbisenc.a
                        INTERFACE_LINK_LIBRARIES deps::vorbis)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.3)
  pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
  pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
  add_library(deps::lua ALIAS PkgConfig::LUA)
  add_library(deps::vorbisfile ALIAS PkgConfig::VORBISFILE)
  add_library(deps::vorbisenc ALIAS PkgConfig::VORBISENC)
endif()

# GoogleTest from Debian's sources, for both builds.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
