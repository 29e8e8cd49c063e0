# The cross build cannot use the build machine's packages as they are: CLI11
# and nlohmann-json are header-only but their include folder is the machine's
# /usr/include, and GoogleTest must be compiled for Windows from its sources.
# A header-only package as an interface target: its folder linked into a
# folder of the build's own, so that only it is on the include path.
function(tavro_header_only_package target alias folder)
  set(include ${CMAKE_BINARY_DIR}/${target}-include)
  file(MAKE_DIRECTORY ${include})
  file(CREATE_LINK /usr/include/${folder} ${include}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${include})
  add_library(${alias} ALIAS ${target})
endfunction()
tavro_header_only_package(tavro_cli11 CLI11::CLI11 CLI)
tavro_header_only_package(tavro_json nlohmann_json::nlohmann_json nlohmann)

if(TAVRO_BUILD_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
