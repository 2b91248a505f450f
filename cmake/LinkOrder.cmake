# Libraries link one way only. HEXMARCH_LINK_ORDER lists the project's libraries tier by tier,
# lowest first: a library links libraries of lower tiers and outside packages, never one of its own
# tier or above it, and never a project library that has no tier (a tool's or a test's).
# The GUI's event sits with the leaves, since the GUI and the kernel both hear it; the server's
# protocol stands beside core, as the game and its server both link it. Above the game's
# rules and typed entities (framework_game) stand the kernel's drawing systems, the battle map's
# view, the screens and the game's assembly, which registers them all in the kernel; then the
# platform's libraries and, last, the window (its alerts are the services') and the platform's
# game, which hands the assembly its services.
# README.md's library table follows these tiers (the test readme_library_table_is_true holds it to
# them and to the real links).
set(HEXMARCH_LINK_ORDER
    "utility game_settings game_protobuf gui_event"
    "core framework_online_protocol"
    "element"
    "gui"
    "framework_kernel framework_data_format"
    "framework_data"
    "framework_battle"
    "framework_ai framework_progress"
    "framework_online"
    "framework_game"
    "framework_kernel_view"
    "framework_mapview"
    "framework_scenes"
    "framework_game_assembly"
    "platform_linux_files platform_linux_audio platform_linux_sysfont platform_linux_services platform_linux_nearby"
    "platform_linux_window platform_linux_game")

# hexmarch_link_order_faults(<out> <libraries> <links>)
# <libraries>: the project libraries to judge; <links>: "library>linked" pairs, where linked is a
# project library (outside packages are left out by the caller). Sets <out> to one message per
# library without a tier and per link against the order.
function(hexmarch_link_order_faults out libraries links)
    set(tier 0)
    foreach(names IN LISTS HEXMARCH_LINK_ORDER)
        string(REPLACE " " ";" names "${names}")
        foreach(name IN LISTS names)
            set(tier_of_${name} ${tier})
        endforeach()
        math(EXPR tier "${tier} + 1")
    endforeach()

    set(faults)
    foreach(library IN LISTS libraries)
        if(NOT DEFINED tier_of_${library})
            list(APPEND faults "${library} has no place in HEXMARCH_LINK_ORDER (cmake/LinkOrder.cmake)")
        endif()
    endforeach()
    foreach(link IN LISTS links)
        string(REPLACE ">" ";" ends "${link}")
        list(GET ends 0 library)
        list(GET ends 1 linked)
        if(NOT DEFINED tier_of_${library})
            continue()
        elseif(NOT DEFINED tier_of_${linked})
            list(APPEND faults "${library} links ${linked}, which is no library of the link order (a tool's or a test's)")
        elseif(NOT tier_of_${linked} LESS tier_of_${library})
            list(APPEND faults "${library} links ${linked}, which stands on its own tier or above it")
        endif()
    endforeach()
    set(${out} "${faults}" PARENT_SCOPE)
endfunction()

# The library targets defined in the folder and its subfolders.
function(hexmarch_libraries_in folder out)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    set(libraries)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE)_LIBRARY$")
            list(APPEND libraries ${target})
        endif()
    endforeach()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS subfolders)
        hexmarch_libraries_in(${subfolder} below)
        list(APPEND libraries ${below})
    endforeach()
    set(${out} "${libraries}" PARENT_SCOPE)
endfunction()

# The project targets among link items: not imported, by their real names. Genex wrappers a
# static library's private links carry are taken off.
function(hexmarch_project_targets items out)
    set(targets)
    foreach(item IN LISTS items)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(NOT TARGET "${item}")
            continue()
        endif()
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
            set(item ${aliased})
        endif()
        get_target_property(imported ${item} IMPORTED)
        if(NOT imported)
            list(APPEND targets ${item})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES targets)
    set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# The project libraries a library links, publicly or privately, and those it links publicly.
function(hexmarch_linked_libraries library out)
    get_target_property(type ${library} TYPE)
    set(items)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${library} LINK_LIBRARIES)
        if(direct)
            list(APPEND items ${direct})
        endif()
    endif()
    get_target_property(interface ${library} INTERFACE_LINK_LIBRARIES)
    set(public_items)
    if(interface)
        list(APPEND items ${interface})
        foreach(item IN LISTS interface)
            if(NOT item MATCHES "^\\$<LINK_ONLY:")
                list(APPEND public_items ${item})
            endif()
        endforeach()
    endif()
    hexmarch_project_targets("${items}" linked)
    set(${out} "${linked}" PARENT_SCOPE)
    if(ARGC GREATER 2)
        hexmarch_project_targets("${public_items}" public)
        set(${ARGV2} "${public}" PARENT_SCOPE)
    endif()
endfunction()

# Writes <file>: a script that sets, for the include check and the README's library table,
# HEXMARCH_GRAPH_LIBRARIES, HEXMARCH_GRAPH_INCLUDE_ROOTS (the folders the libraries give their
# users to include from) and for each library HEXMARCH_GRAPH_<library>_LINKS (every project
# library it links), _PUBLIC (those it links publicly), _SOURCES and _FOLDERS (the folders of its
# sources; absolute paths).
# The file is rewritten only when its text changes.
function(hexmarch_write_link_graph file libraries)
    set(text "# Written when the build is configured (cmake/LinkOrder.cmake).\n")
    string(APPEND text "set(HEXMARCH_GRAPH_LIBRARIES \"${libraries}\")\n")
    set(roots)
    foreach(library IN LISTS libraries)
        get_target_property(directories ${library} INTERFACE_INCLUDE_DIRECTORIES)
        foreach(directory IN LISTS directories)
            if(directory AND NOT directory MATCHES "^\\$<" AND NOT directory IN_LIST roots)
                list(APPEND roots ${directory})
            endif()
        endforeach()
    endforeach()
    string(APPEND text "set(HEXMARCH_GRAPH_INCLUDE_ROOTS \"${roots}\")\n")
    foreach(library IN LISTS libraries)
        hexmarch_linked_libraries(${library} linked public)
        get_target_property(folder ${library} SOURCE_DIR)
        get_target_property(sources ${library} SOURCES)
        set(paths)
        set(folders)
        foreach(source IN LISTS sources)
            if(source AND NOT source MATCHES "^\\$<")
                cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} NORMALIZE OUTPUT_VARIABLE path)
                list(APPEND paths ${path})
                cmake_path(GET path PARENT_PATH parent)
                list(APPEND folders ${parent})
            endif()
        endforeach()
        # A library that compiles sources holds its own folder too, where its headers may be
        # alone (framework/battle/ has headers, its sources are in the subfolders).
        if(paths MATCHES "\\.(c|cc|cpp|cxx)(;|$)")
            list(APPEND folders ${folder})
        endif()
        list(REMOVE_DUPLICATES folders)
        string(APPEND text "set(HEXMARCH_GRAPH_${library}_LINKS \"${linked}\")\n")
        string(APPEND text "set(HEXMARCH_GRAPH_${library}_PUBLIC \"${public}\")\n")
        string(APPEND text "set(HEXMARCH_GRAPH_${library}_SOURCES \"${paths}\")\n")
        string(APPEND text "set(HEXMARCH_GRAPH_${library}_FOLDERS \"${folders}\")\n")
    endforeach()
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()

# hexmarch_check_link_order(<folder>...)
# Fails the configure step when a library defined in the folders (and their subfolders) has no
# tier or links against the order. Call it once every library is defined.
function(hexmarch_check_link_order)
    set(libraries)
    foreach(folder IN LISTS ARGN)
        hexmarch_libraries_in(${folder} found)
        list(APPEND libraries ${found})
    endforeach()
    set(links)
    foreach(library IN LISTS libraries)
        hexmarch_linked_libraries(${library} linked)
        foreach(other IN LISTS linked)
            list(APPEND links "${library}>${other}")
        endforeach()
    endforeach()
    hexmarch_link_order_faults(faults "${libraries}" "${links}")
    if(faults)
        list(JOIN faults "\n  " text)
        message(FATAL_ERROR "Libraries link against their order:\n  ${text}")
    endif()
    # Libraries of the order defined elsewhere (the settings header's) are part of the graph too.
    foreach(names IN LISTS HEXMARCH_LINK_ORDER)
        string(REPLACE " " ";" names "${names}")
        foreach(name IN LISTS names)
            if(TARGET ${name} AND NOT name IN_LIST libraries)
                list(APPEND libraries ${name})
            endif()
        endforeach()
    endforeach()
    hexmarch_write_link_graph(${CMAKE_BINARY_DIR}/LinkGraph.cmake "${libraries}")
endfunction()
