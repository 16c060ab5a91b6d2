# Installing as a desktop program on Linux: beside the two executables, the
# desktop entry, the icons, the AppStream metainfo, the manual pages, the bash
# completion and the package's documents; and the Debian package that CPack
# makes of that installation (scripts/package.sh).
include(GNUInstallDirs)

# One id names the desktop entry, the icon and the metainfo.
set(PLIM_APP_ID example.korvo_audio.QuillaMiniPlim)
set(PLIM_PACKAGE_NAME quilla-mini-plim)
set(PLIM_HOMEPAGE "https://www.korvo-audio.example/")
set(PLIM_PACKAGE_MAINTAINER "Quilla mini Plim maintainers <maintainers@users.noreply.c-seed-4437c2db.example>"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")

set(dist ${PROJECT_SOURCE_DIR}/dist/linux)
set(generated ${PROJECT_BINARY_DIR}/dist)
configure_file(${dist}/app.desktop.in ${generated}/${PLIM_APP_ID}.desktop @ONLY)
configure_file(${dist}/app.metainfo.xml.in ${generated}/${PLIM_APP_ID}.metainfo.xml @ONLY)
# SOURCE_DATE_EPOCH, when set, fixes the date for a reproducible package.
string(TIMESTAMP PLIM_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${dist}/changelog.in ${generated}/changelog @ONLY)
add_custom_command(OUTPUT ${generated}/changelog.gz
    COMMAND ${PLIM_GZIP} -9 -n -k -f ${generated}/changelog
    DEPENDS ${generated}/changelog)
add_custom_target(plim_package_docs ALL DEPENDS ${generated}/changelog.gz)

install(FILES ${generated}/${PLIM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated}/${PLIM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
file(GLOB icons CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/icons/*x*.png)
foreach(icon IN LISTS icons)
    get_filename_component(size ${icon} NAME_WE)
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps
        RENAME ${PLIM_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/scalable.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${PLIM_APP_ID}.svg)
install(FILES ${PLIM_DOCS_DIR}/plim.1.gz ${PLIM_DOCS_DIR}/${PLIM_EDITOR_COMMAND}.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PLIM_DOCS_DIR}/plim.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME plim)
install(FILES ${dist}/copyright ${generated}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PLIM_PACKAGE_NAME})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PLIM_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Korvo Audio")
set(CPACK_PACKAGE_CONTACT "${PLIM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the Quilla 3 mini and Quilla 4 mini MIDI controllers")
set(CPACK_PACKAGE_DESCRIPTION
    "Quilla mini Plim sets what the seven controls of a Quilla 3 mini or Quilla 4
mini USB MIDI keyboard controller send (joystick directions, buttons, arpeggio
button and keys), sends the mapping to the controller over MIDI, and saves and
loads mappings as files. It has presets for digital audio workstations that
speak Mackie Control or HUI, and a firmware upgrader for the maker's whole
product line.

The package also holds plim, the command-line tool that does the same from a
shell or a script.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PLIM_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PLIM_PACKAGE_MAINTAINER}")
# The dependencies come from the shared libraries the executables link (dpkg-shlibdeps),
# and libsystemd, which the sleep inhibitor loads when an upload starts. Packed relocations
# need the C library's loader from 2.36 on, which dpkg-shlibdeps does not see (it is no
# symbol).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsystemd0")
if(PLIM_LINKER_PACKS_RELOCATIONS)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libc6 (>= 2.36)")
endif()
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
