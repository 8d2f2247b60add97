# game.exe binds XAudio2 2.8 and XInput 1.4; game_win7.exe binds XAudio2 2.7 through COM and
# polls no gamepad. Folders add their variant parts with zindrel_program_sources/_libraries.
foreach(program game game_win7)
  get_property(sources GLOBAL PROPERTY ZINDREL_SOURCES_${program})
  get_property(libraries GLOBAL PROPERTY ZINDREL_LIBS_${program})
  add_executable(${program} WIN32 ${CMAKE_SOURCE_DIR}/engine/main_w32.cpp ${sources})
  target_link_libraries(${program} PRIVATE brax_core ${libraries})
endforeach()
