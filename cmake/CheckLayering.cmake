# The layering of the code, checked over every #include (run by ctest as
# "Layering.IncludesFollowTheCodeMap"; README.md's code map says the same in words):
# - platform/ below common/, common/ below the programs and tools; lumivol/ and
#   fetchwell/ never include each other;
# - cores have no widgets: the files directly in platform/, common/, fetchwell's net/, log/,
#   receiver/, resources/, stations/ and settings/, and every lumivol/ folder but app/, dialogs/
#   and renderworker/ (the engine's listener for windows, on the window layer's send queue),
#   tests included, include neither Qt Widgets nor platform/widgets/ nor testsupport/widgets/
#   (platform/tests tests both parts);
# - lumivol's cores never include lumivol/app/ or lumivol/dialogs/;
# - lumivol's benchmarks are programs above their module: the loader's times Lumivol's start;
# - fetchwell/net/internal/ (the DCMTK glue of the network layer) is included only by
#   fetchwell/net/ itself.
# Usage: cmake -DSOURCE_DIR=<project> -P CheckLayering.cmake
set(widgets "platform/widgets/|testsupport/widgets/|<Q(tWidgets|Widget|Application|Dialog|MessageBox|PushButton|Label|ComboBox|LineEdit|MainWindow|CheckBox)[>/]")
set(above_platform "\"(common|lumivol|fetchwell|tools)/")
set(above_common "\"(lumivol|fetchwell|tools)/")
set(widget_free_lumivol "lumivol/(combined|dicom|export|host|imaging|presets|projection|removal|render|rendercontrol|settings|setup|slices|tools|view|zoom)/")
set(cores "^(platform/[A-Za-z]+\\.(h|cpp)$|common/|fetchwell/(net|log|receiver|resources|stations|settings)/|${widget_free_lumivol})")

# Appends to `violations` when `line` of `file` crosses the layering.
macro(check_include file line)
  set(reason "")
  if(line MATCHES "fetchwell/net/internal/" AND NOT file MATCHES "^fetchwell/net/")
    set(reason "internal to fetchwell/net")
  elseif(file MATCHES "^platform/" AND line MATCHES "${above_platform}")
    set(reason "platform/ is below the library and the programs")
  elseif(file MATCHES "^common/" AND line MATCHES "${above_common}")
    set(reason "common/ is below the programs")
  elseif(file MATCHES "^fetchwell/" AND line MATCHES "\"lumivol/")
    set(reason "the programs do not include each other")
  elseif(file MATCHES "^lumivol/" AND line MATCHES "\"fetchwell/")
    set(reason "the programs do not include each other")
  elseif(file MATCHES "${cores}" AND NOT file MATCHES "^lumivol/[a-z]+/bench/" AND line MATCHES "${widgets}")
    set(reason "a core without widgets")
  elseif(file MATCHES "^${widget_free_lumivol}" AND NOT file MATCHES "^lumivol/[a-z]+/bench/"
         AND line MATCHES "\"lumivol/(app|dialogs)/")
    set(reason "lumivol's cores are below its windows")
  endif()
  if(reason)
    string(APPEND violations "\n  ${file}: ${line} (${reason})")
  endif()
endmacro()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/common/*.h ${SOURCE_DIR}/common/*.cpp
     ${SOURCE_DIR}/lumivol/*.h ${SOURCE_DIR}/lumivol/*.cpp ${SOURCE_DIR}/fetchwell/*.h ${SOURCE_DIR}/fetchwell/*.cpp
     ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
set(violations "")
foreach(file ${files})
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^#include")
  foreach(line ${includes})
    check_include("${file}" "${line}")
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "Includes across the layering:${violations}")
endif()
list(LENGTH files count)
message(STATUS "Layering: the includes of ${count} files follow the code map")
