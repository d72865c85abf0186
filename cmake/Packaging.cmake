# What `cmake --install` puts under a prefix, and the Debian package that
# CPack makes of it (scripts/package.sh).
include(GNUInstallDirs)

set(lumora_programs)
foreach(prog IN ITEMS lumora-cli lumora-sim lumora)
  if(TARGET ${prog})
    list(APPEND lumora_programs ${prog})
  endif()
endforeach()
install(TARGETS ${lumora_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/data/lumora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/lumora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/data/lumora-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME lumora-cli)

# Manual pages: lumora-cli's and lumora-sim's are written from the programs'
# own help at build time, so they always list the options the programs have.
# The window takes no options; its page is written by hand. Pages are
# installed compressed, as Debian's policy asks.
find_program(LUMORA_HELP2MAN help2man)
find_program(LUMORA_GZIP gzip)
set(lumora_man_dir ${CMAKE_BINARY_DIR}/man)
set(lumora_man_pages)
if(LUMORA_HELP2MAN AND LUMORA_GZIP AND NOT CMAKE_CROSSCOMPILING AND TARGET lumora-cli AND TARGET lumora-sim)
  foreach(prog IN ITEMS lumora-cli lumora-sim)
    if(prog STREQUAL "lumora-cli")
      set(summary "test and set up serial VFD customer displays")
    else()
      set(summary "simulated serial VFD customer display on a pseudo-terminal")
    endif()
    add_custom_command(
      OUTPUT ${lumora_man_dir}/${prog}.1.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${lumora_man_dir}
      COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/make-manpage.sh $<TARGET_FILE:${prog}> ${prog}
              ${PROJECT_VERSION} "${summary}" ${CMAKE_SOURCE_DIR}/data/man/${prog}.sections
              ${lumora_man_dir}/${prog}.1
      COMMAND ${LUMORA_GZIP} -9nf ${lumora_man_dir}/${prog}.1
      DEPENDS ${prog} ${CMAKE_SOURCE_DIR}/scripts/make-manpage.sh ${CMAKE_SOURCE_DIR}/data/man/${prog}.sections
      COMMENT "Manual page of ${prog} from its help"
      VERBATIM)
    list(APPEND lumora_man_pages ${lumora_man_dir}/${prog}.1.gz)
  endforeach()
  configure_file(${CMAKE_SOURCE_DIR}/data/man/lumora.1 ${lumora_man_dir}/lumora.1 @ONLY)
  add_custom_command(
    OUTPUT ${lumora_man_dir}/lumora.1.gz
    COMMAND ${LUMORA_GZIP} -9nkf ${lumora_man_dir}/lumora.1
    DEPENDS ${CMAKE_SOURCE_DIR}/data/man/lumora.1
    VERBATIM)
  list(APPEND lumora_man_pages ${lumora_man_dir}/lumora.1.gz)
  add_custom_target(man-pages ALL DEPENDS ${lumora_man_pages})
  install(FILES ${lumora_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man or gzip not found (or cross-compiling): no manual pages")
endif()

# Debian's copyright and changelog files.
set(lumora_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/lumora)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright DESTINATION ${lumora_doc_dir})
# The members of a rollout profile, which the man page points to.
install(FILES ${CMAKE_SOURCE_DIR}/docs/profile.md DESTINATION ${lumora_doc_dir})
if(LUMORA_GZIP)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND ${LUMORA_GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog)
  add_custom_target(debian-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${lumora_doc_dir})
endif()

# Linux: the udev rule that readies USB-serial adapters when they are
# plugged in (in udev's own folder, where lintian expects a package's rules),
# and the window's AppStream metainfo, whose releases come from the Debian
# changelog at build time; with their documentation.
set(LUMORA_HOMEPAGE "https://lumora.example.org/")
set(LUMORA_SCREENSHOTS_URL "https://lumora.example.org/screenshots" CACHE STRING
    "Where the pictures of docs/screenshots are published, for the metainfo")
if(NOT WIN32)
  install(FILES ${CMAKE_SOURCE_DIR}/data/udev/70-lumora.rules DESTINATION lib/udev/rules.d)
  set(lumora_metainfo ${CMAKE_BINARY_DIR}/metainfo/io.github.lumora.Lumora.metainfo.xml)
  set(lumora_metainfo_in ${CMAKE_SOURCE_DIR}/data/metainfo/io.github.lumora.Lumora.metainfo.xml.in)
  add_custom_command(
    OUTPUT ${lumora_metainfo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/metainfo
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/make-metainfo.sh ${lumora_metainfo_in}
            ${CMAKE_SOURCE_DIR}/data/changelog ${LUMORA_HOMEPAGE} ${LUMORA_SCREENSHOTS_URL}
            ${lumora_metainfo}
    DEPENDS ${lumora_metainfo_in} ${CMAKE_SOURCE_DIR}/data/changelog
            ${CMAKE_SOURCE_DIR}/scripts/make-metainfo.sh
    COMMENT "AppStream metainfo with the releases of the changelog"
    VERBATIM)
  add_custom_target(metainfo ALL DEPENDS ${lumora_metainfo})
  install(FILES ${lumora_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/linux-setup.md DESTINATION ${lumora_doc_dir})
  # The events of lumora-cli --json, as the man page names them.
  install(FILES ${CMAKE_SOURCE_DIR}/docs/json-events.md ${CMAKE_SOURCE_DIR}/docs/json-events.schema.json
          DESTINATION ${lumora_doc_dir})
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
      ${CMAKE_SOURCE_DIR}/packaging/debian/postinst ${CMAKE_SOURCE_DIR}/packaging/debian/postrm)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lumora developers")
set(CPACK_PACKAGE_CONTACT "Lumora developers <developers@lumora.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set up serial VFD customer displays")
# CPack indents the lines and turns the empty line into the paragraph mark.
set(CPACK_PACKAGE_DESCRIPTION
  "Lumora is a tool for service technicians and integrators who set up
serial-attached VFD customer displays (two lines of twenty characters on
a pole beside a point-of-sale terminal). It tests the display, configures
it, saves and loads settings files, and writes font sets and firmware into
the display's flash.

The package holds the window (lumora), the command line for scripts
(lumora-cli) and a simulated display on a pseudo-terminal (lumora-sim).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LUMORA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_SOURCE_DIR}/dist)
include(CPack)
