#include "lumivol/projection/GreyWindow.h"
#include "lumivol/projection/ProjectionJob.h"
#include "lumivol/projection/WorkerThreads.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace lumivol;

// The three workers of a dataset run at once over one store; each must give the
// projection of its own axis and the grey picture of it through its window.
TEST(CWorkerThreads, ThreeWorkersAtOnceGiveTheirAxisAndItsGreyPicture)
{
    const int columns = 20, rows = 16, slices = 12, cube = 20;
    std::vector<std::vector<int16_t>> volume(slices, std::vector<int16_t>(size_t(columns * rows)));
    std::vector<const int16_t*> table;
    for (int s = 0; s < slices; ++s) {
        for (int k = 0; k < columns * rows; ++k)
            volume[size_t(s)][size_t(k)] = int16_t((s * 131 + k * 17) % 3000 - 1000);
        table.push_back(volume[size_t(s)].data());
    }
    uint8_t grey[256];
    for (int i = 0; i < 256; ++i)
        grey[i] = uint8_t(i);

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
            ASSERT_EQ(r.picture[k * 4], uint8_t(window.step(expected[k]))) << "job " << r.job << " pixel " << k;
            ASSERT_EQ(r.picture[k * 4 + 3], 0x5A);
        }
    }
}

TEST(CWorkerThreads, WithoutAVolumeTheWorkDoesNothing)
{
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
