# Runs the loop generator and fails unless it writes exactly the file that the plug-in embeds.
# To change the loop, change the generator and copy its output over resources/onboardingLoop.mid.

execute_process(COMMAND "${GENERATOR}" "${OUTPUT}" RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "the loop generator failed (${result})")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}" "${EXPECTED}" RESULT_VARIABLE differs)

if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${EXPECTED} is not what the generator writes; regenerate it")
endif()
