cmake_minimum_required(VERSION 3.25)

# The README's library table tells the truth (cmake/LibraryTable.cmake). First the check reads
# tables with known untruths and must name each one, then it judges the README.
# Run with -DSOURCE_DIR=<repository> -DBUILD_DIR=<configured build>.

list(APPEND CMAKE_MODULE_PATH ${SOURCE_DIR}/cmake)
include(LinkOrder)
include(LibraryTable)

# The probe: a graph of three libraries over the first tiers.
set(HEXMARCH_GRAPH_LIBRARIES utility core element)
set(HEXMARCH_GRAPH_utility_FOLDERS /src/utility)
set(HEXMARCH_GRAPH_core_FOLDERS /src/core /src/core/gl2)
set(HEXMARCH_GRAPH_core_LINKS utility)
set(HEXMARCH_GRAPH_core_PUBLIC utility)
set(HEXMARCH_GRAPH_element_FOLDERS /src/element)
set(HEXMARCH_GRAPH_element_LINKS core utility)
set(HEXMARCH_GRAPH_element_PUBLIC core)
set(intro "Every folder below is a static library; each links only those before it:\n\n")
set(utility_row "    utility     utility/: shared helpers\n")
set(core_row "    core        core/: the renderer\n                -> utility\n")
set(element_row "    element     element/: animations\n                -> core, (utility)\n")

function(probe name table expected)
    hexmarch_library_table_faults(faults "${intro}${table}\nText after it.\n" /src /build)
    if(NOT "${faults}" STREQUAL "${expected}")
        message(SEND_ERROR "${name}: the check said \"${faults}\", not \"${expected}\"")
    endif()
endfunction()
probe(the_true_table "${utility_row}${core_row}${element_row}" "")
probe(a_missing_row "${utility_row}${core_row}" "element has no row")
probe(a_missing_private_link "${utility_row}${core_row}    element     element/: animations\n                -> core\n"
      "element links utility privately, the table says nothing")
probe(a_public_link_in_parentheses "${utility_row}    core        core/: the renderer\n                -> (utility)\n${element_row}"
      "core links utility publicly, the table says nothing;core links nothing privately, the table says utility")
probe(rows_against_the_tiers "${core_row}${utility_row}${element_row}"
      "utility is listed after core, which stands on a higher tier")
probe(a_wrong_folder "${utility_row}    core        render/: the renderer\n                -> utility\n${element_row}"
      "core: its folder is not render/ but one of: core/, core/gl2/")
probe(a_library_the_build_lacks "${utility_row}${core_row}${element_row}    gui         gui/: the toolkit\n"
      "gui is no library of the build")

# The README, over the graph the build's configure step wrote.
include(${BUILD_DIR}/LinkGraph.cmake)
file(READ ${SOURCE_DIR}/README.md readme)
hexmarch_library_table_faults(faults "${readme}" ${SOURCE_DIR} ${BUILD_DIR})
if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "README.md's library table differs from the build (cmake/LinkOrder.cmake and the "
                        "libraries' links):\n  ${text}")
endif()
