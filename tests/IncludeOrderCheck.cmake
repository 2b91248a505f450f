cmake_minimum_required(VERSION 3.25)

# Includes follow the links (cmake/IncludeOrder.cmake). First the check meets a small tree of
# files with known faults and must name each one, then it judges the project.
# Run with -DSOURCE_DIR=<repository> -DBUILD_DIR=<configured build> -DWORK_DIR=<a folder of its own>.

list(APPEND CMAKE_MODULE_PATH ${SOURCE_DIR}/cmake)
include(IncludeOrder)

# The probe: top links high, high links low and the header-only library event, whose header lies
# in high's folder; a and b share the folder "shared"; "gen" holds a generated header of low in
# the build folder.
function(write path text)
    file(WRITE ${WORK_DIR}/${path} "${text}")
endfunction()
file(REMOVE_RECURSE ${WORK_DIR})
write(src/low/Low.h "#pragma once\n#include <vector>\n#include \"absent/Header.h\"\n")
write(src/low/Low.cpp "#include \"low/Low.h\"\n#include \"gen/Gen.pb.h\"\n")
write(src/low/Upward.h "#pragma once\n#include \"high/High.h\"\n")
write(src/low/Fixture.h "#pragma once\n  #  include \"tests/Fixture.h\" // indented\n")
write(src/high/High.h "#pragma once\n#include \"low/Low.h\"\n#include \"gen/Gen.pb.h\"\n")
write(src/high/High.cpp "#include \"high/High.h\"\n#include \"shared/Common.h\"\n#include \"shared/A.h\"\n#include \"high/Event.h\"\n")
write(src/high/Event.h "#pragma once\n")
write(src/low/Events.h "#pragma once\n#include \"high/Event.h\"\n")
write(src/top/Top.cpp "#include \"low/Low.h\"\n#include \"high/High.h\"\n")
write(src/shared/A.h "#pragma once\n")
write(src/shared/A.cpp "#include \"shared/A.h\"\n")
write(src/shared/B.cpp "")
write(src/shared/Common.h "#pragma once\n")
write(src/tests/Fixture.h "#pragma once\n")
write(build/gen/Gen.pb.h "#pragma once\n")
write(build/gen/Gen.pb.cc "")
set(src ${WORK_DIR}/src)
set(HEXMARCH_GRAPH_LIBRARIES low high top a b event)
set(HEXMARCH_GRAPH_INCLUDE_ROOTS ${src} ${WORK_DIR}/build)
set(HEXMARCH_GRAPH_low_SOURCES ${src}/low/Low.cpp ${WORK_DIR}/build/gen/Gen.pb.cc)
set(HEXMARCH_GRAPH_low_FOLDERS ${src}/low ${WORK_DIR}/build/gen)
set(HEXMARCH_GRAPH_high_LINKS a low event)
set(HEXMARCH_GRAPH_high_SOURCES ${src}/high/High.cpp)
set(HEXMARCH_GRAPH_high_FOLDERS ${src}/high)
set(HEXMARCH_GRAPH_top_LINKS high)
set(HEXMARCH_GRAPH_top_SOURCES ${src}/top/Top.cpp)
set(HEXMARCH_GRAPH_top_FOLDERS ${src}/top)
set(HEXMARCH_GRAPH_a_SOURCES ${src}/shared/A.cpp)
set(HEXMARCH_GRAPH_a_FOLDERS ${src}/shared)
set(HEXMARCH_GRAPH_b_SOURCES ${src}/shared/B.cpp)
set(HEXMARCH_GRAPH_b_FOLDERS ${src}/shared)
set(HEXMARCH_GRAPH_event_SOURCES ${src}/high/Event.h)
set(HEXMARCH_GRAPH_event_FOLDERS ${src}/high)
hexmarch_include_faults(faults ${src})
set(expected
    "low/Upward.h (low) includes high/High.h of high, which it does not link"
    "low/Fixture.h (low) includes tests/Fixture.h, which is no library's"
    "low/Events.h (low) includes high/Event.h of event, which it does not link"
    "shared/Common.h is a header of no single library (several:a,b): give it a source or a folder of its own")
foreach(fault IN LISTS expected)
    if(NOT fault IN_LIST faults)
        message(SEND_ERROR "the check does not say \"${fault}\"; it said:\n  ${faults}")
    endif()
endforeach()
list(LENGTH faults count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "the check found ${count} faults in the probe, not ${wanted}:\n  ${text}")
endif()

# The project, over the graph its configure step wrote.
include(${BUILD_DIR}/LinkGraph.cmake)
hexmarch_include_faults(faults ${SOURCE_DIR})
if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes against the links:\n  ${text}")
endif()
