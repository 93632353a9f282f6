# The layering check's ctest tests (cmake/CheckLayering.cmake), registered by the build.

# The check as ctest's "Layering.IncludesFollowTheCodeMap" and, in a Ninja build,
# "Layering.ObjectsReadFollowTheCodeMap" (run after the build, as the README's test
# command does); and its own test: one "Layering.Refuses.<case>" per case of
# cmake/tests/LayeringPlants.cmake, which plants a wrong include, link or arrow in a
# copy of the tree (and builds the objects a case names) and expects the check to
# refuse exactly that.
function(norvane_add_layering_tests)
  set(links ${PROJECT_BINARY_DIR}/ModuleLinks.txt)
  add_test(NAME Layering.IncludesFollowTheCodeMap
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DLINKS_FILE=${links}
                   -P ${NORVANE_LAYERING_DIR}/CheckLayering.cmake)
  if(CMAKE_GENERATOR STREQUAL "Ninja")
    add_test(NAME Layering.ObjectsReadFollowTheCodeMap
             COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DLINKS_FILE=${links}
                     -DBUILD_DIR=${PROJECT_BINARY_DIR} -DNINJA=${CMAKE_MAKE_PROGRAM}
                     -P ${NORVANE_LAYERING_DIR}/CheckLayering.cmake)
  endif()
  include(${NORVANE_LAYERING_DIR}/tests/LayeringPlants.cmake)
  foreach(case IN LISTS NORVANE_LAYERING_PLANTS)
    norvane_layering_plant(${case})
    if(plant_objects AND NOT CMAKE_GENERATOR STREQUAL "Ninja")
      continue()  # what objects read comes from the records of a Ninja build
    endif()
    add_test(NAME Layering.Refuses.${case}
             COMMAND ${CMAKE_COMMAND} -DCASE=${case} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                     -DWORK_DIR=${PROJECT_BINARY_DIR}/layering-plants/${case} -DLINKS_FILE=${links}
                     -DGENERATOR=${CMAKE_GENERATOR} -DNINJA=${CMAKE_MAKE_PROGRAM}
                     -DC_COMPILER=${CMAKE_C_COMPILER} -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
                     -DLAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
                     -P ${NORVANE_LAYERING_DIR}/tests/PlantedLayering.cmake)
  endforeach()
endfunction()
