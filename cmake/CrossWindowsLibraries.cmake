# Libraries for the Windows build made on a Linux machine. Debian has no mingw
# packages of them, but nlohmann-json and CLI11 are header-only and GoogleTest
# ships as sources (package googletest), so the build machine's copies serve.
# Their headers are reached through links in the build tree: adding the
# build machine's /usr/include itself would put glibc's C headers before mingw's.
set(_lumora_cross_headers ${CMAKE_BINARY_DIR}/cross-headers)
file(MAKE_DIRECTORY ${_lumora_cross_headers})
foreach(entry "nlohmann|nlohmann-json3-dev" "CLI|libcli11-dev")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 dir)
  list(GET parts 1 package)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} not found: install the Debian package ${package}")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${_lumora_cross_headers}/${dir} SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json CLI11::CLI11 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${_lumora_cross_headers})

if(LUMORA_BUILD_TESTS)
  set(LUMORA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  if(NOT EXISTS ${LUMORA_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "${LUMORA_GOOGLETEST_SOURCE} not found: install the Debian package googletest")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Its CMake file names the targets GTest::gtest and GTest::gtest_main.
  add_subdirectory(${LUMORA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
