# Helpers that keep each module's CMakeLists short: a module is a folder whose
# sources form one library, and whose tests/ folder forms one test program.

# norvane_export_headers(<target> <INTERFACE|PUBLIC>)
# A module exports its own headers only, under their paths from the project root:
# links to them in <build>/module-headers/<target>/. An include of another module's
# header therefore works only through a link to that module (tests and tools, which
# link the test support, see the whole project). Headers of sub-folders that are
# modules of their own, and of tests/, bench/ and internal/, are not exported.
function(norvane_export_headers target scope)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/module-headers/${target})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(REMOVE_RECURSE ${root})
  foreach(header ${headers})
    get_filename_component(sub ${header} DIRECTORY)
    set(own TRUE)
    set(ancestor ${sub})
    while(ancestor AND own)
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${ancestor}/CMakeLists.txt)
        set(own FALSE)
      endif()
      get_filename_component(ancestor ${ancestor} DIRECTORY)
    endwhile()
    if(NOT own OR header MATCHES "(^|/)(tests|bench|internal)/")
      continue()
    endif()
    file(MAKE_DIRECTORY ${root}/${folder}/${sub})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# norvane_add_library(<target> [STATIC|SHARED] [FOLDERS <folders...>] LIBS <libs...>
#                     [PRIVATE_LIBS <libs...>])
# Takes every .cpp/.h directly in the current folder and in the FOLDERS named (folders
# of one library, sorted by concern, that are no modules of their own). LIBS are what
# its headers need, passed on to its users; PRIVATE_LIBS only its sources use.
function(norvane_add_library target)
  cmake_parse_arguments(ARG "SHARED" "" "FOLDERS;LIBS;PRIVATE_LIBS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(header_patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(sub IN LISTS ARG_FOLDERS)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND header_patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  set(all ${sources})
  file(GLOB headers CONFIGURE_DEPENDS ${header_patterns})
  if(NOT all)
    # Headers only so far: still a target others can link to.
    add_library(${target} INTERFACE)
    norvane_export_headers(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    if(ARG_PRIVATE_LIBS)
      message(FATAL_ERROR "norvane_add_library(${target}): a library of headers only has no PRIVATE_LIBS")
    endif()
    return()
  endif()
  list(APPEND sources ${headers})
  if(ARG_SHARED)
    add_library(${target} SHARED ${sources})
  else()
    add_library(${target} STATIC ${sources})
  endif()
  norvane_export_headers(${target} PUBLIC)
  target_link_libraries(${target} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# norvane_add_tests(<target> [CORE] LIBS <libs...>)
# Builds tests/*.cpp into one googletest program and registers each test with
# ctest. Every test runs in a process of its own with its own settings store
# and temp folder (see testsupport/TestProgram.cpp). CORE: the module has no
# windows, and its tests run on a QCoreApplication without Qt Widgets; otherwise
# they run on a QApplication (testsupport/widgets). Nothing when tests are off.
function(norvane_add_tests target)
  cmake_parse_arguments(ARG "CORE" "" "LIBS" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  if(ARG_CORE)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} norvane_testmain_core)
  else()
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} norvane_testsupport_widgets)
  endif()
  target_compile_definitions(${target} PRIVATE NORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # One value per property: the discovered tests' properties are written as a list,
  # in which a ";" inside one value would split it into two.
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/.ci/lsan.supp")
endfunction()

# Adds every sub-folder that has a CMakeLists.txt.
function(norvane_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
