# The module arrows: which modules each module's sources may include, besides their own
# folder. README.md's code map says the same in words; cmake/CheckLayering.cmake checks
# every #include against this table (through the arrows' closure) and every link of the
# build against it; each module exports only its own headers (NorvaneModule.cmake), so
# an include also needs its link.
#
# One line per module folder: "<folder>: <folders it may include>". A module's tests/
# and bench/ may include what the module may include, its own module, the test
# support (testsupport/, and testsupport/widgets/ where the module has widgets) and
# tools/samplect/; a line "<folder>/tests: ..." or "<folder>/bench: ..." adds what its
# test program or benchmark links besides. A line "<folder>/main: ..." is a program's
# main. An arrow "~<folder>" reaches that folder's headers without a link (a header
# that only declares: a table's layout, an inline template, an interface that the
# tests that use it link). A new module adds its line here.
set(NORVANE_MODULE_ARROWS
  "platform: "
  "platform/widgets: platform"
  "platform/testmodule: ~platform"
  "platform/tests: platform/widgets"
  "common: platform"
  "common/xml: common"
  "common/crypto: common"
  "common/dicomtext: common"
  "common/records: common/xml common/crypto common/dicomtext"
  # Fetchwell, from the bottom up. DCMTK's network headers stay in fetchwell/net/internal/.
  "fetchwell/net: platform"
  "fetchwell/resources: platform common/dicomtext"
  "fetchwell/resources/tests: common/dicomtext"
  "fetchwell/log: fetchwell/resources common"
  "fetchwell/receiver: fetchwell/net fetchwell/log"
  "fetchwell/stations: fetchwell/net fetchwell/resources common"
  "fetchwell/settings: fetchwell/stations"
  "fetchwell/settings/tests: "
  "fetchwell/query: fetchwell/stations fetchwell/log common/records"
  "fetchwell/query/tests: fetchwell/receiver"
  "fetchwell/query/bench: "
  "fetchwell/retrieve: fetchwell/query fetchwell/receiver"
  "fetchwell/retrieve/tests: fetchwell/settings"
  "fetchwell/dialogs: fetchwell/retrieve fetchwell/settings platform/widgets"
  "fetchwell/app: fetchwell/dialogs"
  "fetchwell/app/main: fetchwell/app"
  # Lumivol: the cores, then the windows.
  "lumivol/settings: platform"
  "lumivol/slices: "
  "lumivol/view: lumivol/settings lumivol/slices lumivol/render lumivol/projection lumivol/rendercontrol"
  "lumivol/tools: lumivol/view lumivol/rendercontrol lumivol/removal lumivol/settings"
  "lumivol/imaging: ~platform"
  "lumivol/zoom: lumivol/imaging"
  "lumivol/presets: lumivol/settings"
  "lumivol/projection: platform"
  "lumivol/combined: lumivol/projection lumivol/settings"
  "lumivol/removal: "
  "lumivol/host: platform"
  "lumivol/export: platform"
  "lumivol/setup: platform lumivol/slices"
  "lumivol/rendercontrol: "
  "lumivol/dicom: lumivol/settings lumivol/slices common"
  "lumivol/dicom/bench: lumivol/app/startup"
  "lumivol/render: lumivol/presets lumivol/imaging lumivol/settings lumivol/slices"
  "lumivol/renderworker: lumivol/render platform/widgets"
  "lumivol/app: lumivol/imaging lumivol/slices common/dicomtext"
  "lumivol/dialogs: lumivol/app lumivol/zoom lumivol/rendercontrol lumivol/combined lumivol/host lumivol/dicom lumivol/export lumivol/removal lumivol/setup lumivol/tools lumivol/view lumivol/renderworker"
  "lumivol/app/startup: lumivol/dialogs"
  "lumivol/app/tests: lumivol/app/startup"
  "lumivol/app/main: lumivol/app/startup"
  # The test support and the tools serve the tests.
  "testsupport: platform ~platform/widgets"
  "testsupport/widgets: testsupport platform/widgets"
  "tools/samplect: common ~lumivol/dicom"
  "tools/testhost: lumivol/host tools/samplect"
  "tools/benchmark: "
  # Where the two programs meet: tests only, no library.
  "integration: "
  "integration/tests: fetchwell/retrieve lumivol/dicom"
)

# Modules that serve only the tests: their sources count as tests (they may play
# DICOM peers with DCMTK's network headers, and take the test support).
set(NORVANE_TEST_MODULES testsupport testsupport/widgets tools/samplect tools/testhost tools/benchmark integration)
