# Installs the build's factory content alone into a staging folder (DESTDIR, with the prefix
# /usr/local) and fails unless the user guide lands in the common data folder, beside "Kits" and
# "Factory Presets", as the very file the build typeset. COMMON_DATA_DIR is the install
# destination of the content: absolute, or relative to the prefix.

set(prefix "/usr/local")
file(REMOVE_RECURSE "${STAGING_DIR}")

execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${STAGING_DIR}"
        "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component content --prefix "${prefix}"
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${log}")
endif()

if(IS_ABSOLUTE "${COMMON_DATA_DIR}")
    set(commonDataFolder "${STAGING_DIR}${COMMON_DATA_DIR}")
else()
    set(commonDataFolder "${STAGING_DIR}${prefix}/${COMMON_DATA_DIR}")
endif()

set(productFolder "${commonDataFolder}/Varnholmics/Kestrivel")

foreach(folder "Kits" "Factory Presets")
    if(NOT IS_DIRECTORY "${productFolder}/${folder}")
        message(FATAL_ERROR "the install put no \"${folder}\" into ${productFolder}:\n${log}")
    endif()
endforeach()

set(guide "${productFolder}/kestrivel_userGuide.pdf")

if(NOT EXISTS "${guide}" OR IS_DIRECTORY "${guide}")
    message(FATAL_ERROR "the install put no user guide beside the kits, at ${guide}:\n${log}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${guide}" "${BUILT_GUIDE}" RESULT_VARIABLE differs)

if(NOT differs EQUAL 0)
    message(FATAL_ERROR "the installed user guide ${guide} is not the one the build typeset")
endif()

file(REMOVE_RECURSE "${STAGING_DIR}")
