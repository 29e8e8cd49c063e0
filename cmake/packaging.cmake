# What a Linux install holds beside the two programs (man pages, shell
# completions, AppStream metadata, the copyright and changelog), and the
# Debian package made of it all by `cpack -G DEB`.
if(WIN32)
  return()
endif()

# Whoever builds a package for others to install puts their own address here.
set(TAVRO_PACKAGE_MAINTAINER "TAVRO Compare developers <tavro-compare@example.org>" CACHE STRING
  "The Maintainer of the Debian package, in its changelog too")
set(TAVRO_SHARE_OUT ${PROJECT_BINARY_DIR}/share)
set(TAVRO_DOC_FILES)

# Completions made by the built tavro from its own option definitions.
foreach(shell bash zsh fish)
  set(out ${TAVRO_SHARE_OUT}/completions/tavro.${shell})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRO_SHARE_OUT}/completions
    COMMAND sh -c "\"$0\" --completion ${shell} > \"$1\"" $<TARGET_FILE:tavro> ${out}
    DEPENDS tavro VERBATIM)
  list(APPEND TAVRO_DOC_FILES ${out})
endforeach()
install(FILES ${TAVRO_SHARE_OUT}/completions/tavro.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME tavro)
install(FILES ${TAVRO_SHARE_OUT}/completions/tavro.zsh DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
  RENAME _tavro)
install(FILES ${TAVRO_SHARE_OUT}/completions/tavro.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# Man pages, compressed as Debian has them: tavro's from its --help, the
# window's written (it takes no options).
find_program(TAVRO_HELP2MAN help2man)
find_program(TAVRO_GZIP gzip)
set(man_out ${TAVRO_SHARE_OUT}/man)
if(TAVRO_HELP2MAN AND TAVRO_GZIP)
  add_custom_command(OUTPUT ${man_out}/tavro.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_out}
    COMMAND ${TAVRO_HELP2MAN} --no-info --no-discard-stderr --section=1
      "--name=stress tester for programming-contest solutions" --version-string=${PROJECT_VERSION}
      --output=${man_out}/tavro.1 $<TARGET_FILE:tavro>
    COMMAND ${TAVRO_GZIP} -9nf ${man_out}/tavro.1
    DEPENDS tavro VERBATIM)
  list(APPEND TAVRO_DOC_FILES ${man_out}/tavro.1.gz)
  install(FILES ${man_out}/tavro.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no man page for tavro (scripts/install-deps.sh installs it)")
endif()
if(TAVRO_GZIP)
  add_custom_command(OUTPUT ${man_out}/tavro-compare.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_out}
    COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${TAVRO_GZIP} ${PROJECT_SOURCE_DIR}/packaging/tavro-compare.1
      ${man_out}/tavro-compare.1.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/tavro-compare.1 VERBATIM)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${TAVRO_SHARE_OUT}/changelog @ONLY)
  add_custom_command(OUTPUT ${TAVRO_SHARE_OUT}/changelog.gz
    COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${TAVRO_GZIP} ${TAVRO_SHARE_OUT}/changelog
      ${TAVRO_SHARE_OUT}/changelog.gz
    DEPENDS ${TAVRO_SHARE_OUT}/changelog VERBATIM)
  list(APPEND TAVRO_DOC_FILES ${man_out}/tavro-compare.1.gz ${TAVRO_SHARE_OUT}/changelog.gz)
  if(TAVRO_BUILD_UI)
    install(FILES ${man_out}/tavro-compare.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  install(FILES ${TAVRO_SHARE_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavro)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavro)
if(TAVRO_BUILD_UI)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/local.tavro.Compare.metainfo.xml
    ${TAVRO_SHARE_OUT}/local.tavro.Compare.metainfo.xml @ONLY)
  install(FILES ${TAVRO_SHARE_OUT}/local.tavro.Compare.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
# Part of every full build, none of start.sh's two targets.
add_custom_target(tavro_install_files ALL DEPENDS ${TAVRO_DOC_FILES})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the TAVRO Compare authors")
set(CPACK_PACKAGE_CONTACT "${TAVRO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stress tester for programming-contest solutions")
# The synopsis line is CPACK_PACKAGE_DESCRIPTION_SUMMARY's; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "TAVRO Compare runs a data generator, a standard (reference) solution and a
contestant's solution round by round, holds the contestant's solution to a
time limit and compares the two outputs, to find the one input on which a
fast solution goes wrong. It comes as a window (tavro-compare) and as a
command-line tool (tavro) over the same engine.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What tavro builds and runs source files with.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "g++, python3, default-jdk-headless")
# The Tahoma the window is drawn in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE TAVRO_DEB_ARCH
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT TAVRO_DEB_ARCH)
  set(TAVRO_DEB_ARCH amd64)
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TAVRO_DEB_ARCH})
set(CPACK_DEBIAN_FILE_NAME tavro_${PROJECT_VERSION}_${TAVRO_DEB_ARCH}.deb)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
