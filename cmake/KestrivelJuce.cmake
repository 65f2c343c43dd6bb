# JUCE's core, events, graphics and GUI modules compiled once into a library of their own, for the
# programs and tests that need JUCE's drawing but not the plug-in: the artwork generator, and the
# editor's widget tests in the sanitizer builds, which leave the plug-in out.

if(NOT TARGET juce::juce_gui_basics)
    find_package(JUCE CONFIG REQUIRED)
endif()

if(NOT TARGET kestrivel_juce)
    add_library(kestrivel_juce_modules STATIC)
    # Debian's JUCE decodes PNG and JPEG with the system libraries, which its app targets link.
    target_link_libraries(kestrivel_juce_modules
        PRIVATE juce::juce_gui_basics juce::juce_recommended_config_flags
        PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_compile_definitions(kestrivel_juce_modules PUBLIC JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0)
    file(GLOB kestrivelJuceModuleSources "${JUCE_MODULES_DIR}/*/juce_*.cpp")
    set_source_files_properties(${kestrivelJuceModuleSources} PROPERTIES COMPILE_OPTIONS "-w")

    add_library(kestrivel_juce INTERFACE)
    target_include_directories(kestrivel_juce SYSTEM INTERFACE "${JUCE_MODULES_DIR}")
    target_compile_definitions(kestrivel_juce INTERFACE $<TARGET_PROPERTY:kestrivel_juce_modules,COMPILE_DEFINITIONS>)
    target_link_libraries(kestrivel_juce INTERFACE kestrivel_juce_modules)
endif()
