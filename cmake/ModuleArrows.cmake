# The module arrows: which modules each module's sources may include, besides their own
# folder. README.md's code map says the same in words; cmake/CheckLayering.cmake checks
# every #include against this table (through the arrows' closure), every link of the
# build, and, after the build, every file each object read; each module exports only
# its own headers (NorvaneModule.cmake), so an include also needs its link.
#
# One line per module folder: "<folder>: <folders it may include>". A module's tests/
# and bench/ may include what the module may include, its own module, the test
# support (NORVANE_TEST_SUPPORT below: testsupport/ with its benchmark/,
# testsupport/widgets/ where the module's arrows reach Qt Widgets, and
# tools/samplect/); a line "<folder>/tests: ..." or "<folder>/bench: ..." adds what its
# test program or benchmark links besides. A line "<folder>/main: ..."
# is a program's main. An arrow "~<folder>" reaches that folder's headers without a
# link (a header that only declares: a table's layout, an inline template, an
# interface that the tests that use it link). A new module adds its line here.
#
# The third-party libraries whose use the layering decides are units of their own
# (NORVANE_THIRD_PARTY_UNITS below): Qt Widgets, DCMTK's data sets, its JPEG codecs
# and its network. An arrow to one of them is not passed on: a module whose sources
# include its headers, or that links it, names it on its own line; a module above
# reaches the module, not the library behind it. So these lines say where DCMTK and
# the widgets may appear. The arrows never loop: a table with a cycle is refused.
set(NORVANE_MODULE_ARROWS
  "platform: "
  "platform/widgets: platform qt/widgets"
  "platform/tests: platform/widgets qt/widgets"
  # The shared library: common/ itself holds app/, files/ and log/ (they use each
  # other); its other sub-folders are modules on top of it.
  "common: platform"
  "common/jpeg: common dcmtk/jpeg"
  "common/dicom: common common/jpeg dcmtk/data"
  "common/dicom/tests: dcmtk/jpeg"
  "common/xml: common"
  "common/crypto: common"
  "common/dicomtext: common common/dicom"
  "common/records: common/xml common/crypto common/dicomtext common/dicom"
  # Fetchwell, from the bottom up. DCMTK's network headers stay in fetchwell/net/internal/.
  "fetchwell/net: platform dcmtk/data dcmtk/net"
  "fetchwell/resources: platform common/dicomtext"
  "fetchwell/resources/tests: common/dicomtext"
  "fetchwell/log: fetchwell/resources common"
  "fetchwell/receiver: fetchwell/net fetchwell/log common/dicom dcmtk/data"
  "fetchwell/receiver/tests: dcmtk/jpeg dcmtk/net"
  "fetchwell/stations: fetchwell/net fetchwell/resources common"
  "fetchwell/settings: fetchwell/stations"
  "fetchwell/settings/tests: "
  "fetchwell/query: fetchwell/stations fetchwell/log common/records dcmtk/data"
  "fetchwell/query/tests: fetchwell/receiver dcmtk/net"
  "fetchwell/query/bench: "
  "fetchwell/retrieve: fetchwell/query fetchwell/receiver dcmtk/data"
  "fetchwell/retrieve/tests: fetchwell/settings dcmtk/net"
  "fetchwell/dialogs: fetchwell/retrieve fetchwell/settings platform/widgets qt/widgets"
  "fetchwell/dialogs/tests: dcmtk/data dcmtk/net"
  "fetchwell/dialogs/bench: dcmtk/data dcmtk/net"
  "fetchwell/app: fetchwell/dialogs"
  "fetchwell/app/tests: qt/widgets"
  "fetchwell/app/main: fetchwell/app qt/widgets"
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
  "lumivol/dicom: lumivol/settings lumivol/slices common/dicom dcmtk/data dcmtk/jpeg"
  "lumivol/render: lumivol/presets lumivol/imaging lumivol/settings lumivol/slices lumivol/rendercontrol"
  "lumivol/renderworker: lumivol/render platform/widgets"
  "lumivol/renderworker/tests: qt/widgets"
  "lumivol/app: lumivol/imaging lumivol/slices common/dicomtext"
  "lumivol/dialogs: lumivol/app lumivol/zoom lumivol/rendercontrol lumivol/combined lumivol/host lumivol/dicom lumivol/export lumivol/removal lumivol/setup lumivol/tools lumivol/view lumivol/renderworker qt/widgets"
  "lumivol/dialogs/tests: dcmtk/data"
  "lumivol/app/startup: lumivol/dialogs qt/widgets dcmtk/data"
  "lumivol/app/tests: lumivol/app/startup qt/widgets"
  "lumivol/app/main: lumivol/app/startup qt/widgets"
  "lumivol/dicom/bench: lumivol/app/startup qt/widgets"
  # The test support serves the tests and the benchmarks: the benchmarks' helpers under
  # everything, the rest on the platform.
  "testsupport/benchmark: "
  "testsupport: platform ~platform/widgets"
  "testsupport/widgets: testsupport platform/widgets qt/widgets"
  # The programs for the tests and the quick start, on top. The sample series maker's
  # library serves the tests and benchmarks too (VolumeRun.h: its volume on a
  # benchmark's command line, for benchmarks that link bench_support).
  "tools/samplect: common ~lumivol/dicom ~testsupport/benchmark dcmtk/data dcmtk/jpeg"
  "tools/testhost: lumivol/host tools/samplect"
  "tools/archivesettings: fetchwell/stations"
  "tools/archivesettings/tests: fetchwell/settings"
  # Where the two programs meet: tests only, no library.
  "integration: "
  "integration/tests: fetchwell/retrieve lumivol/dicom"
)

# The third-party units: "<unit>: <its imported targets> | <its header folders>". A
# header belongs to a unit when its include names one of the folders ("QtWidgets/...")
# or when it stands in one of them below the targets' include directories
# (<QPushButton>); DCMTK's JPEG codecs hold the image module that their headers
# include. Other libraries are free to every module that links them
# (NORVANE_FREE_LIBRARIES below).
set(NORVANE_THIRD_PARTY_UNITS
  "qt/widgets: Qt6::Widgets | QtWidgets"
  "dcmtk/data: DCMTK::config DCMTK::ofstd DCMTK::oflog DCMTK::dcmdata | dcmtk/config dcmtk/ofstd dcmtk/oflog dcmtk/dcmdata"
  "dcmtk/jpeg: DCMTK::dcmjpeg DCMTK::ijg8 DCMTK::ijg12 DCMTK::ijg16 | dcmtk/dcmjpeg dcmtk/dcmimgle"
  "dcmtk/net: DCMTK::dcmnet | dcmtk/dcmnet"
)
# The imported targets of the libraries that are free to every module: a link to an
# imported target that neither a unit above nor this list names is refused, and so is
# a link to a plain library name ("dcmnet") or to a target of no module. A new
# library adds its imported target here or to a unit.
set(NORVANE_FREE_LIBRARIES Qt6::Core Qt6::Gui Qt6::Xml Qt6::Network Qt6::Test GTest::gtest Threads::Threads
    JPEG::JPEG TIFF::TIFF VolPack::VolPack System::dl System::rt)
# Header folders every header of which belongs to a unit above: a DCMTK library that
# no unit names (dcmsr, dcmtls, ...) is used nowhere until the table says where.
set(NORVANE_THIRD_PARTY_ROOTS dcmtk)

# "<module>: <units>": the module's library sources include these units only in its
# internal/ folder, whose headers nothing else reaches (its tests do).
set(NORVANE_INTERNAL_UNITS "fetchwell/net: dcmtk/net")

# Modules that serve only the tests: their sources count as tests (they take the test
# support, and may play DICOM peers). Not testsupport/benchmark: the benchmarks link it
# without the tests, so it keeps to its own line.
set(NORVANE_TEST_MODULES testsupport testsupport/widgets tools/samplect tools/testhost integration)
# The modules that serve the tests and benchmarks, which every test and benchmark may
# use: the test support (the benchmarks' helpers too) and the sample CT series.
set(NORVANE_TEST_SUPPORT testsupport testsupport/widgets testsupport/benchmark tools/samplect)
