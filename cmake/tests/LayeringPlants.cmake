# The cases of the layering check's own test (PlantedLayering.cmake): each plants wrong
# includes, links or arrows in a copy of the tree and names every line the check must
# refuse for them, no more. A plant is "<file>|<text it replaces>|<text put in its
# place>"; with nothing to replace, the text is added at the end of the file (a new
# file where there is none). A plant in a CMakeLists.txt configures the copy, so that
# the check reads the links the planted build makes. A case that names objects
# (plant_objects, as Ninja names them in the copy's build) has them built, and the
# check reads what they read too: for what only the compiler sees.
set(NORVANE_LAYERING_PLANTS
  RelativeIncludeOfAnotherModulesInternals
  RelativeIncludeOfAModuleAbove
  ProjectHeaderInAngleBrackets
  QuotedIncludeBesideTheIncluder
  DirectiveWrittenWithSpaces
  NetworkHeaderOutsideTheInternals
  DcmtkLibraryOfNoUnit
  UnreadableInclude
  CoreLinkingAndIncludingWidgets
  CoreLinkingAndIncludingDcmtkData
  DcmtkLinkedWhole
  PlainLibraryLink
  TopLevelInterfaceTarget
  LinkPassedOnOnly
  LinkOptionNamingALibrary
  FolderOwnStandardLibraries
  ObjectsOfAnotherModule
  CoreTestsOnTheWidgetSupport
  ArrowPointingUpWithItsLink
  ArrowToAFolderWithoutLine
  ModuleFolderWithoutLine
  ForcedInclude
  IncludeDirectoryOfAnotherModule
  SourceOfAnotherModuleCompiledByPath
  PrecompiledHeader
  SymlinkedHeader
  GeneratedHeader
)

# Sets plant_edits, plant_objects and plant_refusals for `case`.
macro(norvane_layering_plant case)
  set(plant_edits "")
  set(plant_objects "")
  set(plant_refusals "")
  set(slices_object lumivol/slices/CMakeFiles/lumivol_slices.dir/Planted.cpp.o)
  set(reads_view_types "reads lumivol/view/ViewTypes.h (lumivol/slices does not reach lumivol/view (cmake/ModuleArrows.cmake))")
  if("${case}" STREQUAL "RelativeIncludeOfAnotherModulesInternals")
    list(APPEND plant_edits [[fetchwell/receiver/Planted.cpp||#include "../net/internal/DcmtkCondition.h"]])
    list(APPEND plant_refusals [[fetchwell/receiver/Planted.cpp: #include "../net/internal/DcmtkCondition.h" (a relative include: name the header from the project root)]])

  elseif("${case}" STREQUAL "RelativeIncludeOfAModuleAbove")
    list(APPEND plant_edits [[lumivol/slices/Planted.cpp||#include "../view/ViewTypes.h"]])
    list(APPEND plant_refusals [[lumivol/slices/Planted.cpp: #include "../view/ViewTypes.h" (a relative include: name the header from the project root)]])

  elseif("${case}" STREQUAL "ProjectHeaderInAngleBrackets")
    list(APPEND plant_edits [[lumivol/slices/Planted.cpp||#include <lumivol/view/ViewTypes.h>]])
    list(APPEND plant_refusals [[lumivol/slices/Planted.cpp: #include <lumivol/view/ViewTypes.h> (lumivol/slices does not reach lumivol/view (cmake/ModuleArrows.cmake))]])

  elseif("${case}" STREQUAL "QuotedIncludeBesideTheIncluder")
    # The compiler finds both beside the including file; a header named .hpp is read too.
    list(APPEND plant_edits
      "lumivol/app/Planted.cpp||#include \"startup/LumivolStartup.h\"\n#include \"Planted.hpp\""
      [[lumivol/app/Planted.hpp||#include <QSlider>]])
    list(APPEND plant_refusals
      [[lumivol/app/Planted.cpp: #include "startup/LumivolStartup.h" (lumivol/app does not reach lumivol/app/startup (cmake/ModuleArrows.cmake))]]
      [[lumivol/app/Planted.hpp: #include <QSlider> (qt/widgets is not named on the line of lumivol/app (cmake/ModuleArrows.cmake))]])

  elseif("${case}" STREQUAL "DirectiveWrittenWithSpaces")
    list(APPEND plant_edits "fetchwell/receiver/Planted.cpp||#  include <dcmtk/dcmnet/assoc.h>\n \t# include\t\"fetchwell/net/internal/DcmtkCondition.h\"\n#/* a comment */include <dcmtk/dcmnet/dimse.h>")
    list(APPEND plant_refusals
      [[fetchwell/receiver/Planted.cpp: #  include <dcmtk/dcmnet/assoc.h> (dcmtk/net is not named on the line of fetchwell/receiver (cmake/ModuleArrows.cmake))]]
      "fetchwell/receiver/Planted.cpp: # include\t\"fetchwell/net/internal/DcmtkCondition.h\" (internal to fetchwell/net)"
      [[fetchwell/receiver/Planted.cpp: #/* a comment */include <dcmtk/dcmnet/dimse.h> (dcmtk/net is not named on the line of fetchwell/receiver (cmake/ModuleArrows.cmake))]])

  elseif("${case}" STREQUAL "NetworkHeaderOutsideTheInternals")
    list(APPEND plant_edits [[fetchwell/net/Planted.cpp||#include <dcmtk/dcmnet/assoc.h>]])
    list(APPEND plant_refusals [[fetchwell/net/Planted.cpp: #include <dcmtk/dcmnet/assoc.h> (dcmtk/net stays in fetchwell/net/internal/)]])

  elseif("${case}" STREQUAL "DcmtkLibraryOfNoUnit")
    list(APPEND plant_edits [[fetchwell/receiver/Planted.cpp||#include <dcmtk/dcmsr/dsrdoc.h>]])
    list(APPEND plant_refusals [[fetchwell/receiver/Planted.cpp: #include <dcmtk/dcmsr/dsrdoc.h> (a DCMTK library that no unit of cmake/ModuleArrows.cmake names)]])

  elseif("${case}" STREQUAL "UnreadableInclude")
    list(APPEND plant_edits [[lumivol/slices/Planted.cpp||#include PLANTED_HEADER]])
    list(APPEND plant_refusals [[lumivol/slices/Planted.cpp: #include PLANTED_HEADER (an include the check cannot read)]])

  elseif("${case}" STREQUAL "CoreLinkingAndIncludingWidgets")
    # QSlider: a widget class that no hand-written list of names had.
    list(APPEND plant_edits
      [[lumivol/settings/CMakeLists.txt|LIBS platform_core)|LIBS platform_core Qt6::Widgets)]]
      [[lumivol/settings/Planted.cpp||#include <QSlider>]])
    list(APPEND plant_refusals
      [[lumivol/settings links qt/widgets, which its line does not name]]
      [[lumivol/settings/Planted.cpp: #include <QSlider> (qt/widgets is not named on the line of lumivol/settings (cmake/ModuleArrows.cmake))]])

  elseif("${case}" STREQUAL "CoreLinkingAndIncludingDcmtkData")
    list(APPEND plant_edits
      [[common/xml/CMakeLists.txt|LIBS common platform_core Qt6::Xml)|LIBS common platform_core Qt6::Xml DCMTK::dcmdata)]]
      [[common/xml/Planted.cpp||#include <dcmtk/dcmdata/dcdatset.h>]])
    list(APPEND plant_refusals
      [[common/xml links dcmtk/data, which its line does not name]]
      [[common/xml/Planted.cpp: #include <dcmtk/dcmdata/dcdatset.h> (dcmtk/data is not named on the line of common/xml (cmake/ModuleArrows.cmake))]])

  elseif("${case}" STREQUAL "DcmtkLinkedWhole")
    # DCMTK::DCMTK names no unit: it counts as every DCMTK library it links.
    list(APPEND plant_edits [[fetchwell/receiver/CMakeLists.txt|DCMTK::dcmdata)|DCMTK::DCMTK)]])
    list(APPEND plant_refusals
      [[fetchwell/receiver links dcmtk/jpeg, which its line does not name]]
      [[fetchwell/receiver links dcmtk/net, which its line does not name]])

  elseif("${case}" STREQUAL "PlainLibraryLink")
    # A library by its file's name escapes the units: DCMTK's network in a core.
    list(APPEND plant_edits [[common/xml/CMakeLists.txt|LIBS common platform_core Qt6::Xml)|LIBS common platform_core Qt6::Xml dcmnet)]])
    list(APPEND plant_refusals [[common/xml: common_xml links dcmnet, which is no target (link a module's target, or an imported target that the top-level CMakeLists.txt finds and cmake/ModuleArrows.cmake names)]])

  elseif("${case}" STREQUAL "TopLevelInterfaceTarget")
    # A target outside every module that stands for DCMTK's network.
    list(APPEND plant_edits
      "CMakeLists.txt|add_subdirectory(integration)|add_subdirectory(integration)\nadd_library(planted_network INTERFACE)\ntarget_link_libraries(planted_network INTERFACE DCMTK::dcmnet)"
      [[common/xml/CMakeLists.txt|LIBS common platform_core Qt6::Xml)|LIBS common platform_core Qt6::Xml planted_network)]])
    list(APPEND plant_refusals [[common/xml: common_xml links planted_network, a target of no module (link a module's target, or an imported target that the top-level CMakeLists.txt finds and cmake/ModuleArrows.cmake names)]])

  elseif("${case}" STREQUAL "LinkPassedOnOnly")
    # Linked for its users alone: the module's own link line never names it.
    list(APPEND plant_edits [[common/xml/CMakeLists.txt||target_link_libraries(common_xml INTERFACE DCMTK::dcmnet)]])
    list(APPEND plant_refusals [[common/xml links dcmtk/net, which its line does not name]])

  elseif("${case}" STREQUAL "LinkOptionNamingALibrary")
    list(APPEND plant_edits [[common/xml/CMakeLists.txt||target_link_options(common_xml INTERFACE -ldcmnet)]])
    list(APPEND plant_refusals [[common/xml: common_xml links -ldcmnet, a link option (link a module's target, or an imported target that the top-level CMakeLists.txt finds and cmake/ModuleArrows.cmake names)]])

  elseif("${case}" STREQUAL "FolderOwnStandardLibraries")
    # Every link of the folder's targets gets them, the tests' too.
    list(APPEND plant_edits [[common/xml/CMakeLists.txt||set(CMAKE_CXX_STANDARD_LIBRARIES -ldcmnet)]])
    list(APPEND plant_refusals
      [[common/xml: common_xml links CMAKE_CXX_STANDARD_LIBRARIES, a value of its folder's own (link a module's target, or an imported target that the top-level CMakeLists.txt finds and cmake/ModuleArrows.cmake names)]]
      [[common/xml/tests: common_xml_tests links CMAKE_CXX_STANDARD_LIBRARIES, a value of its folder's own (link a module's target, or an imported target that the top-level CMakeLists.txt finds and cmake/ModuleArrows.cmake names)]])

  elseif("${case}" STREQUAL "ObjectsOfAnotherModule")
    # Another module's objects taken as sources link its code without a link.
    list(APPEND plant_edits [[lumivol/slices/CMakeLists.txt||target_sources(lumivol_slices PRIVATE $<TARGET_OBJECTS:lumivol_view>)]])
    list(APPEND plant_refusals [[lumivol/slices links lumivol/view, which its arrows do not reach]])

  elseif("${case}" STREQUAL "CoreTestsOnTheWidgetSupport")
    list(APPEND plant_edits [[common/xml/CMakeLists.txt|norvane_add_tests(common_xml_tests CORE LIBS|norvane_add_tests(common_xml_tests LIBS]])
    list(APPEND plant_refusals [[common/xml/tests links testsupport/widgets, but its arrows do not reach qt/widgets]])

  elseif("${case}" STREQUAL "ArrowPointingUpWithItsLink")
    # The line, its link and an include that both allow: only the table refuses it.
    list(APPEND plant_edits
      [[cmake/ModuleArrows.cmake|"lumivol/settings: platform"|"lumivol/settings: platform lumivol/view"]]
      [[lumivol/settings/CMakeLists.txt|LIBS platform_core)|LIBS platform_core lumivol_view)]]
      [[lumivol/settings/Planted.cpp||#include "lumivol/view/ViewTypes.h"]])
    list(APPEND plant_refusals [[table: the arrows loop: lumivol/settings -> lumivol/view -> lumivol/settings]])

  elseif("${case}" STREQUAL "ArrowToAFolderWithoutLine")
    list(APPEND plant_edits [[cmake/ModuleArrows.cmake|"lumivol/removal: "|"lumivol/removal: lumivol/slice"]])
    list(APPEND plant_refusals [[table: lumivol/removal has an arrow to lumivol/slice, which has no line]])

  elseif("${case}" STREQUAL "ModuleFolderWithoutLine")
    # Its files would pass as lumivol/slices' own.
    list(APPEND plant_edits
      [[lumivol/slices/planted/CMakeLists.txt||norvane_add_library(lumivol_planted LIBS lumivol_slices)]]
      [[lumivol/slices/planted/Planted.cpp||#include "lumivol/slices/SliceStore.h"]])
    list(APPEND plant_refusals [[lumivol/slices/planted: a folder with a CMakeLists.txt and sources, but no line in cmake/ModuleArrows.cmake]])

  # What only the compiler sees: each of these has an object of lumivol/slices read
  # lumivol/view/ViewTypes.h, which the text of its sources does not name.
  elseif("${case}" STREQUAL "ForcedInclude")
    list(APPEND plant_edits
      [[lumivol/slices/CMakeLists.txt||target_compile_options(lumivol_slices PRIVATE -include ${PROJECT_SOURCE_DIR}/lumivol/view/ViewTypes.h)]]
      [[lumivol/slices/Planted.cpp||// A source of the module, built with the module's options.]])
    list(APPEND plant_objects ${slices_object})
    list(APPEND plant_refusals "${slices_object}: ${reads_view_types}")

  elseif("${case}" STREQUAL "IncludeDirectoryOfAnotherModule")
    # The include names no folder, as if the header were a library's.
    list(APPEND plant_edits
      [[lumivol/slices/CMakeLists.txt||target_include_directories(lumivol_slices PRIVATE ${PROJECT_SOURCE_DIR}/lumivol/view)]]
      [[lumivol/slices/Planted.cpp||#include "ViewTypes.h"]])
    list(APPEND plant_objects ${slices_object})
    list(APPEND plant_refusals "${slices_object}: ${reads_view_types}")

  elseif("${case}" STREQUAL "SourceOfAnotherModuleCompiledByPath")
    # common/ is reached only through the test support's sample series maker, whose
    # headers the tests may read, not its modules' sources.
    list(APPEND plant_edits
      [[lumivol/slices/CMakeLists.txt||target_sources(lumivol_slices_tests PRIVATE ${PROJECT_SOURCE_DIR}/common/app/VersionHelpers.cpp)]])
    list(APPEND plant_objects lumivol/slices/CMakeFiles/lumivol_slices_tests.dir/__/__/common/app/VersionHelpers.cpp.o)
    list(APPEND plant_refusals [[lumivol/slices/CMakeFiles/lumivol_slices_tests.dir/__/__/common/app/VersionHelpers.cpp.o: compiles common/app/VersionHelpers.cpp (lumivol/slices/tests does not reach common (cmake/ModuleArrows.cmake))]])

  elseif("${case}" STREQUAL "PrecompiledHeader")
    # The precompiled header's own object is the one that reads it.
    list(APPEND plant_edits
      [[lumivol/slices/CMakeLists.txt||target_precompile_headers(lumivol_slices PRIVATE ${PROJECT_SOURCE_DIR}/lumivol/view/ViewTypes.h)]])
    list(APPEND plant_objects lumivol/slices/CMakeFiles/lumivol_slices.dir/cmake_pch.hxx.gch)
    list(APPEND plant_refusals "lumivol/slices/CMakeFiles/lumivol_slices.dir/cmake_pch.hxx.gch: ${reads_view_types}")

  elseif("${case}" STREQUAL "SymlinkedHeader")
    # A header under the module's own name that is a link to another module's.
    list(APPEND plant_edits
      [[lumivol/slices/CMakeLists.txt||file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/planted/lumivol/slices)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/lumivol/view/ViewTypes.h ${CMAKE_CURRENT_BINARY_DIR}/planted/lumivol/slices/Types.h SYMBOLIC)
target_include_directories(lumivol_slices PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/planted)]]
      [[lumivol/slices/Planted.cpp||#include "lumivol/slices/Types.h"]])
    list(APPEND plant_objects ${slices_object})
    list(APPEND plant_refusals "${slices_object}: ${reads_view_types}")

  elseif("${case}" STREQUAL "GeneratedHeader")
    # A header the build writes, which includes another module's by its full path.
    list(APPEND plant_edits
      [[lumivol/slices/CMakeLists.txt||file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/planted/Generated.h "#include \"${PROJECT_SOURCE_DIR}/lumivol/view/ViewTypes.h\"\n")
target_include_directories(lumivol_slices PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/planted)]]
      [[lumivol/slices/Planted.cpp||#include "Generated.h"]])
    list(APPEND plant_objects ${slices_object})
    list(APPEND plant_refusals "${slices_object}: ${reads_view_types}")
  endif()
endmacro()
