# The layer order of the product code folders, read from cmake/layers.txt, and the help that
# makes the build keep it: each folder's code is compiled against an include view of its own,
# a folder in the build tree holding links to the folder itself and to the folders below it and
# to nothing else. An include of a folder above or beside it is then not found.

set(PADSMITH_LAYER_FILE ${CMAKE_CURRENT_LIST_DIR}/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PADSMITH_LAYER_FILE})

# PADSMITH_LAYERS: the folders, bottom up; PADSMITH_LAYER_BELOW_<folder>: the folders right
# below it; PADSMITH_LAYER_REACH_<folder>: the folder and every folder below it.
set(PADSMITH_LAYERS "")
file(STRINGS ${PADSMITH_LAYER_FILE} _padsmith_lines)
foreach(_padsmith_line IN LISTS _padsmith_lines)
    string(REGEX REPLACE "#.*$" "" _padsmith_line "${_padsmith_line}")
    string(STRIP "${_padsmith_line}" _padsmith_line)
    if(_padsmith_line STREQUAL "")
        continue()
    endif()
    if(NOT _padsmith_line MATCHES "^([A-Za-z0-9_]+)[ \t]*:(.*)$")
        message(FATAL_ERROR "cmake/layers.txt: cannot read the line \"${_padsmith_line}\"")
    endif()
    set(_padsmith_folder ${CMAKE_MATCH_1})
    separate_arguments(_padsmith_below UNIX_COMMAND "${CMAKE_MATCH_2}")
    set(_padsmith_reach ${_padsmith_folder})
    foreach(_padsmith_lower IN LISTS _padsmith_below)
        if(NOT _padsmith_lower IN_LIST PADSMITH_LAYERS)
            message(FATAL_ERROR "cmake/layers.txt: ${_padsmith_folder} names ${_padsmith_lower}, which no earlier line defines")
        endif()
        list(APPEND _padsmith_reach ${PADSMITH_LAYER_REACH_${_padsmith_lower}})
    endforeach()
    list(REMOVE_DUPLICATES _padsmith_reach)
    set(PADSMITH_LAYER_BELOW_${_padsmith_folder} ${_padsmith_below})
    set(PADSMITH_LAYER_REACH_${_padsmith_folder} ${_padsmith_reach})
    list(APPEND PADSMITH_LAYERS ${_padsmith_folder})
endforeach()

# padsmith_layer_target(<target> <folder>)
# Compiles the target, which holds the code of <folder>, against the folder's include view (and
# gives the view to whatever links it), and links the library of each folder right below it,
# named padsmith_<folder>.
function(padsmith_layer_target target folder)
    if(NOT folder IN_LIST PADSMITH_LAYERS)
        message(FATAL_ERROR "${folder}/ has no place in cmake/layers.txt")
    endif()

    set(view ${CMAKE_BINARY_DIR}/layers/${folder})
    file(MAKE_DIRECTORY ${view})
    foreach(other IN LISTS PADSMITH_LAYERS)
        set(link ${view}/${other})
        set(wanted "")
        if(other IN_LIST PADSMITH_LAYER_REACH_${folder})
            set(wanted ${CMAKE_SOURCE_DIR}/${other})
        endif()
        set(current "")
        if(IS_SYMLINK ${link})
            file(READ_SYMLINK ${link} current)
        endif()
        if(NOT current STREQUAL wanted)
            if(IS_SYMLINK ${link})
                file(REMOVE ${link}) # the link only, never what it points to
            endif()
            if(wanted)
                file(CREATE_LINK ${wanted} ${link} SYMBOLIC)
            endif()
        endif()
    endforeach()

    target_include_directories(${target} PUBLIC ${view})
    foreach(lower IN LISTS PADSMITH_LAYER_BELOW_${folder})
        target_link_libraries(${target} PUBLIC padsmith_${lower})
    endforeach()
endfunction()
