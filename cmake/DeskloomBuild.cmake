# Compiler flags and the helpers every library and test folder uses.

find_program(DESKLOOM_CCACHE ccache)
if(DESKLOOM_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${DESKLOOM_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${DESKLOOM_CCACHE})
endif()

add_compile_options(-Wall -Wextra -Wformat=2 -Werror=format-security)
if(DESKLOOM_WERROR)
    add_compile_options(-Werror)
endif()
add_compile_definitions(_GLIBCXX_ASSERTIONS QT_FORCE_ASSERTS DESKLOOM_VERSION="${PROJECT_VERSION}")

# deskloom_library(<name> SOURCES ... LIBS ...)
# One static library per subsystem; include paths are relative to the source root
# ("app/util/AppLog.h"), so a file's include says where it lives.
function(deskloom_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PCH" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
endfunction()
