# The rules of the table that the layering checks share.

# The rule for a file of the project that a unit uses (an include, or a file an object
# read): why it may not; empty if it may. `reach` names the variable that lists the
# modules the unit may reach.
function(norvane_project_reason unit module side path reach out)
  set(${out} "" PARENT_SCOPE)
  norvane_unit_of(${path} target target_module target_side)
  if(NOT target)
    return()  # not a file of a module
  endif()
  set(owner "")
  if(path MATCHES "^(.+)/internal/")
    set(owner ${CMAKE_MATCH_1})
  endif()
  if(owner AND NOT module STREQUAL owner)
    set(${out} "internal to ${owner}" PARENT_SCOPE)
  elseif(target_module STREQUAL module)
    if(target_side STREQUAL "test" AND side STREQUAL "lib")
      set(${out} "a test helper in a library" PARENT_SCOPE)
    endif()
  elseif(NOT target_module IN_LIST ${reach})
    set(${out} "${unit} does not reach ${target_module} (cmake/ModuleArrows.cmake)" PARENT_SCOPE)
  elseif(target_side STREQUAL "test" AND NOT side STREQUAL "test")
    set(${out} "a test helper outside the tests" PARENT_SCOPE)
  endif()
endfunction()

# In `out`, the test support that the tests of `module` may use; the arguments after
# `out` are what their arrows reach. All of it, but testsupport/widgets only for tests
# that run on widgets (their arrows reach Qt Widgets) or a module that serves only the
# tests.
function(norvane_test_support module out)
  set(support ${NORVANE_TEST_SUPPORT})
  if(NOT "qt/widgets" IN_LIST ARGN AND NOT module IN_LIST NORVANE_TEST_MODULES)
    list(REMOVE_ITEM support testsupport/widgets)
  endif()
  set(${out} ${support} PARENT_SCOPE)
endfunction()
