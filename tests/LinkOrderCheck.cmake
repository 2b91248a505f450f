cmake_minimum_required(VERSION 3.25)

# The link order check, run over small projects of empty libraries named like ours: the game's
# graph configures, and each wrong link fails the configure step with a message that names it.
# Run with -DSOURCE_DIR=<repository> -DWORK_DIR=<an empty folder of its own>.

# The libraries of each probe project as "name:linked,linked" (",:private," before names links them
# privately; a name listed again adds links), and what the configure step must say ("" for
# success).
set(game_graph
    "utility:" "game_protobuf:" "core:utility" "element:core" "gui:element,core" "framework_kernel:utility"
    "framework_data_format:utility" "framework_data:framework_data_format,framework_kernel"
    "framework_battle:framework_kernel,framework_data,:private,game_protobuf" "framework_ai:framework_battle"
    "framework_progress:framework_battle" "framework_online:framework_progress,framework_battle"
    "framework_game:framework_ai,framework_progress" "platform_linux_files:utility"
    "platform_linux_game:framework_game,platform_linux_files")

function(probe name expected)
    set(folder ${WORK_DIR}/${name})
    file(REMOVE_RECURSE ${folder})
    file(MAKE_DIRECTORY ${folder})
    file(WRITE ${folder}/empty.c "")
    set(text "cmake_minimum_required(VERSION 3.25)\nproject(LinkOrderProbe LANGUAGES C)\n")
    string(APPEND text "list(APPEND CMAKE_MODULE_PATH ${SOURCE_DIR}/cmake)\ninclude(LinkOrder)\n")
    string(APPEND text "add_subdirectory(libraries)\n")
    set(names)
    foreach(entry IN LISTS ARGN)
        string(REPLACE ":" ";" parts "${entry}")
        list(GET parts 0 library)
        list(APPEND names ${library})
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(libraries_text "")
    foreach(library IN LISTS names)
        string(APPEND libraries_text "add_library(${library} STATIC ../empty.c)\n")
    endforeach()
    foreach(entry IN LISTS ARGN)
        string(FIND "${entry}" ":" colon)
        string(SUBSTRING "${entry}" 0 ${colon} library)
        math(EXPR start "${colon} + 1")
        string(SUBSTRING "${entry}" ${start} -1 linked)
        string(REPLACE ",:private," " PRIVATE " linked "${linked}")
        string(REPLACE "," " " linked "${linked}")
        if(linked)
            string(APPEND libraries_text "target_link_libraries(${library} PUBLIC ${linked})\n")
        endif()
    endforeach()
    file(MAKE_DIRECTORY ${folder}/libraries)
    file(WRITE ${folder}/libraries/CMakeLists.txt "${libraries_text}")
    string(APPEND text "hexmarch_check_link_order(libraries)\n")
    file(WRITE ${folder}/CMakeLists.txt "${text}")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${folder} -B ${folder}/build
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expected STREQUAL "")
        if(NOT result EQUAL 0)
            message(SEND_ERROR "${name}: the configure step failed:\n${output}")
        endif()
    elseif(result EQUAL 0)
        message(SEND_ERROR "${name}: the configure step passed; it should say \"${expected}\"")
    else()
        string(REGEX REPLACE "[ \n]+" " " flat "${output}")
        string(FIND "${flat}" "${expected}" at)
        if(at EQUAL -1)
            message(SEND_ERROR "${name}: the configure step failed without \"${expected}\":\n${output}")
        endif()
    endif()
endfunction()

probe(the_game_graph "" ${game_graph})
probe(battle_links_the_computer_players "framework_battle links framework_ai, which stands on its own tier or above it"
      ${game_graph} "framework_battle:framework_ai")
probe(a_private_link_upwards "framework_data links framework_battle, which stands on its own tier or above it"
      ${game_graph} "framework_data:,:private,framework_battle")
probe(two_libraries_of_one_tier "framework_ai links framework_progress, which stands on its own tier or above it"
      ${game_graph} "framework_ai:framework_progress")
probe(a_tool_library "framework_battle links hexmarch_map_description, which is no library of the link order"
      ${game_graph} "hexmarch_map_description:framework_battle" "framework_battle:hexmarch_map_description")
probe(a_library_without_a_tier "framework_unknown has no place in HEXMARCH_LINK_ORDER" ${game_graph}
      "framework_unknown:utility")
