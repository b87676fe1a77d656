# Compiler flags and the helpers every library and test folder uses.

find_program(DESKLOOM_CCACHE ccache)
if(DESKLOOM_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${DESKLOOM_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${DESKLOOM_CCACHE})
endif()

add_compile_options(-Wall -Wextra -Wformat=2 -Werror=format-security)
# Line tables are enough for backtraces and a debugger's stack, and build a quarter faster
# than full debug information.
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
if(DESKLOOM_WERROR)
    add_compile_options(-Werror)
endif()
add_compile_definitions(_GLIBCXX_ASSERTIONS QT_FORCE_ASSERTS DESKLOOM_VERSION="${PROJECT_VERSION}")

# The layers and the libraries each may link: links point down only, so there is no cycle.
# tests/layers/check_layers.py holds the same map for includes.
set(DESKLOOM_LINKS_deskloom_platform "")
set(DESKLOOM_LINKS_deskloom_base deskloom_platform)
set(DESKLOOM_LINKS_deskloom_platform_linux deskloom_platform deskloom_base)
set(DESKLOOM_LINKS_deskloom_platform_fake deskloom_platform deskloom_base)
set(DESKLOOM_LINKS_deskloom_device deskloom_base)
set(DESKLOOM_LINKS_deskloom_ui deskloom_device)
foreach(feature keys voice translate home)
    set(DESKLOOM_LINKS_deskloom_${feature} deskloom_ui)
endforeach()
set(DESKLOOM_LINKS_deskloom_app deskloom_keys deskloom_voice deskloom_translate deskloom_home deskloom_platform_linux)

# deskloom_library(<name> SOURCES ... LIBS ...)
# One static library per layer; include paths are relative to the source root
# ("base/util/AppLog.h"), so a file's include says where it lives.
function(deskloom_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PCH" ${ARGN})
    if(NOT DEFINED DESKLOOM_LINKS_${name})
        message(FATAL_ERROR "${name}: not in the layer table of cmake/DeskloomBuild.cmake")
    endif()
    foreach(lib IN LISTS ARG_LIBS)
        if(lib MATCHES "^deskloom_" AND NOT lib IN_LIST DESKLOOM_LINKS_${name})
            message(FATAL_ERROR "${name} may not link ${lib}: it is not a layer below it")
        endif()
    endforeach()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
endfunction()
