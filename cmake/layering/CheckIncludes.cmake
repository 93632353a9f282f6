# Part of the layering check (cmake/CheckLayering.cmake): every #include of the project's
# sources and headers, read as text, so that a refusal names the line to mend.
# - an include names its header from the project root (no "../", no absolute path),
#   however the directive is spaced ("#  include", "# /* */ include <...>"); a quoted
#   include that stands beside the including file, where the compiler looks first, is
#   checked as the project path it names there ("startup/X.h" in lumivol/app/ is
#   lumivol/app/startup/X.h);
# - a module includes its own folder and the modules its arrows reach (their closure);
#   its tests/ and bench/ (and the modules that serve only tests) also the test
#   support and what their own line adds; headers of another module's tests/ only from
#   tests; a module's internal/ only from the module;
# - a third-party unit's headers (Qt Widgets, DCMTK) only where the unit is named on
#   the module's own line (the tests': also on theirs); a unit kept to a module's
#   internal/ folder (NORVANE_INTERNAL_UNITS) only there; a DCMTK header of no unit
#   nowhere; testsupport/widgets/ only in tests whose arrows reach Qt Widgets;
# - every include follows a link: the module's own, or one its linked modules pass on
#   (PRIVATE links are not passed on).

# Every source and header of the project's folders (a top-level folder with a
# CMakeLists.txt), whatever its kind of name: a header ending in .hpp is read too.
file(GLOB tops RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(patterns "")
set(project_tops "")
foreach(top IN LISTS tops)
  if(IS_DIRECTORY ${SOURCE_DIR}/${top} AND EXISTS ${SOURCE_DIR}/${top}/CMakeLists.txt)
    list(APPEND project_tops ${top})
    foreach(extension IN ITEMS c cc cpp cxx h hh hpp hxx inl ipp tpp)
      list(APPEND patterns ${SOURCE_DIR}/${top}/*.${extension})
    endforeach()
  endif()
endforeach()
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${patterns})

# A folder with a CMakeLists.txt and sources of its own is a module: it has its line
# (or is the tests/, bench/ or main/ of one), else its files would pass as another's.
set(source_folders "")
foreach(file IN LISTS files)
  get_filename_component(folder ${file} DIRECTORY)
  list(APPEND source_folders ${folder})
endforeach()
list(REMOVE_DUPLICATES source_folders)
foreach(folder IN LISTS source_folders)
  norvane_unit_of(${folder} unit module side)
  if(EXISTS ${SOURCE_DIR}/${folder}/CMakeLists.txt AND NOT unit STREQUAL folder)
    norvane_refuse("${folder}: a folder with a CMakeLists.txt and sources, but no line in cmake/ModuleArrows.cmake")
  endif()
endforeach()

# Why a source of `unit` may not include the project's `header`; empty if it may. Its
# tests take the test support (testsupport/widgets only where they run on widgets), and
# an include follows a link besides the arrows.
function(norvane_project_include_reason unit module side header out)
  set(${out} "" PARENT_SCOPE)
  norvane_unit_of(${header} target target_module target_side)
  if(side STREQUAL "test" AND target_module IN_LIST NORVANE_TEST_SUPPORT AND NOT target_module STREQUAL module)
    norvane_test_support(${module} support ${allowed_${unit}})
    if(NOT target_module IN_LIST support)
      set(${out} "a core's tests run without widgets" PARENT_SCOPE)
    endif()
    return()
  endif()
  norvane_project_reason(${unit} ${module} ${side} ${header} allowed_${unit} reason)
  if(reason)
    set(${out} "${reason}" PARENT_SCOPE)
  elseif(target AND NOT target_module STREQUAL module AND unit IN_LIST linked_units
         AND NOT target_module IN_LIST visible_${unit} AND NOT target_module IN_LIST headers_only_${module})
    set(${out} "${unit} does not link ${target_module}" PARENT_SCOPE)
  endif()
endfunction()

# Why `file` (of `unit`) may not include the third-party `header`; empty if it may.
function(norvane_third_party_include_reason file unit module side header out)
  set(${out} "" PARENT_SCOPE)
  norvane_third_party_unit("${header}" tp)
  if(tp STREQUAL "?")
    set(${out} "a DCMTK library that no unit of cmake/ModuleArrows.cmake names" PARENT_SCOPE)
  elseif(NOT tp)
    return()
  elseif(NOT tp IN_LIST allowed_tp_${unit})
    set(${out} "${tp} is not named on the line of ${unit} (cmake/ModuleArrows.cmake)" PARENT_SCOPE)
  elseif(side STREQUAL "lib" AND tp IN_LIST internal_units_${module} AND NOT file MATCHES "^${module}/internal/")
    set(${out} "${tp} stays in ${module}/internal/" PARENT_SCOPE)
  elseif(unit IN_LIST linked_units AND NOT tp IN_LIST visible_${unit})
    set(${out} "${unit} does not link ${tp}" PARENT_SCOPE)
  endif()
endfunction()

foreach(file IN LISTS files)
  norvane_unit_of(${file} unit module side)
  if(NOT unit)
    norvane_refuse("${file}: its folder has no line in cmake/ModuleArrows.cmake")
    continue()
  endif()
  if(NOT DEFINED "allowed_${unit}")
    norvane_allowed(${unit} ${module} ${side} reached reached_tp)
    set("allowed_${unit}" ${reached})
    set("allowed_tp_${unit}" ${reached_tp})
    # What the unit's targets see: their own links and what those pass on.
    norvane_closure(passes_ passed ${links_${unit}})
    set("visible_${unit}" ${passed})
  endif()
  get_filename_component(folder ${file} DIRECTORY)
  file(STRINGS ${SOURCE_DIR}/${file} directives REGEX "^[ \t]*#")
  foreach(line IN LISTS directives)
    # A comment in a directive counts as a space.
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " directive "${line}")
    if(NOT directive MATCHES "^[ \t]*#[ \t]*include")
      continue()
    endif()
    set(reason "")
    if(NOT directive MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      set(reason "an include the check cannot read")
    else()
      set(quote "${CMAKE_MATCH_1}")
      set(header "${CMAKE_MATCH_2}")
      string(REGEX MATCH "^[^/]+" first "${header}")
      if(header MATCHES "^/" OR header MATCHES "(^|/)\\.\\.?(/|$)")
        set(reason "a relative include: name the header from the project root")
      elseif(quote STREQUAL "\"" AND EXISTS ${SOURCE_DIR}/${folder}/${header})
        norvane_project_include_reason(${unit} ${module} ${side} "${folder}/${header}" reason)
      elseif(first IN_LIST project_tops)
        norvane_project_include_reason(${unit} ${module} ${side} "${header}" reason)
      else()
        norvane_third_party_include_reason(${file} ${unit} ${module} ${side} "${header}" reason)
      endif()
    endif()
    if(reason)
      string(STRIP "${line}" line)
      norvane_refuse("${file}: ${line} (${reason})")
    endif()
  endforeach()
endforeach()

