# The one way a source folder becomes a library: its own folder is its include path, and it sees
# only the folders it names here (each of those brings its own), so an include of a folder it
# does not depend on fails to compile. Which folder may depend on which is checked over the whole
# tree by tests/layers.
#
#   add_library(<target> STATIC <sources>...)
#   kestrivel_folder_library(<target> [DEPENDS <targets>...] [PRIVATE <targets>...])
#
# DEPENDS are the libraries the folder's headers include; PRIVATE those only its sources include.
function(kestrivel_folder_library target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS;PRIVATE")

    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kestrivel_folder_library(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()

    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${arg_DEPENDS} PRIVATE ${arg_PRIVATE} kestrivel_warnings)

    # The plug-in exports only its entry points; everything linked into it is hidden.
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN TRUE)
endfunction()

# Writes a data home for programs that run the plug-in during the build or the tests: they point
# XDG_DATA_HOME at it, so they never touch the user's own data folders, and the empty release-notes
# address of its settings.xml keeps them off the network.
function(kestrivel_make_isolated_data_home folder)
    file(WRITE "${folder}/Varnholmics/Kestrivel/settings.xml"
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SETTINGS releaseNotesUrl=\"\"/>\r\n")
endfunction()
