# Unity builds for the trees that only check (asan, tsan) and the Windows
# programs: each target's C++ sources of the source tree are compiled in
# units of a few files each, so that the heavy headers (CLI11, nlohmann-json,
# GoogleTest) are parsed once a unit instead of once a file. The normal tree
# stays one unit per file, so a missing include still fails there.
#
# CMake's own unity build names each source by its absolute path inside the
# unit, which makes every unit of a clone in another folder a ccache miss;
# these units name it from the source tree's root instead, found through an
# include path (which ccache's base folder rewrites), so that clones anywhere
# share the cache.
option(LUMORA_UNITY "Compile each target's sources in units of several files" OFF)
set(LUMORA_UNITY_BATCH 8 CACHE STRING "Sources in one unit of a unity build")

# The target's own .cpp files of the source tree, relative to its root;
# generated sources, those of other projects (GoogleTest) and those compiled
# with settings of their own stay units of their own.
function(lumora_unity_members target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(members)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${dir}/${source}")
    endif()
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
    file(RELATIVE_PATH in_build_tree "${CMAKE_BINARY_DIR}" "${source}")
    if(relative MATCHES "^\\.\\./" OR NOT in_build_tree MATCHES "^\\.\\./"
       OR NOT EXISTS "${source}")
      continue()
    endif()
    set(own_settings FALSE)
    foreach(property IN ITEMS COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS
                              INCLUDE_DIRECTORIES OBJECT_DEPENDS SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(value "${source}" TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(own_settings TRUE)
      endif()
    endforeach()
    if(NOT own_settings)
      list(APPEND members "${relative}")
    endif()
  endforeach()
  set(${out} "${members}" PARENT_SCOPE)
endfunction()

function(lumora_unity_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
    return()
  endif()
  lumora_unity_members(${target} members)
  if(NOT members)
    return()
  endif()
  get_target_property(binary_dir ${target} BINARY_DIR)
  list(LENGTH members count)
  math(EXPR last "${count} - 1")
  set(units)
  foreach(first RANGE 0 ${last} ${LUMORA_UNITY_BATCH})
    list(SUBLIST members ${first} ${LUMORA_UNITY_BATCH} batch)
    list(TRANSFORM batch PREPEND "#include \"")
    list(TRANSFORM batch APPEND "\"\n")
    string(JOIN "" content ${batch})
    math(EXPR index "${first} / ${LUMORA_UNITY_BATCH}")
    set(unit "${binary_dir}/lumora-unity/${target}_${index}.cpp")
    file(CONFIGURE OUTPUT "${unit}" CONTENT "${content}")
    list(APPEND units "${unit}")
  endforeach()
  list(TRANSFORM members PREPEND "${CMAKE_SOURCE_DIR}/" OUTPUT_VARIABLE absolute)
  set_source_files_properties(${absolute} TARGET_DIRECTORY ${target}
                              PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${units})
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
endfunction()

# Every target of dir and of the folders below it.
function(lumora_unity_targets dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    lumora_unity_target(${target})
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    lumora_unity_targets("${subdir}")
  endforeach()
endfunction()

if(LUMORA_UNITY)
  lumora_unity_targets("${CMAKE_SOURCE_DIR}")
endif()
