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
