# Tests of the Windows build run under Wine: CTest and test discovery start
# every Windows program through this wrapper.
set(TAVRO_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
# Wine shows the build machine's file system as drive Z:, so a test program
# finds the build tree's files under Z: plus their path here.
set(TAVRO_TEST_PATH_PREFIX Z:)
# Tests are listed when CTest runs them, not while building: the build then
# starts no Windows program at all.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# The prefix is made while building: its first start takes longer than a test
# may wait to be listed.
add_custom_command(OUTPUT ${TAVRO_WINEPREFIX}/system.reg
  COMMAND ${CMAKE_BINARY_DIR}/wine-run cmd /c exit
  COMMENT "Making the Wine prefix the tests run in")
add_custom_target(wineprefix ALL DEPENDS ${TAVRO_WINEPREFIX}/system.reg)
