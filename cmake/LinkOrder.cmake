# Libraries link one way only. HEXMARCH_LINK_ORDER lists the project's libraries tier by tier,
# lowest first: a library links libraries of lower tiers and outside packages, never one of its own
# tier or above it, and never a project library that has no tier (a tool's or a test's).
# The kernel's drawing systems stand over the game's rules and typed entities (framework_game);
# framework_mapview draws the battle map over them, framework_scenes builds the screens over it, and
# framework_game_assembly registers all of them in the game's kernel for the platform.
set(HEXMARCH_LINK_ORDER
    "utility game_settings game_protobuf"
    "core"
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
    "platform_linux_files platform_linux_audio platform_linux_sysfont platform_linux_window platform_linux_services"
    "platform_linux_game")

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

# The project libraries a library links, publicly or privately: targets that are not imported, by
# their real names. Genex wrappers a static library's private links carry are taken off.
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
    if(interface)
        list(APPEND items ${interface})
    endif()
    set(linked)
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
            list(APPEND linked ${item})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES linked)
    set(${out} "${linked}" PARENT_SCOPE)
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
endfunction()
