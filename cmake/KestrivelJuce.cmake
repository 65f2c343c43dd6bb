# JUCE, compiled once for the whole build: kestrivel_juce holds the JUCE modules that every folder
# library, the plug-in's shared code, the tests and the tools link. Only what JUCE builds from the
# plug-in's own description (the format wrappers and their utilities) is compiled with the plug-in.
#
# Without the plug-in (KESTRIVEL_BUILD_PLUGIN off) only the modules below the features are compiled,
# as only the settings and the update check are built then.

find_package(JUCE CONFIG REQUIRED)
find_package(CURL REQUIRED)

set(kestrivelJuceModules juce_core juce_events juce_data_structures)

if(KESTRIVEL_BUILD_PLUGIN)
    # Debian's JUCE uses the system codecs for FLAC and Ogg Vorbis but does not link them itself.
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(KESTRIVEL_CODECS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)

    list(APPEND kestrivelJuceModules
        juce_audio_basics
        juce_audio_devices
        juce_audio_formats
        juce_audio_processors
        juce_audio_utils
        juce_graphics
        juce_gui_basics
        juce_gui_extra)
endif()

add_library(kestrivel_juce STATIC)

# Linked privately, the module targets add their sources to this library alone; consumers get
# their headers and settings through the interface below and link this library's code.
foreach(module IN LISTS kestrivelJuceModules)
    target_link_libraries(kestrivel_juce PRIVATE juce::${module})
    target_include_directories(kestrivel_juce SYSTEM INTERFACE
        $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(kestrivel_juce INTERFACE
        $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()

target_compile_definitions(kestrivel_juce PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0)

# The few module sources that name the program (the accessibility tree, the JACK client) name it
# as the plug-in does.
target_compile_definitions(kestrivel_juce PRIVATE JucePlugin_Name="${KESTRIVEL_PRODUCT_NAME}")

target_link_libraries(kestrivel_juce PUBLIC CURL::libcurl juce::juce_recommended_config_flags)

if(KESTRIVEL_BUILD_PLUGIN)
    target_link_libraries(kestrivel_juce PUBLIC PkgConfig::KESTRIVEL_CODECS)

    # Debian's juce_graphics reads PNG and JPEG with the system libraries, which JUCE links only
    # into the targets it makes itself.
    if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
        target_link_libraries(kestrivel_juce PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()
endif()

# Our warning flags judge only our own code; JUCE's sources are built without warnings. Hidden
# like the plug-in's own code, so the plug-in exports nothing of JUCE to its host.
target_compile_options(kestrivel_juce PRIVATE -w)
set_target_properties(kestrivel_juce PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN TRUE)
