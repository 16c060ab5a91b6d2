# Compiler launcher, warnings and sanitizers shared by every target of ours.
find_program(PLIM_CCACHE ccache)
if(PLIM_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${PLIM_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${PLIM_CCACHE})
endif()

set(PLIM_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined or thread")
if(PLIM_SANITIZE)
    add_compile_options(-fsanitize=${PLIM_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=${PLIM_SANITIZE})
endif()

option(PLIM_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(PLIM_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# The programs keep only the code and data they reach, with their relocations packed: less
# to load, relocate and keep resident at start. (The sanitizer and fuzz trees keep the
# compiler's defaults, which their instrumentation expects.)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT PLIM_SANITIZE AND NOT PLIM_FUZZ)
    add_compile_options(-ffunction-sections -fdata-sections)
    add_link_options(-Wl,--gc-sections)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" PLIM_LINKER_PACKS_RELOCATIONS)
    if(PLIM_LINKER_PACKS_RELOCATIONS)
        add_link_options(-Wl,-z,pack-relative-relocs)
    endif()
endif()

# Warnings for the program's own code.
add_library(plim_warnings INTERFACE)
if(MSVC)
    target_compile_options(plim_warnings INTERFACE /W4 /utf-8)
else()
    target_compile_options(plim_warnings INTERFACE
        -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers)
endif()
