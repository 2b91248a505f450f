# Helpers shared by every folder's CMakeLists.

# hexmarch_library(<name> [SUBFOLDERS ...] [PUBLIC_LINK ...] [PRIVATE_LINK ...])
# A static library made of every .cpp in the calling folder and the listed subfolders (the others
# are libraries of their own). Headers are included by their path from the repository root:
# #include "utility/Var.h".
function(hexmarch_library name)
    cmake_parse_arguments(ARG "" "" "PUBLIC_LINK;PRIVATE_LINK;SUBFOLDERS" ${ARGN})
    set(folders . ${ARG_SUBFOLDERS})
    set(sources)
    foreach(folder IN LISTS folders)
        file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND sources ${folder_sources})
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINK} PRIVATE ${ARG_PRIVATE_LINK})
endfunction()

# hexmarch_test(<name> [SUBFOLDERS ...] LINK ... [ONE_PROCESS_PER_TEST <suite> ...] [COST <n>])
# One GoogleTest program made of every .cpp in the calling folder and the listed subfolders,
# registered with CTest once it is built: a test for each of its suites, and one for each test of
# the suites named in ONE_PROCESS_PER_TEST (see cmake/TestSuites.cmake). COST puts the program's
# tests ahead of those without one while CTest knows no test's time yet (a fresh clone).
function(hexmarch_test name)
    cmake_parse_arguments(ARG "" "COST" "LINK;SUBFOLDERS;ONE_PROCESS_PER_TEST" ${ARGN})
    set(folders . ${ARG_SUBFOLDERS})
    set(sources)
    foreach(folder IN LISTS folders)
        file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND sources ${folder_sources})
    endforeach()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LINK} hexmarch_test_support GTest::gtest_main GTest::gmock)

    set(settings ${CMAKE_CURRENT_BINARY_DIR}/${name}_suite_settings.cmake)
    set(registered ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    set(register_script ${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake)
    string(CONCAT settings_text
        "set(WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
        "set(ENVIRONMENT [==[${HEXMARCH_TEST_ENVIRONMENT}]==])\n"
        "set(ONE_PROCESS_PER_TEST [==[${ARG_ONE_PROCESS_PER_TEST}]==])\n"
        "set(COST [==[${ARG_COST}]==])\n")
    # Written only when it changes, so that a configure alone does not register the tests again.
    file(CONFIGURE OUTPUT ${settings} CONTENT "${settings_text}" @ONLY)
    # CTest registers the program's tests as it reads them, again whenever the program, its settings
    # or the registering script changed; until the program is built, a stand-in fails, naming it.
    string(CONCAT include_text
        "set(program [==[$<TARGET_FILE:${name}>]==])\n"
        "set(settings [==[${settings}]==])\n"
        "set(script [==[${register_script}]==])\n"
        "set(registered [==[${registered}]==])\n"
        "set(listing [==[${CMAKE_CURRENT_BINARY_DIR}/${name}.gtest-list]==])\n"
        "if(NOT EXISTS \"\${program}\")\n"
        "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
        "  return()\n"
        "endif()\n"
        "if(NOT EXISTS \"\${registered}\" OR \"\${program}\" IS_NEWER_THAN \"\${registered}\"\n"
        "   OR \"\${settings}\" IS_NEWER_THAN \"\${registered}\" OR \"\${script}\" IS_NEWER_THAN \"\${registered}\")\n"
        "  execute_process(COMMAND [==[${CMAKE_COMMAND}]==] \"-DPROGRAM=\${program}\" \"-DSETTINGS=\${settings}\"\n"
        "    \"-DOUTPUT=\${registered}\" \"-DLISTING=\${listing}\" -P \"\${script}\")\n"
        "endif()\n"
        "include(\"\${registered}\")\n")
    file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake CONTENT "${include_text}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
endfunction()
