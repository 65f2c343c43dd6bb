# Typesets the user guide as an A4 PDF: ms macros with tables and the PDF outline, the version
# given as the string "version". Any warning of groff's fails the build, so that a slip in the
# text is mended rather than shipped; the PDF is written under another name first and moved into
# place only when whole, so a failed run never leaves a file that looks up to date.

set(partial "${OUTPUT}.part")

execute_process(
    COMMAND "${GROFF}" -ww -Tpdf -dpaper=a4 -P-pa4 -ms -mpdf -t "-dversion=${VERSION}" "${SOURCE}"
    OUTPUT_FILE "${partial}"
    ERROR_VARIABLE warnings
    RESULT_VARIABLE result)

if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    file(REMOVE "${partial}")
    message(FATAL_ERROR "groff could not typeset ${SOURCE} cleanly (${result}):\n${warnings}")
endif()

file(RENAME "${partial}" "${OUTPUT}")
