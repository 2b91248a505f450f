# Registers a GoogleTest program's tests with CTest:
#   cmake -DPROGRAM=<program> -DSETTINGS=<file> -DOUTPUT=<file> -DLISTING=<file> -P TestSuites.cmake
# run by CTest as it reads the tests, whenever the program, its settings or this script are newer
# than the OUTPUT file (see hexmarch_test).
# Each suite runs in one process of its own, its tests one after another: a sanitized program's
# start, exit and first kernel cost about a third of a second each time, more than most tests take.
# The suites SETTINGS names in ONE_PROCESS_PER_TEST (tests that drive whole programs, a minute or
# more each) keep a process per test, so that they spread over the machine's cores.
# SETTINGS sets WORKING_DIRECTORY, ENVIRONMENT, ONE_PROCESS_PER_TEST and COST (none when empty).
# OUTPUT is the CTest file written; it sets <program name>_TESTS to the names registered. LISTING
# gets every test's full name with its parameter's printout, one a line (see
# tests/CheckTestNames.cmake).
cmake_minimum_required(VERSION 3.25)
include(${SETTINGS})
get_filename_component(program_name ${PROGRAM} NAME)
execute_process(COMMAND ${PROGRAM} --gtest_list_tests
    WORKING_DIRECTORY ${WORKING_DIRECTORY}
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
    TIMEOUT 60)
if(NOT result EQUAL 0)
    # A program that cannot list its tests is one failing test, which shows why.
    set(name ${program_name}_lists_its_tests)
    file(WRITE ${OUTPUT} "add_test([==[${name}]==] [==[${PROGRAM}]==] --gtest_list_tests)\n"
        "set([==[${program_name}_TESTS]==] [==[${name}]==])\n")
    file(WRITE ${LISTING} "")
    return()
endif()

# A suite's line is its name and a dot ("Cases/FightFactors."), a test's line starts with two spaces;
# either may end in a comment giving a parameter. Brackets and semicolons in a parameter's printout
# would bend CMake's lists: they are neutralised before splitting.
string(REPLACE "[" "(" listing "${listing}")
string(REPLACE "]" ")" listing "${listing}")
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(suites "")
set(full_names "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.( +#.*)?$")
        set(suite ${CMAKE_MATCH_1})
        list(APPEND suites ${suite})
        set(tests_of_${suite} "")
    elseif(line MATCHES "^  ([^ ]+)( +#.*)?$" AND NOT suite STREQUAL "")
        list(APPEND tests_of_${suite} ${CMAKE_MATCH_1})
        # The listing keeps a parameter's printout: the name check reads it.
        list(APPEND full_names "${suite}.${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
    endif()
endforeach()

set(script "")
set(names "")
macro(register name filter)
    string(APPEND script "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] "
        "ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
    if(NOT COST STREQUAL "")
        string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES COST ${COST})\n")
    endif()
    list(APPEND names ${name})
endmacro()
foreach(suite IN LISTS suites)
    if(suite IN_LIST ONE_PROCESS_PER_TEST)
        foreach(test IN LISTS tests_of_${suite})
            register(${suite}.${test} ${suite}.${test})
            # A test that skips itself is reported as skipped, not passed.
            string(APPEND script "set_tests_properties([==[${suite}.${test}]==] PROPERTIES "
                "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
        endforeach()
    else()
        register(${suite} ${suite}.*)
    endif()
endforeach()
string(APPEND script "set([==[${program_name}_TESTS]==] [==[${names}]==])\n")
file(WRITE ${OUTPUT} "${script}")
list(JOIN full_names "\n" full_names)
file(WRITE ${LISTING} "${full_names}\n")
