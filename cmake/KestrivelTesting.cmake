# How every test folder registers its tests, and every benchmark its smoke run.

find_package(GTest REQUIRED)
include(GoogleTest)

# One GoogleTest program per test folder:
#
#   kestrivel_add_test(<target> LABEL <area> [NEEDS_DISPLAY] [SOURCES <files>...]
#                      [LIBRARIES <targets>...] [ENVIRONMENT <NAME=value>...]
#                      [PROPERTIES <name> <value>...])
#
# SOURCES default to every .cpp file of the folder. Its tests are listed when CTest runs and carry
# the area's label, so "ctest -L <area>" runs one area. Each program runs with XDG_DATA_HOME at a
# data home of its own, whose settings.xml keeps the update check off the network, and with
# XDG_DATA_DIRS at an empty folder: no test reads or writes the user's data folders or installed
# content, even one that chooses no folders of its own. ENVIRONMENT adds to or overrides these.
# NEEDS_DISPLAY runs the program (and the listing of its tests) on a virtual X server of its own,
# so tests of real windows and mouse gestures never need a display on the machine itself; every
# other program runs with no display at all. PROPERTIES are further CTest properties of every test
# of the program (say, a fixture that another program's tests need first).
function(kestrivel_add_test target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NEEDS_DISPLAY" "LABEL" "SOURCES;LIBRARIES;ENVIRONMENT;PROPERTIES")

    if(NOT arg_LABEL OR arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kestrivel_add_test(${target}): needs a LABEL, and knows no ${arg_UNPARSED_ARGUMENTS}")
    endif()

    if(NOT arg_SOURCES)
        file(GLOB arg_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    endif()

    add_executable(${target} ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE
        ${arg_LIBRARIES}
        kestrivel_test_support
        GTest::gmock
        GTest::gtest_main
        kestrivel_warnings)

    set(dataHome "${CMAKE_CURRENT_BINARY_DIR}/${target}-data-home")
    set(dataDirs "${CMAKE_CURRENT_BINARY_DIR}/${target}-data-dirs")
    kestrivel_make_isolated_data_home("${dataHome}")
    file(MAKE_DIRECTORY "${dataDirs}")
    set(environment "XDG_DATA_HOME=${dataHome}" "XDG_DATA_DIRS=${dataDirs}")

    # A program that needs no display is pointed at one that no server takes: without DISPLAY the
    # framework tries :0, which may be the virtual server of a program running beside it, and when
    # that server goes away every program connected to it is ended too.
    if(NOT arg_NEEDS_DISPLAY)
        list(APPEND environment "DISPLAY=:65000")
    endif()

    list(APPEND environment ${arg_ENVIRONMENT})

    # The program starts under env with these settings: a test's ENVIRONMENT property cannot carry
    # them, since the test discovery splits a list-valued property into separate arguments and
    # all but the first setting would be lost.
    find_program(KESTRIVEL_ENV env REQUIRED)
    set(launcher "${KESTRIVEL_ENV}" ${environment})

    if(arg_NEEDS_DISPLAY)
        find_program(KESTRIVEL_XVFB Xvfb REQUIRED)
        list(PREPEND launcher "${PROJECT_SOURCE_DIR}/tests/support/run-with-display.sh")
    endif()

    # The launcher starts the listing of the tests too.
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")

    gtest_discover_tests(${target}
        NO_PRETTY_VALUES
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            LABELS ${arg_LABEL}
            ${arg_PROPERTIES})
endfunction()

# A Google Benchmark program, and a CTest entry that only proves it runs: timings are read by
# people, never asserted.
#
#   kestrivel_add_benchmark(<target> SOURCES <files>... LIBRARIES <targets>...)
function(kestrivel_add_benchmark target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")

    add_executable(${target} ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE
        ${arg_LIBRARIES}
        benchmark::benchmark
        benchmark::benchmark_main
        kestrivel_warnings)

    add_test(NAME ${target}_smoke COMMAND ${target} --benchmark_min_time=0.001)
    set_tests_properties(${target}_smoke PROPERTIES LABELS bench)
endfunction()
