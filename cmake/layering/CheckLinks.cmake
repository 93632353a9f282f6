# Part of the layering check (cmake/CheckLayering.cmake): every link of the build. A
# link goes to a module's target or to an imported target that the table names (a
# third-party unit's, or a free library) and that the top-level CMakeLists.txt finds
# (an imported target found in a sub-folder is no target at the top); each linked
# module and third-party unit follows the table.

foreach(unit IN LISTS linked_units)
  foreach(stray IN LISTS strays_${unit})
    string(REGEX MATCH "^([^|]*)\\|(.*)=([^=]*)$" matched "${stray}")
    norvane_refuse("${unit}: ${CMAKE_MATCH_1} links ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3} (link a module's target, or an imported target that the top-level CMakeLists.txt finds and cmake/ModuleArrows.cmake names)")
  endforeach()
  norvane_unit_of(${unit} u module side)
  norvane_allowed(${unit} ${module} ${side} allowed allowed_tp)
  foreach(link IN LISTS links_${unit})
    if(link IN_LIST norvane_third_party)
      if(NOT link IN_LIST allowed_tp)
        norvane_refuse("${unit} links ${link}, which its line does not name")
      endif()
      continue()
    endif()
    norvane_unit_of(${link} link_unit link_module link_side)
    if(side STREQUAL "test" AND link_module IN_LIST NORVANE_TEST_SUPPORT)
      norvane_test_support(${module} support ${allowed})
      if(NOT link_module IN_LIST support)
        norvane_refuse("${unit} links testsupport/widgets, but its arrows do not reach qt/widgets")
      endif()
      continue()
    endif()
    if(NOT link_module IN_LIST allowed)
      norvane_refuse("${unit} links ${link}, which its arrows do not reach")
    endif()
  endforeach()
endforeach()
