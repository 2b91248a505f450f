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

# hexmarch_test(<name> [SUBFOLDERS ...] LINK ... [ONE_PROCESS_PER_TEST <suite> ...])
# One GoogleTest program made of every .cpp in the calling folder and the listed subfolders,
# registered with CTest once it is built: a test for each of its suites, and one for each test of
# the suites named in ONE_PROCESS_PER_TEST (see cmake/TestSuites.cmake).
function(hexmarch_test name)
    cmake_parse_arguments(ARG "" "" "LINK;SUBFOLDERS;ONE_PROCESS_PER_TEST" ${ARGN})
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
    file(WRITE ${settings}
        "set(WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
        "set(ENVIRONMENT [==[${HEXMARCH_TEST_ENVIRONMENT}]==])\n"
        "set(ONE_PROCESS_PER_TEST [==[${ARG_ONE_PROCESS_PER_TEST}]==])\n")
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DSETTINGS=${settings} -DOUTPUT=${registered}
                -DLISTING=${CMAKE_CURRENT_BINARY_DIR}/${name}.gtest-list -P ${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake
        VERBATIM)
    # Until the program is built, CTest runs a stand-in that fails, naming it.
    set(include_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
    file(WRITE ${include_script}
        "if(EXISTS [==[${registered}]==])\n"
        "  include([==[${registered}]==])\n"
        "else()\n"
        "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_script})
endfunction()
