# Fails unless the built user guide is a PDF that poppler opens, with at least one page, whose
# text holds every phrase of MUST_HOLD ('|'-separated). The text's white space is folded first,
# so a phrase may run across a line break.

if(NOT EXISTS "${PDF}" OR IS_DIRECTORY "${PDF}")
    message(FATAL_ERROR "the build made no user guide at ${PDF}")
endif()

execute_process(COMMAND "${PDFINFO}" "${PDF}"
    OUTPUT_VARIABLE info ERROR_VARIABLE infoErrors RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "pdfinfo cannot read ${PDF} (${result}):\n${infoErrors}")
endif()

if(NOT info MATCHES "\nPages: +([0-9]+)" OR CMAKE_MATCH_1 LESS 1)
    message(FATAL_ERROR "pdfinfo finds no pages in ${PDF}:\n${info}")
endif()

execute_process(COMMAND "${PDFTOTEXT}" -enc UTF-8 "${PDF}" -
    OUTPUT_VARIABLE text ERROR_VARIABLE textErrors RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "pdftotext cannot read ${PDF} (${result}):\n${textErrors}")
endif()

# pdftotext ends every page with a form feed, which CMake's strings cannot write as an escape.
string(ASCII 12 formFeed)
string(REPLACE "${formFeed}" " " text "${text}")
string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
string(REPLACE "|" ";" phrases "${MUST_HOLD}")
set(missing "")

foreach(phrase IN LISTS phrases)
    string(FIND "${text}" "${phrase}" at)

    if(at EQUAL -1)
        list(APPEND missing "\"${phrase}\"")
    endif()
endforeach()

if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "the user guide's text lacks ${missing}")
endif()
