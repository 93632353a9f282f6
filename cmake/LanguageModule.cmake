# norvane_add_language_module(<target> SOURCE <file> OUTPUT_NAME <name>
#                             OUTPUT_DIRECTORY <dir> [VERSION <a.b.c.d>])
#
# Builds a language resource module: a shared object "<dir>/<name>.so" (no "lib"
# prefix) whose source exports
#     extern "C" const NorvaneResourceTable* norvaneResourceTable(void);
# (platform/ResourceTable.h). With VERSION, the source sees the four numbers as
# NORVANE_MODULE_VERSION_MAJOR, _MINOR, _BUILD and _REVISION (else the project's
# version), so one source can be built as modules of several versions.
function(norvane_add_language_module target)
  cmake_parse_arguments(ARG "" "SOURCE;OUTPUT_NAME;OUTPUT_DIRECTORY;VERSION" "" ${ARGN})
  foreach(required SOURCE OUTPUT_NAME OUTPUT_DIRECTORY)
    if(NOT ARG_${required})
      message(FATAL_ERROR "norvane_add_language_module(${target}): ${required} is missing")
    endif()
  endforeach()
  if(NOT ARG_VERSION)
    set(ARG_VERSION ${PROJECT_VERSION})
  endif()
  string(REPLACE "." ";" numbers "${ARG_VERSION}")
  list(APPEND numbers 0 0 0 0)
  list(SUBLIST numbers 0 4 numbers)
  list(GET numbers 0 major)
  list(GET numbers 1 minor)
  list(GET numbers 2 build)
  list(GET numbers 3 revision)

  add_library(${target} MODULE ${ARG_SOURCE})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE
    NORVANE_MODULE_VERSION_MAJOR=${major}
    NORVANE_MODULE_VERSION_MINOR=${minor}
    NORVANE_MODULE_VERSION_BUILD=${build}
    NORVANE_MODULE_VERSION_REVISION=${revision})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".so"
    OUTPUT_NAME ${ARG_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
endfunction()

# norvane_add_test_language_module(<target> OUTPUT_DIRECTORY <dir> [VERSION <a.b.c.d>]
#                                  [LEAVE_OUT version|table|string_206 ...])
#
# The tests' language module (testsupport/TestLanguageModule.c) as "<dir>/<target>.so":
# German texts for strings 206, 20061 and 20086, company "Norvane Sprachmodul" and
# product "Prüfprodukt". LEAVE_OUT builds it without its version block, without its
# exported table or without string 206.
function(norvane_add_test_language_module target)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY;VERSION" "LEAVE_OUT" ${ARGN})
  set(version "")
  if(ARG_VERSION)
    set(version VERSION ${ARG_VERSION})
  endif()
  norvane_add_language_module(${target} SOURCE ${PROJECT_SOURCE_DIR}/testsupport/TestLanguageModule.c
    OUTPUT_NAME ${target} OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY} ${version})
  foreach(part IN LISTS ARG_LEAVE_OUT)
    string(TOUPPER ${part} part)
    target_compile_definitions(${target} PRIVATE TEST_MODULE_NO_${part})
  endforeach()
endfunction()
