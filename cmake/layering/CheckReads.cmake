# Part of the layering check (cmake/CheckLayering.cmake), after the build: what each
# object of a Ninja build really read, from the compiler's own records that Ninja keeps
# (`ninja -t deps`). It sees what the text of the sources cannot show: a forced include,
# a precompiled header, a generated or symlinked header, another module's folder added
# as an include directory, a source of another module compiled by path.
# - every object belongs to a module's target, and has been built (its reads are known);
# - every file of the project it read, symbolic links followed, and every file the
#   build generated below a module's folder, is one its unit may reach (its arrows'
#   closure; for tests and benchmarks also the test support's), not another module's
#   internal/, and a test helper only in tests; the source it compiles is one of a
#   module its unit's own arrows reach (or of the test support, for tests);
# - every header of a third-party unit it read is named on the line of its unit or of a
#   module it reaches (but a unit kept to a module's internal/ folder only by that
#   module), or is one that such a unit's headers read (DCMTK's JPEG codecs read its
#   data sets'); no DCMTK header of no unit.
# A record lists what an object read, not which file included which, so a header that
# a reached module's header includes counts as reached. One refusal per object and
# reason, with the first file read for it: the object's source, or the include to mend.
# Needs BUILD_DIR (the build folder), NINJA (its ninja program) and, to check only some
# objects, OBJECTS (their paths as Ninja names them, separated by commas).

# Runs `ninja -t <tool>` in the build folder; its output in `out`, or in the file
# named OUTPUT_FILE.
function(norvane_ninja_tool out)
  cmake_parse_arguments(ARG "" "OUTPUT_FILE" "" ${ARGN})
  set(into OUTPUT_VARIABLE output)
  if(ARG_OUTPUT_FILE)
    set(into OUTPUT_FILE ${ARG_OUTPUT_FILE})
  endif()
  execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t ${ARG_UNPARSED_ARGUMENTS} ${into}
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NINJA} -t ${ARG_UNPARSED_ARGUMENTS} in ${BUILD_DIR} failed: ${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# The objects: those given, or every output that the build compiles for its default
# target.
string(REPLACE "," ";" objects "${OBJECTS}")
if(NOT objects)
  norvane_ninja_tool(outputs targets all)
  norvane_ninja_tool(inputs inputs all)
  string(REPLACE "\n" ";" inputs "${inputs}")
  foreach(input IN LISTS inputs)
    set("made_${input}" TRUE)
  endforeach()
  string(REGEX MATCHALL "[^\n]+: [A-Za-z]+_COMPILER__[^\n]*" compiled "${outputs}")
  list(TRANSFORM compiled REPLACE ": [^:]*$" "")
  foreach(output IN LISTS compiled)
    if(DEFINED "made_${output}")
      list(APPEND objects "${output}")
    endif()
  endforeach()
endif()
foreach(object IN LISTS objects)
  set("object_${object}" TRUE)
endforeach()

# What the objects read, as Ninja recorded it.
set(records ${BUILD_DIR}/CMakeFiles/LayeringReads.txt)
norvane_ninja_tool(ignored deps ${objects} OUTPUT_FILE ${records})

# Only the lines that can matter: the records' heads, files outside /usr, and the
# third-party units' headers.
function(norvane_regex_escape text out)
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" escaped "${text}")
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()
set(wanted "^[^ ]" "^    ([^/]|/[^u]|/u[^s]|/us[^r]|/usr[^/])")
foreach(unit IN LISTS norvane_third_party)
  foreach(folder IN LISTS tp_folders_${unit})
    norvane_regex_escape("/${folder}/" folder)
    list(APPEND wanted "${folder}")
  endforeach()
  foreach(dir IN LISTS tp_dirs_${unit})
    norvane_regex_escape("${dir}/" dir)
    list(APPEND wanted "^    ${dir}")
  endforeach()
endforeach()
foreach(root IN LISTS NORVANE_THIRD_PARTY_ROOTS)
  norvane_regex_escape("/${root}/" root)
  list(APPEND wanted "${root}")
endforeach()
list(JOIN wanted "|" wanted)
file(STRINGS ${records} lines REGEX "${wanted}")

# A file an object read, as "project|<path from the project root>" (a generated file
# counts as its folder's), "third-party|<unit>" or "other".
file(REAL_PATH "${BUILD_DIR}" real_build_dir)
file(REAL_PATH "${SOURCE_DIR}" real_source_dir)
function(norvane_classify_read path out)
  if(NOT IS_ABSOLUTE "${path}")
    set(path "${BUILD_DIR}/${path}")
  endif()
  if(NOT path MATCHES "^/usr/")
    file(REAL_PATH "${path}" path)
    foreach(root IN ITEMS "${real_build_dir}" "${real_source_dir}")
      cmake_path(IS_PREFIX root "${path}" NORMALIZE inside)
      if(inside)
        file(RELATIVE_PATH relative "${root}" "${path}")
        set(${out} "project|${relative}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endif()
  norvane_third_party_unit("${path}" unit)
  if(unit)
    set(${out} "third-party|${unit}" PARENT_SCOPE)
  else()
    set(${out} "other" PARENT_SCOPE)
  endif()
endfunction()

# What the objects of `unit` may read: reach_<unit>, the modules, and reach_tp_<unit>,
# the third-party units; and compile_reach_<unit>, the modules whose sources they may
# compile: those their own arrows reach (for tests, and the test support's modules).
function(norvane_reach unit)
  norvane_unit_of(${unit} u module side)
  norvane_allowed(${unit} ${module} ${side} reach reach_tp)
  set(compile_reach ${reach})
  if(side STREQUAL "test")
    norvane_test_support(${module} support ${reach})
    list(APPEND compile_reach ${support})
    norvane_closure(arrows_ reach ${reach} ${support})
  endif()
  foreach(reached IN LISTS reach)
    if(reached IN_LIST norvane_units AND NOT reached STREQUAL module)
      foreach(arrow IN LISTS arrows_${reached})
        if(arrow IN_LIST norvane_third_party AND NOT arrow IN_LIST internal_units_${reached})
          list(APPEND reach_tp ${arrow})
        endif()
      endforeach()
    endif()
  endforeach()
  norvane_closure(tp_needs_ reach_tp ${reach_tp})
  set("reach_${unit}" ${reach} PARENT_SCOPE)
  set("compile_reach_${unit}" ${compile_reach} PARENT_SCOPE)
  set("reach_tp_${unit}" ${reach_tp} PARENT_SCOPE)
endfunction()

# Why an object of `unit` may not read a file classified as `read`; empty if it may.
# `reach` names the list of the modules it may reach.
function(norvane_read_reason unit read reach out)
  set(${out} "" PARENT_SCOPE)
  string(REGEX MATCH "^([^|]*)\\|(.*)$" matched "${read}")
  set(kind "${CMAKE_MATCH_1}")
  set(value "${CMAKE_MATCH_2}")
  norvane_unit_of(${unit} u module side)
  if(kind STREQUAL "project")
    norvane_project_reason(${unit} ${module} ${side} "${value}" ${reach} reason)
    set(${out} "${reason}" PARENT_SCOPE)
  elseif(value STREQUAL "?")
    set(${out} "a DCMTK library that no unit of cmake/ModuleArrows.cmake names" PARENT_SCOPE)
  elseif(kind STREQUAL "third-party" AND NOT value IN_LIST reach_tp_${unit})
    set(${out} "${value} is named on the line of neither ${unit} nor a module it reaches (cmake/ModuleArrows.cmake)"
        PARENT_SCOPE)
  endif()
endfunction()

# A record's head, "<output>: #deps <count>, deps mtime <time> (VALID)": `object` is
# the output when it is one of the objects to check and its target a module's, else
# empty. The record's first line is the source the object compiles (the compiler names
# it first): `verb` and `reach` are set for it.
macro(norvane_read_record_head line)
  string(REGEX REPLACE ": #deps [^:]*$" "" object "${line}")
  if(DEFINED "object_${object}")
    set("built_${object}" TRUE)
    math(EXPR checked "${checked} + 1")
    set(refused "")
    string(REGEX MATCH "(^|/)CMakeFiles/([^/]+)\\.dir/" matched "${object}")
    set(unit "${unit_of_${CMAKE_MATCH_2}}")
    if(NOT unit)
      norvane_refuse("${object}: an object of ${CMAKE_MATCH_2}, a target of no module")
      set(object "")
    elseif(NOT DEFINED "reach_${unit}")
      norvane_reach(${unit})
    endif()
    set(verb compiles)
    set(reach compile_reach_${unit})
  else()
    set(object "")
  endif()
endmacro()

set(object "")
set(checked 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^    (.*)$")
    norvane_read_record_head("${line}")
    continue()
  elseif(NOT object)
    continue()
  endif()
  set(path "${CMAKE_MATCH_1}")
  if(NOT DEFINED "read_${path}")
    norvane_classify_read("${path}" "read_${path}")
  endif()
  set(read "${read_${path}}")
  if(NOT DEFINED "reason_${reach}/${read}")
    norvane_read_reason(${unit} "${read}" ${reach} "reason_${reach}/${read}")
  endif()
  set(reason "${reason_${reach}/${read}}")
  if(reason AND NOT reason IN_LIST refused)
    list(APPEND refused "${reason}")
    set(shown "${path}")
    if(read MATCHES "^project\\|(.*)$")
      set(shown "${CMAKE_MATCH_1}")
    endif()
    norvane_refuse("${object}: ${verb} ${shown} (${reason})")
  endif()
  # The lines after the source are what it reads.
  set(verb reads)
  set(reach reach_${unit})
endforeach()

# One refusal for the objects not built yet, whose reads are unknown.
set(unbuilt "")
foreach(object IN LISTS objects)
  if(NOT DEFINED "built_${object}")
    list(APPEND unbuilt "${object}")
  endif()
endforeach()
if(unbuilt)
  list(LENGTH unbuilt count)
  list(GET unbuilt 0 first)
  if(count GREATER 1)
    math(EXPR more "${count} - 1")
    string(APPEND first " and ${more} objects more")
  endif()
  norvane_refuse("${first}: not built, so what it reads is unknown (build before the check)")
endif()
