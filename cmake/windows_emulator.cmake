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
