// A pixel pass that runs out of memory refuses the load and says why, rather than show
// the slices it read beside slices of air as if the series were loaded.

#include "lumivol/dicom/DicomSeries.h"
#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "lumivol/slices/SliceStore.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

namespace lumivol {

namespace {

constexpr samplect::VolumeSize kSize{1024, 1024, 6};

// The address space this process uses now.
rlim_t addressSpaceInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(::sysconf(_SC_PAGESIZE));
}

// The series of the folder in the arguments, read with one thread under a limit of
// address space that leaves room for the slice store and a megabyte more: the plain
// files are read straight into their slices, but DCMTK needs room of its own to inflate
// a deflated file's pixel data (2 MB), which it cannot have. Exit code 0 when the load
// is refused with the one message that says why.
testsupport::ChildRegistration pixelPassWithoutMemory("pixel-pass-without-memory", [](const QStringList& args) {
    testsupport::RecordingMessageBoxService boxes;
    CDicomSeries series(args.value(0));
    series.SetDecodeThreads(1);
    if (series.Count != kSize.slices)
        return 2;
    const rlim_t allowed = addressSpaceInUse() + rlim_t(series.VolumeBytes) + (1u << 20);
    const rlimit limit{allowed, allowed};
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return 3;
    CSliceStore store;
    const bool loaded = series.LoadSlices(store);
    const bool storeFreed = store.Slices == nullptr;
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &none);
    if (loaded || !storeFreed)
        return 4;
    if (boxes.count() != 1)
        return 10 + boxes.count();
    const bool told = boxes.boxes()[0].text == QStringLiteral("Not enough Memory to load the dataset")
        && boxes.boxes()[0].caption == QStringLiteral("Lumivol Error");
    return told ? 0 : 5;
});

}  // namespace

TEST(PixelPassMemory, LoadWithoutMemoryIsRefusedWithTheReason)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator reserves address space of its own";
#endif
    const QString folder = dicomtest::newFolder(QStringLiteral("memory"));
    dicomtest::writeSeries(folder, samplect::SeriesForm::SingleNative, kSize);
    for (int n = 4; n <= kSize.slices; ++n)
        dicomtest::deflate(dicomtest::seriesFile(folder, n));
    QByteArray output;
    EXPECT_EQ(testsupport::runProgram(testsupport::selfPath(), {"--child", "pixel-pass-without-memory", folder}, 60000,
                                      &output),
              0)
        << output.toStdString();
}

}  // namespace lumivol
