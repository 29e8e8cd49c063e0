# The cross build cannot use the build machine's packages as they are: CLI11
# and nlohmann-json are header-only but their include folder is the machine's
# /usr/include, and GoogleTest must be compiled for Windows from its sources.
set(TAVRO_CLI11_INCLUDE ${CMAKE_BINARY_DIR}/cli11-include)
file(MAKE_DIRECTORY ${TAVRO_CLI11_INCLUDE})
file(CREATE_LINK /usr/include/CLI ${TAVRO_CLI11_INCLUDE}/CLI SYMBOLIC)
add_library(tavro_cli11 INTERFACE)
target_include_directories(tavro_cli11 SYSTEM INTERFACE ${TAVRO_CLI11_INCLUDE})
add_library(CLI11::CLI11 ALIAS tavro_cli11)

# nlohmann-json is header-only too: the same treatment.
set(TAVRO_JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${TAVRO_JSON_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${TAVRO_JSON_INCLUDE}/nlohmann SYMBOLIC)
add_library(tavro_json INTERFACE)
target_include_directories(tavro_json SYSTEM INTERFACE ${TAVRO_JSON_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS tavro_json)

if(TAVRO_BUILD_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
