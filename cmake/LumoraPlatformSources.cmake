# lumora_platform_sources(<var> [POSIX <prefix>...])
#
# Sets <var> to the *.cpp files of the folder being processed that this
# platform builds: one interface, one source file per platform, chosen here
# so that the sources need no #ifdef forest. Files named win32_*.cpp are the
# Windows forms; files whose name starts with one of the POSIX prefixes
# (default: posix) followed by "_" are their POSIX forms; every other source
# is shared.
function(lumora_platform_sources out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "POSIX")
  if(NOT arg_POSIX)
    set(arg_POSIX posix)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(WIN32)
    list(JOIN arg_POSIX "|" prefixes)
    list(FILTER sources EXCLUDE REGEX "/(${prefixes})_[^/]*\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "/win32_[^/]*\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
