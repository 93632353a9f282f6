/*
 * Runs the projection worker as a thread and checks the buffers it was pointed at. A test fills
 * the worker's fields, calls start, then join, and reads the buffers only once join has succeeded.
 * The worker is given raw pointers, so the vectors behind them must outlive the thread. Running
 * short of memory needs a lowered address-space limit on the whole process, so that case runs in a
 * child process of the same binary and reports by exit code.
 */
#include "lumivol/projection/GreyWindow.h"
#include "lumivol/projection/ProjectionJob.h"
#include "lumivol/projection/WorkerThreads.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <vector>

using namespace lumivol;

namespace {

// The address space this process uses now.
size_t AddressSpaceInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The first field of statm is the total size in pages, hence the factor: 25000 pages of 4096
    // bytes are 102400000 bytes.
    return size_t(statm.readAll().split(' ').value(0).toULongLong()) * size_t(::sysconf(_SC_PAGESIZE));
}

// A mean projection of an 8192 x 8192 picture whose working tables (384 MB) do not fit
// in what the process may still take: the worker ends with OutOfMemory and the picture
// at DatasetMin (exit code 0), instead of dying of the exception.
testsupport::ChildRegistration meanWithoutMemory("mean-without-memory", [](const QStringList&) {
    const int cube = 8192;
    std::vector<int16_t> slice(64, 500);
    const int16_t* table[2] = {slice.data(), slice.data()};
    // These 128 MB are taken before the address space is measured, so they do not eat into the
    // allowance. The 7 differs from DatasetMin, so an unwritten picture shows.
    std::vector<int16_t> projection(size_t(cube) * size_t(cube), 7);
    CWorkerThreads worker;
    worker.Kind = 2;
    worker.Job = CWorkerThreads::kJobSlices;
    worker.Slices = table;
    worker.SliceCount = 2;
    worker.Columns = worker.Rows = 8;
    worker.Projection = projection.data();
    worker.OutWidth = worker.OutHeight = cube;
    worker.DatasetMin = -1000;
    // Leaves 96 MB beyond what is in use, which is short of the 384 MB of tables.
    const rlim_t allowed = rlim_t(AddressSpaceInUse() + (96u << 20));
    const rlimit limit{allowed, allowed};
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return 3;
    // Exit code 3 means the limit could not be set, 2 that the thread did not start or end in
    // time, 1 a wrong result.
    if (!worker.start() || !worker.join(60000))
        return 2;
    return worker.OutOfMemory.load() && projection.front() == -1000 && projection.back() == -1000 ? 0 : 1;
});

}  // namespace

TEST(CWorkerThreads, AProjectionWithoutMemoryForItsTablesSaysSo)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator reserves address space of its own";
#endif
    QByteArray output;
    EXPECT_EQ(testsupport::runProgram(testsupport::selfPath(), {"--child", "mean-without-memory"}, 60000, &output), 0)
        << output.toStdString();
}

// The three workers of a dataset run at once over one store; each must give the
// projection of its own axis and the grey picture of it through its window.
TEST(CWorkerThreads, ThreeWorkersAtOnceGiveTheirAxisAndItsGreyPicture)
{
    const int columns = 20, rows = 16, slices = 12, cube = 20;
    std::vector<std::vector<int16_t>> volume(slices, std::vector<int16_t>(size_t(columns * rows)));
    std::vector<const int16_t*> table;
    for (int s = 0; s < slices; ++s) {
        // Values run from -1000 to 1999 and differ along all three axes: slice 2, k = 200 gives
        // 3662 % 3000 - 1000 = -338.
        for (int k = 0; k < columns * rows; ++k)
            volume[size_t(s)][size_t(k)] = int16_t((s * 131 + k * 17) % 3000 - 1000);
        table.push_back(volume[size_t(s)].data());
    }
    // An identity table, so a picture byte is the window step itself.
    uint8_t grey[256];
    for (int i = 0; i < 256; ++i)
        grey[i] = uint8_t(i);

    // Members are destroyed in reverse order, so the worker goes before the buffers it points to.
    struct Run {
        int job;
        ProjectionAxis axis;
        std::vector<int16_t> projection;
        std::vector<uint8_t> picture;
        std::unique_ptr<CWorkerThreads> worker;
    };
    Run runs[] = {{1, ProjectionAxis::Slices, {}, {}, {}},
                  {3, ProjectionAxis::Rows, {}, {}, {}},
                  {4, ProjectionAxis::Columns, {}, {}, {}}};
    // All three are started before the first join, so that their work can overlap.
    for (Run& r : runs) {
        r.projection.assign(size_t(cube * cube), 0);
        r.picture.assign(size_t(cube * cube * 4), 0x5A);
        r.worker = std::make_unique<CWorkerThreads>();
        CWorkerThreads& w = *r.worker;
        w.Kind = 2;
        w.Job = r.job;
        w.Slices = table.data();
        w.SliceCount = slices;
        w.Columns = columns;
        w.Rows = rows;
        w.Projection = r.projection.data();
        w.Output = r.picture.data();
        w.OutWidth = w.OutHeight = cube;
        w.BytesPerPixel = 4;
        w.GreyTable = grey;
        w.WindowLevel = 2200;
        w.WindowWidth = 3030;
        w.DatasetMin = -1000;
        w.SlabMode = -1;
        ASSERT_TRUE(w.start());
    }
    for (Run& r : runs) {
        ASSERT_TRUE(r.worker->join(10000));
        // The same input goes through project() on this thread; kind, window and DatasetMin must
        // match the worker's fields above.
        ProjectionInput in;
        in.slices = table.data();
        in.sliceCount = slices;
        in.columns = columns;
        in.rows = rows;
        in.outWidth = in.outHeight = cube;
        in.kind = ProjectionKind::Mean;
        in.datasetMin = -1000;
        in.slabMode = -1;
        std::vector<int16_t> expected(size_t(cube * cube));
        project(r.axis, in, expected.data());
        EXPECT_EQ(r.projection, expected) << "job " << r.job;
        const GreyWindow window{2200, 3030, 32000};
        for (size_t k = 0; k < expected.size(); ++k) {
            // The first byte of each pixel carries the grey, and the fourth must keep its 0x5A
            // filling.
            ASSERT_EQ(r.picture[k * 4], uint8_t(window.step(expected[k]))) << "job " << r.job << " pixel " << k;
            ASSERT_EQ(r.picture[k * 4 + 3], 0x5A);
        }
    }
}

TEST(CWorkerThreads, WithoutAVolumeTheWorkDoesNothing)
{
    // Slices and the volume's dimensions stay unset; start and join must succeed all the same and
    // leave the 9s alone.
    std::vector<int16_t> projection(16, 9);
    CWorkerThreads w;
    w.Kind = 1;
    w.Job = 1;
    w.Projection = projection.data();
    w.OutWidth = w.OutHeight = 4;
    ASSERT_TRUE(w.start());
    ASSERT_TRUE(w.join(10000));
    EXPECT_EQ(projection, std::vector<int16_t>(16, 9));
}
