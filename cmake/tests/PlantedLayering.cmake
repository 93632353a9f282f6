# The layering check's own test: one planted case of LayeringPlants.cmake.
#   cmake -DCASE=<case> -DSOURCE_DIR=<project> -DWORK_DIR=<folder> -DLINKS_FILE=<build>/ModuleLinks.txt
#         -DGENERATOR=<generator> -DNINJA=<ninja> -DC_COMPILER=<cc> -DCXX_COMPILER=<c++>
#         [-DLAUNCHER=<compiler launcher>] -P PlantedLayering.cmake
# copies the tree into WORK_DIR, plants the case, configures the copy when a plant is
# in a CMakeLists.txt or the case names objects (else the check reads LINKS_FILE),
# builds the objects the case names, runs the copy's check on the text and on what
# those objects read, and passes when the checks refuse exactly the case's lines. The
# copy is removed when the case passes.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/LayeringPlants.cmake)

norvane_layering_plant("${CASE}")
if(NOT plant_refusals)
  message(FATAL_ERROR "no planted case \"${CASE}\" in LayeringPlants.cmake")
endif()

# The copy: the top-level CMakeLists.txt, cmake/ and every source folder.
file(REMOVE_RECURSE ${WORK_DIR})
set(copy ${WORK_DIR}/source)
file(MAKE_DIRECTORY ${copy})
file(COPY ${SOURCE_DIR}/CMakeLists.txt ${SOURCE_DIR}/cmake DESTINATION ${copy})
file(GLOB tops RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(top IN LISTS tops)
  if(IS_DIRECTORY ${SOURCE_DIR}/${top} AND EXISTS ${SOURCE_DIR}/${top}/CMakeLists.txt)
    file(COPY ${SOURCE_DIR}/${top} DESTINATION ${copy})
  endif()
endforeach()

# The plants.
set(configure FALSE)
foreach(edit IN LISTS plant_edits)
  string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|(.*)$" matched "${edit}")
  set(file ${CMAKE_MATCH_1})
  set(old "${CMAKE_MATCH_2}")
  set(new "${CMAKE_MATCH_3}")
  if(old STREQUAL "")
    file(APPEND ${copy}/${file} "\n${new}\n")
  else()
    file(READ ${copy}/${file} text)
    string(REPLACE "${old}" "" without "${text}")
    string(LENGTH "${text}" length)
    string(LENGTH "${without}" without_length)
    string(LENGTH "${old}" old_length)
    math(EXPR times "(${length} - ${without_length}) / ${old_length}")
    if(NOT times EQUAL 1)
      message(FATAL_ERROR "${CASE}: ${file} holds \"${old}\" ${times} times, not once: the case needs the tree's text")
    endif()
    string(REPLACE "${old}" "${new}" text "${text}")
    file(WRITE ${copy}/${file} "${text}")
  endif()
  if(file MATCHES "(^|/)CMakeLists\\.txt$")
    set(configure TRUE)
  endif()
endforeach()

set(links ${LINKS_FILE})
set(build ${WORK_DIR}/build)
if(configure OR plant_objects)
  set(launchers "")
  if(LAUNCHER)
    set(launchers -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${copy} -B ${build} -G ${GENERATOR}
                          -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} ${launchers}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${CASE}: the planted copy does not configure:\n${output}")
  endif()
  set(links ${build}/ModuleLinks.txt)
endif()
if(plant_objects)
  execute_process(COMMAND ${NINJA} -C ${build} ${plant_objects}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${CASE}: the planted objects do not build:\n${output}")
  endif()
endif()

# Runs the copy's check with `ARGN`: adds its "refused: " lines to `refused` and what it
# said to `said`.
function(norvane_run_check)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${copy} -DLINKS_FILE=${links} ${ARGN}
                          -P ${copy}/cmake/CheckLayering.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REGEX MATCHALL "refused: [^\n]*" check_refused "${errors}")
  if(result EQUAL 0 AND check_refused OR NOT result EQUAL 0 AND NOT check_refused)
    message(FATAL_ERROR "${CASE}: the check ended with ${result}, but refused ${check_refused}:\n${output}${errors}")
  endif()
  set(refused ${refused} ${check_refused} PARENT_SCOPE)
  set(said "${said}${output}${errors}" PARENT_SCOPE)
endfunction()

# The check of the text, then, for a case that names objects, of what they read.
set(refused "")
set(said "")
norvane_run_check()
if(plant_objects)
  list(JOIN plant_objects "," objects)
  norvane_run_check(-DBUILD_DIR=${build} -DNINJA=${NINJA} -DOBJECTS=${objects})
endif()
if(NOT refused)
  message(FATAL_ERROR "${CASE}: the check accepted the planted case:\n${said}")
endif()
list(TRANSFORM refused REPLACE "^refused: " "")
set(missing ${plant_refusals})
list(REMOVE_ITEM missing ${refused})
set(unexpected ${refused})
list(REMOVE_ITEM unexpected ${plant_refusals})
if(missing OR unexpected OR NOT refused)
  list(JOIN missing "\n  " missing)
  list(JOIN unexpected "\n  " unexpected)
  message(FATAL_ERROR "${CASE}: the check did not refuse what was planted.\nNot refused:\n  ${missing}\n"
                      "Refused besides:\n  ${unexpected}\nThe check said:\n${said}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
list(JOIN refused "\n  " refused)
message(STATUS "${CASE}: refused as planted:\n  ${refused}")
