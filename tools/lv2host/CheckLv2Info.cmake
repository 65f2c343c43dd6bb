# Runs lv2info on the built bundle and checks what an LV2 host needs to see: two audio outputs and
# no audio input, an atom input that takes MIDI and time:Position, an atom output that gives MIDI,
# and the latency port.
#
# cmake -DLV2INFO=<lv2info> -DLV2_FOLDER=<folder holding the bundle> -DPLUGIN_URI=<uri>
#       -DWORK_FILE=<scratch file> -P CheckLv2Info.cmake

set(ENV{LV2_PATH} "${LV2_FOLDER}")
file(REMOVE "${WORK_FILE}")

execute_process(COMMAND "${LV2INFO}" "${PLUGIN_URI}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE summary
    ERROR_VARIABLE errors)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "lv2info failed (${result}) for <${PLUGIN_URI}> in ${LV2_FOLDER}:\n${errors}")
endif()

message(STATUS "${summary}")

# The summary leaves out what events a port supports; the full description written by -p has it.
execute_process(COMMAND "${LV2INFO}" -p "${WORK_FILE}" "${PLUGIN_URI}"
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)

if(NOT result EQUAL 0 OR NOT EXISTS "${WORK_FILE}")
    message(FATAL_ERROR "lv2info -p failed (${result}):\n${errors}")
endif()

file(READ "${WORK_FILE}" turtle)

# One list item per port. Turtle's own separators and brackets would confuse a CMake list, so
# they go first.
string(REPLACE "lv2:" "http://lv2plug.in/ns/lv2core#" turtle "${turtle}")
string(REPLACE ";" " " turtle "${turtle}")
string(REPLACE "] , [" "<next-port>" turtle "${turtle}")
string(REPLACE "[" " " turtle "${turtle}")
string(REPLACE "]" " " turtle "${turtle}")
string(REPLACE "<next-port>" ";" ports "${turtle}")

set(audioPort "http://lv2plug.in/ns/lv2core#AudioPort")
set(controlPort "http://lv2plug.in/ns/lv2core#ControlPort")
set(atomPort "http://lv2plug.in/ns/ext/atom#AtomPort")
set(inputPort "http://lv2plug.in/ns/lv2core#InputPort")
set(outputPort "http://lv2plug.in/ns/lv2core#OutputPort")
set(midiEvent "http://lv2plug.in/ns/ext/midi#MidiEvent")
set(timePosition "http://lv2plug.in/ns/ext/time#Position")
set(latencyDesignation "http://lv2plug.in/ns/lv2core#designation http://lv2plug.in/ns/lv2core#latency")

set(numAudioOutputs 0)
set(numAudioInputs 0)
set(hasMidiInputWithTime FALSE)
set(hasMidiOutput FALSE)
set(hasLatencyPort FALSE)

function(contains text what result)
    string(FIND "${text}" "${what}" position)
    if(position EQUAL -1)
        set(${result} FALSE PARENT_SCOPE)
    else()
        set(${result} TRUE PARENT_SCOPE)
    endif()
endfunction()

foreach(port IN LISTS ports)
    contains("${port}" "${audioPort}" isAudio)
    contains("${port}" "${controlPort}" isControl)
    contains("${port}" "${atomPort}" isAtom)
    contains("${port}" "${inputPort}" isInput)
    contains("${port}" "${outputPort}" isOutput)
    contains("${port}" "${midiEvent}" takesMidi)
    contains("${port}" "${timePosition}" takesTime)
    contains("${port}" "${latencyDesignation}" isLatency)

    if(isAudio AND isOutput)
        math(EXPR numAudioOutputs "${numAudioOutputs} + 1")
    elseif(isAudio AND isInput)
        math(EXPR numAudioInputs "${numAudioInputs} + 1")
    elseif(isAtom AND isInput AND takesMidi AND takesTime)
        set(hasMidiInputWithTime TRUE)
    elseif(isAtom AND isOutput AND takesMidi)
        set(hasMidiOutput TRUE)
    elseif(isControl AND isOutput AND isLatency)
        set(hasLatencyPort TRUE)
    endif()
endforeach()

set(failures "")

if(NOT numAudioOutputs EQUAL 2)
    string(APPEND failures "expected 2 audio outputs, found ${numAudioOutputs}\n")
endif()

if(NOT numAudioInputs EQUAL 0)
    string(APPEND failures "expected no audio input, found ${numAudioInputs}\n")
endif()

if(NOT hasMidiInputWithTime)
    string(APPEND failures "no atom input that takes MIDI and time:Position\n")
endif()

if(NOT hasMidiOutput)
    string(APPEND failures "no atom output that gives MIDI\n")
endif()

if(NOT hasLatencyPort OR NOT summary MATCHES "Has latency: +yes")
    string(APPEND failures "no latency output port\n")
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
