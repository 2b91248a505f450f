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

# hexmarch_test(<name> [SUBFOLDERS ...] LINK ...)
# One GoogleTest program made of every .cpp in the calling folder and the listed subfolders,
# registered with CTest.
function(hexmarch_test name)
    cmake_parse_arguments(ARG "" "" "LINK;SUBFOLDERS" ${ARGN})
    set(folders . ${ARG_SUBFOLDERS})
    set(sources)
    foreach(folder IN LISTS folders)
        file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND sources ${folder_sources})
    endforeach()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LINK} hexmarch_test_support GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT 60)
    # The discovery script splits a list-valued property into separate arguments, so only the
    # first variable would arrive; the environment is set on the discovered tests afterwards.
    set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${environment_script}
        "if(DEFINED ${name}_TESTS)\n"
        "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${HEXMARCH_TEST_ENVIRONMENT}\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
endfunction()
