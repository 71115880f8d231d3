# GTest::gtest_main, GTest::gmock: GoogleTest built from Debian's sources in
# /usr/src/googletest (package googletest) with the build's own toolchain, for
# builds whose target cannot link the host's prebuilt GoogleTest (Windows,
# the portable Linux build with its older C++ runtime). Tests only.
if(CDSTART_TESTS)
  set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest)")
  if(NOT EXISTS ${GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${GTEST_SOURCE_DIR}: run tools/install_deps.sh test")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
  foreach(name gtest gtest_main gmock gmock_main)
    # Its headers warn no more here than from /usr/include on Linux.
    get_target_property(gtest_includes ${name} INTERFACE_INCLUDE_DIRECTORIES)
    set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${gtest_includes}")
    # GoogleTest's own build names them so; the aliases keep tests/ as on Linux.
    if(NOT TARGET GTest::${name})
      add_library(GTest::${name} ALIAS ${name})
    endif()
  endforeach()
endif()
