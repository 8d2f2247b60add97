# game.exe binds XAudio2 2.8 and XInput 1.4; game_win7.exe binds XAudio2 2.7 through COM and
# polls no gamepad. Layers add their variant parts with zindrel_program_part.
foreach(program game game_win7)
  get_property(parts GLOBAL PROPERTY ZINDREL_PARTS_${program})
  add_executable(${program} WIN32 ${CMAKE_SOURCE_DIR}/program/main_w32.cpp)
  target_link_libraries(${program} PRIVATE brax_program ${parts})
  # What is played and packaged is stripped; the debug information goes beside it
  # (PROGRAM.exe.debug, named in its debug link) for reading crash addresses.
  add_custom_command(TARGET ${program} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${program}> $<TARGET_FILE_NAME:${program}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE_NAME:${program}>.debug
            $<TARGET_FILE_NAME:${program}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${program}>
    VERBATIM)
endforeach()
