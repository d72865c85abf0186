# Compiler settings shared by every target of the project.
add_library(lumora_options INTERFACE)
target_compile_options(lumora_options INTERFACE -Wall -Wextra -Wpedantic)
if(LUMORA_WERROR)
  target_compile_options(lumora_options INTERFACE -Werror)
endif()
# GCC 12's libstdc++ reports a string built as literal + std::string at -O3 as
# an overlapping copy (-Wrestrict), which it is not: a false report of that
# release, which broke the Windows build (-O3) on lines that are correct.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(lumora_options INTERFACE -Wno-restrict)
endif()
if(LUMORA_SANITIZE AND LUMORA_TSAN)
  message(FATAL_ERROR "LUMORA_SANITIZE and LUMORA_TSAN exclude each other: use one build tree for each")
endif()
if(LUMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # GCC's maybe-uninitialized analysis gives false reports inside libstdc++
  # (std::regex, std::function) once the sanitizers instrument the code; the
  # normal build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(lumora_options INTERFACE -Wno-maybe-uninitialized)
  endif()
endif()
if(LUMORA_FUZZ)
  if(NOT LUMORA_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LUMORA_FUZZ builds the fuzz targets in the sanitizer tree: "
                        "configure with LUMORA_SANITIZE=ON and CXX=clang++ (the asan preset does)")
  endif()
  # Every library and test gets the fuzzer's coverage, so that the fuzz targets
  # share the tree's objects with the tests; only the fuzz targets link
  # libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(LUMORA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
target_include_directories(lumora_options INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)

# lld links the many test programs in a fraction of GNU ld's time (mostly their
# debug information). The Windows build keeps mingw-w64's own linker.
option(LUMORA_LLD "Link with lld when the compiler accepts -fuse-ld=lld" ON)
if(LUMORA_LLD AND NOT WIN32)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld LUMORA_HAVE_LLD)
  if(LUMORA_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
