# vrn_add_export_library(<target> MAP <version-script> SOURCES <src>... [LIBS <lib>...])
#
# A shared library whose only dynamic symbols are those the version script names: hidden
# visibility, the static libraries it links kept out of its export table, and no symbol
# left unresolved. MAP and the sources are relative to the calling folder.
function(vrn_add_export_library target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "MAP" "SOURCES;LIBS")
    if(NOT arg_MAP OR NOT arg_SOURCES)
        message(FATAL_ERROR "vrn_add_export_library(${target}): MAP and SOURCES are required")
    endif()
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "vrn_add_export_library(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    cmake_path(ABSOLUTE_PATH arg_MAP BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE map)

    add_library(${target} SHARED ${arg_SOURCES} ${map})
    if(arg_LIBS)
        target_link_libraries(${target} PRIVATE ${arg_LIBS})
    endif()
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LINK_DEPENDS ${map})
    target_link_options(${target} PRIVATE
        -Wl,--version-script=${map}
        -Wl,--exclude-libs,ALL
        -Wl,--no-undefined)
endfunction()
