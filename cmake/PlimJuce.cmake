# JUCE from the system (Debian's juce-modules-source), compiled once into one
# static library that the core, the editor, the tests, the tools and the
# benchmarks all link.
find_package(JUCE CONFIG REQUIRED)
set(PLIM_LINUX OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(PLIM_LINUX ON)
    find_package(PkgConfig REQUIRED)
    # Debian's JUCE leaves out its bundled zlib, libpng and libjpeg; curl serves URL.
    pkg_check_modules(PLIM_SYSLIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib libcurl)
    pkg_check_modules(PLIM_GUILIBS REQUIRED IMPORTED_TARGET freetype2 fontconfig alsa)
endif()

set(PLIM_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_audio_basics juce_audio_devices)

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
