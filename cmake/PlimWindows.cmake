# Windows: each program carries a manifest (the UTF-8 code page, so arguments,
# environment variables and the C library's file names are UTF-8 as on Linux),
# the program's icon, drawn from the same PNGs as the Linux icons, and version
# information from project(VERSION ...).
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

get_directory_property(PLIM_RC_PRODUCT DIRECTORY ${PROJECT_SOURCE_DIR}/src DEFINITION PLIM_PROGRAM_NAME)
get_directory_property(PLIM_RC_BUILD DIRECTORY ${PROJECT_SOURCE_DIR}/src DEFINITION PLIM_BUILD_NUMBER)
set(PLIM_RC_VENDOR "Korvo Audio")
math(EXPR PLIM_RC_MAJOR "${PROJECT_VERSION_MAJOR} + 0")
math(EXPR PLIM_RC_MINOR "${PROJECT_VERSION_MINOR} + 0")
set(PLIM_RC_VERSION_COMMAS "${PLIM_RC_MAJOR},${PLIM_RC_MINOR},0,${PLIM_RC_BUILD}")
set(PLIM_RC_VERSION_DOTS "${PLIM_RC_MAJOR}.${PLIM_RC_MINOR}.0.${PLIM_RC_BUILD}")

set(PLIM_WINDOWS_DIST ${PROJECT_SOURCE_DIR}/dist/windows)
set(PLIM_WINDOWS_GENERATED ${PROJECT_BINARY_DIR}/dist/windows)
set(PLIM_WINDOWS_ICON ${PLIM_WINDOWS_GENERATED}/QuillaMiniPlim.ico)
file(GLOB PLIM_ICON_PNGS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/icons/*x*.png)
add_custom_command(OUTPUT ${PLIM_WINDOWS_ICON}
    COMMAND Python3::Interpreter ${PLIM_WINDOWS_DIST}/make-ico.py ${PLIM_WINDOWS_ICON} ${PLIM_ICON_PNGS}
    DEPENDS ${PLIM_WINDOWS_DIST}/make-ico.py ${PLIM_ICON_PNGS}
    COMMENT "Packing the program's icon for Windows")
add_custom_target(plim_windows_icon DEPENDS ${PLIM_WINDOWS_ICON})

# Gives `target` its manifest, icon and version information.
function(plim_windows_resources target description)
    get_target_property(PLIM_RC_NAME ${target} OUTPUT_NAME)
    if(NOT PLIM_RC_NAME)
        set(PLIM_RC_NAME ${target})
    endif()
    set(PLIM_RC_FILE ${PLIM_RC_NAME}.exe)
    set(PLIM_RC_DESCRIPTION "${description}")
    set(PLIM_RC_MANIFEST ${PLIM_WINDOWS_GENERATED}/${PLIM_RC_NAME}.manifest)
    set(PLIM_RC_ICON ${PLIM_WINDOWS_ICON})
    configure_file(${PLIM_WINDOWS_DIST}/program.manifest.in ${PLIM_RC_MANIFEST} @ONLY)
    configure_file(${PLIM_WINDOWS_DIST}/program.rc.in ${PLIM_WINDOWS_GENERATED}/${PLIM_RC_NAME}.rc @ONLY)
    target_sources(${target} PRIVATE ${PLIM_WINDOWS_GENERATED}/${PLIM_RC_NAME}.rc)
    set_source_files_properties(${PLIM_WINDOWS_GENERATED}/${PLIM_RC_NAME}.rc TARGET_DIRECTORY ${target}
        PROPERTIES OBJECT_DEPENDS "${PLIM_RC_MANIFEST};${PLIM_WINDOWS_ICON}")
    add_dependencies(${target} plim_windows_icon)
endfunction()

plim_windows_resources(QuillaMiniPlim "${PLIM_RC_PRODUCT}")
plim_windows_resources(plim "${PLIM_RC_PRODUCT} command-line tool")
plim_windows_resources(plim-docgen "Writer of plim's manual page and completion")

#==============================================================================
# Installing: both programs side by side in one folder under Program Files (the
# install rules of src/ put them at the top, CMAKE_INSTALL_BINDIR being "."),
# with the notices; CPack makes of that the NSIS installer, which adds a
# Start-menu entry for the editor and an entry with an uninstaller in Windows'
# list of apps, and a portable zip (scripts/package-windows.sh).
install(FILES ${PLIM_WINDOWS_DIST}/copyright.txt DESTINATION .)

set(PLIM_PACKAGE_NAME quilla-mini-plim)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME "${PLIM_RC_PRODUCT}")
set(CPACK_PACKAGE_VENDOR "${PLIM_RC_VENDOR}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the Quilla 3 mini and Quilla 4 mini MIDI controllers")
set(CPACK_PACKAGE_FILE_NAME ${PLIM_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${PLIM_RC_PRODUCT}")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${PLIM_RC_PRODUCT}")
set(CPACK_PACKAGE_EXECUTABLES QuillaMiniPlim "${PLIM_RC_PRODUCT}")
set(CPACK_STRIP_FILES ON)

set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# Also the default Start-menu folder: one name across versions.
set(CPACK_NSIS_PACKAGE_NAME "${PLIM_RC_PRODUCT}")
set(CPACK_NSIS_DISPLAY_NAME "${PLIM_RC_PRODUCT}")
set(CPACK_NSIS_MUI_ICON ${PLIM_WINDOWS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${PLIM_WINDOWS_ICON})
set(CPACK_NSIS_INSTALLED_ICON_NAME QuillaMiniPlim.exe)
set(CPACK_NSIS_URL_INFO_ABOUT "https://www.korvo-audio.example/")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
# The programs' own folder is left off the PATH: CPack's PATH editing can cut a
# long PATH short.
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# A 64-bit installer, as the programs are: it also writes the 64-bit registry.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
include(CPack)
