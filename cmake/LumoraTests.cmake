# lumora_gtest: registers a GoogleTest program with ctest, the one way every
# folder of tests/ does it.
#   lumora_gtest(TARGET [LABELS label] [TIMEOUT seconds] [LAUNCHER command...]
#                [PROPERTIES name value...])
# On Linux each case is a ctest test of its own, so that ctest runs them side
# by side. The program lists its cases when ctest runs (PRE_TEST), so that a
# build does not start every test program and a sanitizer tree lists what it
# built. The names leave out the values of a case (NO_PRETTY_VALUES): GoogleTest
# would print a case struct's bytes, pointers included, so the names would
# differ between two builds of one commit; a table names its cases instead
# (tests/support/case_names.h).
# In the Windows tree the program runs once as the test win.TARGET, since under
# Wine every start costs a process; LAUNCHER runs it through a script (the
# program's path is its last argument) instead of the cross-compiling emulator.
function(lumora_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABELS;TIMEOUT" "LAUNCHER;PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "lumora_gtest(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(properties ${arg_PROPERTIES})
  foreach(name LABELS TIMEOUT)
    if(DEFINED arg_${name})
      list(APPEND properties ${name} ${arg_${name}})
    endif()
  endforeach()

  if(WIN32)
    if(arg_LAUNCHER)
      add_test(NAME win.${target} COMMAND ${arg_LAUNCHER} $<TARGET_FILE:${target}>)
    else()
      add_test(NAME win.${target} COMMAND ${target})
    endif()
    if(properties)
      set_tests_properties(win.${target} PROPERTIES ${properties})
    endif()
    return()
  endif()
  if(arg_LAUNCHER)
    message(FATAL_ERROR "lumora_gtest(${target}): LAUNCHER is for the Windows tree")
  endif()
  # What a run remembers between runs (its journal) goes to the build tree,
  # not to the user's own state folder.
  list(APPEND properties ENVIRONMENT_MODIFICATION
       "XDG_STATE_HOME=set:${CMAKE_BINARY_DIR}/test-state/${target}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                       PROPERTIES ${properties})
endfunction()
