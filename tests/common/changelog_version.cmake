# The newest entry of the Debian changelog (data/changelog) must name the
# project's version, which the package and the programs carry: a release that
# raised the one without the other would ship a package contradicting itself.
#   cmake -DVERSION=X.Y.Z -DCHANGELOG=FILE -P changelog_version.cmake
file(STRINGS "${CHANGELOG}" first LIMIT_COUNT 1)
if(NOT first MATCHES "^lumora \\(([^)]+)\\)")
  message(FATAL_ERROR "${CHANGELOG}: the first line names no version: ${first}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG}: the newest entry is ${CMAKE_MATCH_1}, the project "
                      "${VERSION}; add an entry for ${VERSION} at the top")
endif()
