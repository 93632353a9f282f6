# The layering of the code against the table of module arrows (cmake/ModuleArrows.cmake;
# README.md's code map says the same in words).
#
# Run as a script, it checks the sources as text (ctest's
# "Layering.IncludesFollowTheCodeMap"), and names each line to mend:
#   cmake -DSOURCE_DIR=<project> -DLINKS_FILE=<build>/ModuleLinks.txt -P CheckLayering.cmake
# the table (layering/CheckTable.cmake), every link of the build
# (layering/CheckLinks.cmake) and every #include of the project's sources
# (layering/CheckIncludes.cmake). Given a built Ninja build folder, it checks instead
# what each object really read, from the compiler's records (layering/CheckReads.cmake,
# ctest's "Layering.ObjectsReadFollowTheCodeMap"), and names each object to mend:
#   cmake -DSOURCE_DIR=<project> -DLINKS_FILE=<build>/ModuleLinks.txt -DBUILD_DIR=<build>
#         -DNINJA=<ninja> [-DOBJECTS=<objects>] -P CheckLayering.cmake
# LINKS_FILE is written when the build is configured (norvane_write_module_links,
# layering/ModuleLinks.cmake): the links of every target and where the third-party
# units' headers are. Included by the build, this file defines
# norvane_write_module_links() and norvane_add_layering_tests()
# (layering/LayeringTests.cmake).

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.25)
endif()
set(NORVANE_LAYERING_DIR ${CMAKE_CURRENT_LIST_DIR})
include(${NORVANE_LAYERING_DIR}/layering/Table.cmake)

if(NOT CMAKE_SCRIPT_MODE_FILE)
  include(${NORVANE_LAYERING_DIR}/layering/ModuleLinks.cmake)
  include(${NORVANE_LAYERING_DIR}/layering/LayeringTests.cmake)
  return()
endif()

norvane_read_arrows()
norvane_read_links("${LINKS_FILE}")
set(violations "")
macro(norvane_refuse text)
  list(APPEND violations "${text}")
endmacro()

include(${NORVANE_LAYERING_DIR}/layering/Rules.cmake)
if(BUILD_DIR)
  include(${NORVANE_LAYERING_DIR}/layering/CheckReads.cmake)
  set(summary "what ${checked} objects read follows the table")
else()
  include(${NORVANE_LAYERING_DIR}/layering/CheckTable.cmake)
  include(${NORVANE_LAYERING_DIR}/layering/CheckLinks.cmake)
  include(${NORVANE_LAYERING_DIR}/layering/CheckIncludes.cmake)
  list(LENGTH files count)
  set(summary "the table holds, and the includes of ${count} files and the links follow it")
endif()

if(violations)
  list(LENGTH violations count)
  foreach(violation IN LISTS violations)
    message(NOTICE "refused: ${violation}")
  endforeach()
  message(FATAL_ERROR "${count} includes, links, arrows or reads across the layering (cmake/ModuleArrows.cmake)")
endif()
message(STATUS "Layering: ${summary}")
