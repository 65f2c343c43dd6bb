# The pictures and line drawings that tools/artwork draws at build time, and the window font, all
# embedded into the plug-in. JUCE's binary-data step wants its files to exist when the project is
# configured, so each generated file starts as an empty stand-in that the generator then writes
# before anything embeds it.

set(KESTRIVEL_ARTWORK_DIR "${CMAKE_BINARY_DIR}/resources/artwork" CACHE INTERNAL
    "Where the generated artwork and the copied window font are written")
set(KESTRIVEL_DEJAVU_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH
    "Folder of Debian's DejaVu fonts (fonts-dejavu-core): the window font and the artwork's lettering")

set(kestrivelArtworkNames
    background_B_MIDI.png
    background_D_MIDI.png
    linework_black_MIDI.svg
    linework_white_MIDI.svg
    rotary_bottom_D.png
    rotary_left_D.png
    rotary_top_D.png
    rotary_right_D.png
    fader_D.png
    spread_D.png
    led_light.png
    led_light_small.png
    logo.svg
    logo_vn.svg
    credit_backdrop.png)

set(KESTRIVEL_GENERATED_ARTWORK "")
file(MAKE_DIRECTORY "${KESTRIVEL_ARTWORK_DIR}")

foreach(name IN LISTS kestrivelArtworkNames)
    set(file "${KESTRIVEL_ARTWORK_DIR}/${name}")
    if(NOT EXISTS "${file}")
        file(TOUCH "${file}")
    endif()
    list(APPEND KESTRIVEL_GENERATED_ARTWORK "${file}")
endforeach()

foreach(face DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(NOT EXISTS "${KESTRIVEL_DEJAVU_DIR}/${face}")
        message(FATAL_ERROR "${KESTRIVEL_DEJAVU_DIR}/${face} is missing: install Debian's fonts-dejavu-core")
    endif()
endforeach()

# The window font is DejaVu Sans itself, under the name the windows load it by; its licence is
# resources/fonts/LICENSE-DejaVu.txt.
configure_file("${KESTRIVEL_DEJAVU_DIR}/DejaVuSans.ttf" "${KESTRIVEL_ARTWORK_DIR}/mmrtext.ttf" COPYONLY)

set(KESTRIVEL_EMBEDDED_ARTWORK ${KESTRIVEL_GENERATED_ARTWORK} "${KESTRIVEL_ARTWORK_DIR}/mmrtext.ttf")
