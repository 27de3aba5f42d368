# One library per folder. A folder's CMakeLists.txt makes its library with tarnly_add_library();
# a parent lists its folders in dependency order with tarnly_add_folders(). A dependency that
# is not made yet stops configuration with its name, so a wrong order or a missing folder never
# drops a library silently.

# tarnly_add_library(NAME SOURCES file... [DEPENDS lib...] [PRIVATE_DEPENDS lib...])
# makes the static library NAME and its alias Tarnly::NAME; the folder is its include directory.
# DEPENDS are public, PRIVATE_DEPENDS are needed by the library's own files only.
function(tarnly_add_library name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "tarnly_add_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    foreach(dependency IN LISTS ARG_DEPENDS ARG_PRIVATE_DEPENDS)
        if(NOT TARGET ${dependency})
            message(FATAL_ERROR "${name} (${CMAKE_CURRENT_SOURCE_DIR}) needs ${dependency}, which is not "
                                "defined before it: list its folder earlier, or install what it needs")
        endif()
    endforeach()
    add_library(${name} STATIC ${ARG_SOURCES})
    add_library(Tarnly::${name} ALIAS ${name})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
endfunction()

# tarnly_add_folders(folder...): the sub-folders, in dependency order; each must have its
# CMakeLists.txt.
function(tarnly_add_folders)
    foreach(folder IN LISTS ARGN)
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
            message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${folder} has no CMakeLists.txt")
        endif()
        add_subdirectory(${folder})
    endforeach()
endfunction()

# tarnly_require_qt(WHAT component...): finds Qt components a part of the build
# needs, and stops with their names when one is missing.
function(tarnly_require_qt what)
    find_package(Qt6 6.4 QUIET COMPONENTS ${ARGN})
    set(missing)
    foreach(component IN LISTS ARGN)
        if(NOT TARGET Qt6::${component})
            list(APPEND missing "Qt6${component}")
        endif()
    endforeach()
    if(missing)
        message(FATAL_ERROR "${what} needs ${missing} (Debian: scripts/setup.sh installs them)")
    endif()
endfunction()
