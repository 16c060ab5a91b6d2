# JUCE from the system (Debian's juce-modules-source), compiled once into one
# static library that the core, the editor, the tests, the tools and the
# benchmarks all link.
set(PLIM_LINUX OFF)
set(PLIM_WINDOWS OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    set(PLIM_WINDOWS ON)
endif()
if(PLIM_WINDOWS AND CMAKE_CROSSCOMPILING AND NOT JUCE_DIR)
    # JUCE's package (module sources and the host's juceaide) lies outside the
    # cross compiler's sysroot.
    file(GLOB PLIM_HOST_JUCE_DIRS /usr/lib/*/cmake/JUCE-* /usr/lib/cmake/JUCE-*)
    if(PLIM_HOST_JUCE_DIRS)
        list(GET PLIM_HOST_JUCE_DIRS 0 PLIM_HOST_JUCE_DIR)
        set(JUCE_DIR ${PLIM_HOST_JUCE_DIR} CACHE PATH "Folder of JUCEConfig.cmake")
    endif()
endif()
find_package(JUCE CONFIG REQUIRED)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(PLIM_LINUX ON)
    find_package(PkgConfig REQUIRED)
    # Debian's JUCE leaves out its bundled zlib, libpng and libjpeg; curl serves URL.
    pkg_check_modules(PLIM_SYSLIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib libcurl)
    pkg_check_modules(PLIM_GUILIBS REQUIRED IMPORTED_TARGET freetype2 fontconfig alsa)
elseif(PLIM_WINDOWS)
    set(PLIM_WINDOWS_IMAGE_LIBS OFF)
    if(NOT EXISTS ${JUCE_MODULES_DIR}/juce_graphics/image_formats/pnglib)
        # Debian's JUCE leaves out its bundled zlib, libpng and libjpeg here too
        # (upstream JUCE compiles its own): zlib comes from the MinGW sysroot,
        # libpng and libjpeg from the folder scripts/windows-toolchain.sh builds
        # them into. Static archives only, so the programs need no DLL beside
        # Windows' own.
        set(PLIM_WINDOWS_IMAGE_LIBS ON)
        set(PLIM_WIN_DEPS "" CACHE PATH
            "Folder with static libpng and libjpeg for Windows (made by scripts/windows-toolchain.sh)")
        find_path(PLIM_ZLIB_INCLUDE_DIR zlib.h REQUIRED)
        find_library(PLIM_ZLIB_LIBRARY NAMES libz.a REQUIRED)
        find_path(PLIM_IMAGE_INCLUDE_DIR NAMES png.h jpeglib.h PATHS ${PLIM_WIN_DEPS}/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
        find_library(PLIM_PNG_LIBRARY NAMES libpng16.a PATHS ${PLIM_WIN_DEPS}/lib
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
        find_library(PLIM_JPEG_LIBRARY NAMES libjpeg.a PATHS ${PLIM_WIN_DEPS}/lib
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    endif()
    if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
        # Programs the build runs (plim-docgen) run under Wine, in a Wine prefix
        # of the build tree's own.
        set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
            ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)
    endif()
endif()

set(PLIM_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_audio_basics juce_audio_devices juce_cryptography)

add_library(plim_juce STATIC)
foreach(mod IN LISTS PLIM_JUCE_MODULES)
    target_link_libraries(plim_juce PRIVATE juce::${mod})
    target_compile_definitions(plim_juce PUBLIC JUCE_MODULE_AVAILABLE_${mod}=1)
endforeach()

target_include_directories(plim_juce SYSTEM PUBLIC ${JUCE_MODULES_DIR})
target_compile_definitions(plim_juce PUBLIC
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    # On Windows and macOS JUCE uses its bundled libraries and the system's own
    # HTTP, MIDI and font services instead.
    $<$<PLATFORM_ID:Linux>:JUCE_USE_CURL=1>
    $<$<PLATFORM_ID:Linux>:JUCE_LOAD_CURL_SYMBOLS_LAZILY=0>
    JUCE_WEB_BROWSER=0
    $<$<PLATFORM_ID:Linux>:JUCE_JACK=0>
    $<$<PLATFORM_ID:Linux>:JUCE_ALSA=1>
    $<$<PLATFORM_ID:Linux>:JUCE_USE_XSHM=1>
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
    $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
if(PLIM_LINUX)
    target_link_libraries(plim_juce PUBLIC
        PkgConfig::PLIM_SYSLIBS PkgConfig::PLIM_GUILIBS Threads::Threads ${CMAKE_DL_LIBS} rt)
elseif(PLIM_WINDOWS_IMAGE_LIBS)
    # JUCE's modules add the Windows system libraries they use themselves.
    target_include_directories(plim_juce SYSTEM PRIVATE ${PLIM_IMAGE_INCLUDE_DIR} ${PLIM_ZLIB_INCLUDE_DIR})
    target_link_libraries(plim_juce PUBLIC
        ${PLIM_PNG_LIBRARY} ${PLIM_JPEG_LIBRARY} ${PLIM_ZLIB_LIBRARY} Threads::Threads)
else()
    target_link_libraries(plim_juce PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
endif()
# JUCE's own sources are not ours to warn about.
if(MSVC)
    target_compile_options(plim_juce PRIVATE /w)
else()
    target_compile_options(plim_juce PRIVATE -w)
endif()
set_target_properties(plim_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
