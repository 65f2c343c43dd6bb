# Runs one libFuzzer target for a fixed number of inputs from a fixed seed. Its seeds are copied
# into a fresh work folder, which libFuzzer then grows with what it finds, so the source tree is
# only ever read. Any finding (a crash, a sanitizer report, a hang, too much memory) fails the run
# and leaves its input in FINDINGS_FOLDER.
#
#   cmake -DFUZZER=<program> -DRUNS=<count> -DSEED=<seed> [-DDICTIONARY=<file>]
#         -DSEED_FOLDERS=<folder>|... [-DSEED_FILES=<file>|...]
#         -DWORK_FOLDER=<folder> -DFINDINGS_FOLDER=<folder> -P RunFuzzer.cmake

foreach(variable FUZZER RUNS SEED SEED_FOLDERS WORK_FOLDER FINDINGS_FOLDER)
    if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
        message(FATAL_ERROR "RunFuzzer.cmake needs ${variable}")
    endif()
endforeach()

set(corpus "${WORK_FOLDER}/corpus")
file(REMOVE_RECURSE "${WORK_FOLDER}")
file(MAKE_DIRECTORY "${corpus}" "${FINDINGS_FOLDER}")

string(REPLACE "|" ";" seedFolders "${SEED_FOLDERS}")

foreach(folder IN LISTS seedFolders)
    file(GLOB seeds "${folder}/*")
    file(COPY ${seeds} DESTINATION "${corpus}")
endforeach()

if(SEED_FILES)
    string(REPLACE "|" ";" seedFiles "${SEED_FILES}")
    file(COPY ${seedFiles} DESTINATION "${corpus}")
endif()

# A hang is an input that takes longer than the timeout; memory beyond the limit is a finding
# too. Both are far beyond what any input of these targets needs.
set(options
    -runs=${RUNS}
    -seed=${SEED}
    -timeout=25
    -rss_limit_mb=2560
    -print_final_stats=1
    "-artifact_prefix=${FINDINGS_FOLDER}/")

if(DICTIONARY)
    list(APPEND options "-dict=${DICTIONARY}")
endif()

execute_process(COMMAND "${FUZZER}" ${options} "${corpus}" RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} found a fault (exit status ${result}); its input is kept in ${FINDINGS_FOLDER}")
endif()
