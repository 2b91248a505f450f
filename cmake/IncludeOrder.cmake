# Includes follow the links: a file of a library includes headers of that library and of the
# libraries it links, directly or below, never one of a library it does not link (which would
# build today through the include path every library shares, and break the layers unseen).
#
# hexmarch_include_faults(<out> <source folder>)
# Reads the graph HEXMARCH_GRAPH_* that hexmarch_write_link_graph (cmake/LinkOrder.cmake) wrote
# and sets <out> to one message per include that breaks the rule. A quoted include is looked for
# in the include folders the libraries give (the repository root, the folders of generated
# headers); one found in none of them is left alone (a system header written with quotes).
#
# A file belongs to the library that lists it among its sources (a header-only library lists its
# headers) or, for a header, the one that compiles its source of the same name (Foo.h with
# Foo.cpp, Game.pb.h with Game.pb.cc); any other header belongs to the library that compiles
# sources in its folder or whose folder it is. A header of a folder that several libraries compile
# and with no source of its own cannot be placed: that is a fault too.

# The libraries <library> links, directly or below, with itself.
function(hexmarch_graph_closure library out)
    set(reached ${library})
    set(pending ${library})
    while(pending)
        list(POP_FRONT pending current)
        foreach(linked IN LISTS HEXMARCH_GRAPH_${current}_LINKS)
            if(NOT linked IN_LIST reached)
                list(APPEND reached ${linked})
                list(APPEND pending ${linked})
            endif()
        endforeach()
    endwhile()
    set(${out} "${reached}" PARENT_SCOPE)
endfunction()

function(hexmarch_include_faults out source_dir)
    # Owners by source, by source stem and by folder.
    foreach(library IN LISTS HEXMARCH_GRAPH_LIBRARIES)
        set(compiles FALSE)
        foreach(source IN LISTS HEXMARCH_GRAPH_${library}_SOURCES)
            set("owner_of_${source}" ${library})
            if(source MATCHES "\\.(c|cc|cpp|cxx|proto)$")
                string(REGEX REPLACE "\\.[^./]+$" "" stem "${source}")
                set("owner_of_stem_${stem}" ${library})
                set(compiles TRUE)
            endif()
        endforeach()
        if(compiles)
            foreach(folder IN LISTS HEXMARCH_GRAPH_${library}_FOLDERS)
                list(APPEND "owners_of_folder_${folder}" ${library})
            endforeach()
        endif()
    endforeach()

    set(faults)
    foreach(library IN LISTS HEXMARCH_GRAPH_LIBRARIES)
        hexmarch_graph_closure(${library} allowed)
        # The library's sources and the headers of its folders that are its own.
        set(files ${HEXMARCH_GRAPH_${library}_SOURCES})
        foreach(folder IN LISTS HEXMARCH_GRAPH_${library}_FOLDERS)
            file(GLOB headers ${folder}/*.h ${folder}/*.hpp)
            list(APPEND files ${headers})
        endforeach()
        list(REMOVE_DUPLICATES files)
        foreach(file IN LISTS files)
            if(NOT file MATCHES "\\.(c|cc|cpp|cxx|h|hpp)$" OR NOT EXISTS "${file}")
                continue()
            endif()
            hexmarch_file_owner("${file}" owner)
            if(NOT owner STREQUAL library)
                continue()
            endif()
            file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
            foreach(line IN LISTS lines)
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
                set(path "")
                foreach(root IN LISTS HEXMARCH_GRAPH_INCLUDE_ROOTS)
                    if(EXISTS "${root}/${included}")
                        set(path "${root}/${included}")
                        break()
                    endif()
                endforeach()
                if(path STREQUAL "")
                    continue()
                endif()
                hexmarch_file_owner("${path}" included_owner)
                file(RELATIVE_PATH shown "${source_dir}" "${file}")
                if(included_owner STREQUAL "")
                    list(APPEND faults "${shown} (${library}) includes ${included}, which is no library's")
                elseif(included_owner MATCHES "^several:")
                    list(APPEND faults "${included} is a header of no single library (${included_owner}): give it a source or a folder of its own")
                elseif(NOT included_owner IN_LIST allowed)
                    list(APPEND faults "${shown} (${library}) includes ${included} of ${included_owner}, which it does not link")
                endif()
            endforeach()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES faults)
    set(${out} "${faults}" PARENT_SCOPE)
endfunction()

# The library <file> belongs to: a name, "" for none, or "several:<names>" when the folder's
# libraries cannot tell. A macro, to read the tables hexmarch_include_faults built.
macro(hexmarch_file_owner file out)
    string(REGEX REPLACE "\\.[^./]+$" "" _stem "${file}")
    get_filename_component(_folder "${file}" DIRECTORY)
    if(DEFINED "owner_of_${file}")
        set(${out} "${owner_of_${file}}")
    elseif(DEFINED "owner_of_stem_${_stem}")
        set(${out} "${owner_of_stem_${_stem}}")
    elseif(DEFINED "owners_of_folder_${_folder}")
        list(LENGTH "owners_of_folder_${_folder}" _count)
        if(_count EQUAL 1)
            set(${out} "${owners_of_folder_${_folder}}")
        else()
            string(REPLACE ";" "," _names "${owners_of_folder_${_folder}}")
            set(${out} "several:${_names}")
        endif()
    else()
        set(${out} "")
    endif()
endmacro()
