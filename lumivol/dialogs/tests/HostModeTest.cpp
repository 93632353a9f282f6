#include "lumivol/dialogs/tests/DialogFixture.h"

using namespace lumivol;

using HostMode = DialogFixture;

TEST_F(HostMode, TheStoreShowsTheHostsSlicesInOrderAndTheHostSeesChanges)
{
    publishHostVolume(24, 20, 7);
    openHostVolume();
    CLumivolApp& app = lumivolApp();
    ASSERT_NE(app.Slices, nullptr);
    EXPECT_EQ(app.SliceCount, 0);  // none of the host's slices is ours to free
    for (int s = 0; s < 7; ++s)
        EXPECT_EQ(app.Slices[s][5], volume[size_t(s)][5]) << "store slice " << s;
    EXPECT_EQ(dialog->View().geometry.CurrentSlice, 3);
    EXPECT_EQ(dialog->View().geometry.VolumeColumns, 24);
    EXPECT_EQ(dialog->View().geometry.CubeSide, 24);
    EXPECT_EQ(dialog->View().geometry.DatasetMin, -1000);
    EXPECT_FALSE(dialog->isControlEnabled(IDC_OPEN_DATASET));
    EXPECT_TRUE(dialog->windowTitle().startsWith("Lumivol [3/7]")) << dialog->windowTitle().toStdString();

    dialog->ApplyHuOffsetChange(10);
    for (int s = 0; s < 7; ++s)
        EXPECT_EQ(host.slice(s)[5], volume[size_t(s)][5] + 10) << "store slice " << s;
    EXPECT_EQ(dialog->View().geometry.DatasetMin, -990);
}

// In the host's memory too an offset change loses nothing: the no-data value stays,
// and a change that would push a value below -32768 is refused whole.
TEST_F(HostMode, AnOffsetChangeKeepsTheNoDataValueAndNeverSaturates)
{
    publishHostVolume(8, 8, 3);
    host.slice(1)[0] = 32767;  // the no-data value
    openHostVolume();
    EXPECT_TRUE(dialog->ApplyHuOffsetChange(-10));
    EXPECT_EQ(host.slice(1)[0], 32767);
    EXPECT_EQ(host.slice(0)[1], volume[0][1] - 10);
    EXPECT_FALSE(dialog->ApplyHuOffsetChange(-32000));
    EXPECT_EQ(host.slice(0)[1], volume[0][1] - 10);
}

TEST_F(HostMode, WithoutAHostTheWindowStaysEmpty)
{
    holdHostNames();
    lumivolApp().HostMode = true;
    dialog = std::make_unique<CLumivolDlg>(lumivolApp());
    dialog->show();
    WAIT_UNTIL(atRest(), 5000);  // the host's volume has been looked for
    EXPECT_EQ(lumivolApp().Slices, nullptr);
    EXPECT_TRUE(dialog->Pictures().AxialPicture.empty());
    EXPECT_FALSE(dialog->isControlEnabled(IDC_VIEW_VOLUME));
    EXPECT_EQ(boxes.count(), 0);
}

// The store and the projection buffers change only after the workers that use them
// have ended (checked under the sanitizers): an offset change, a recomputation asked
// for (done once they are gone) and a close while all three workers run.
TEST_F(HostMode, WorkersEndBeforeTheirVolumeOrBuffersChange)
{
    publishHostVolume(96, 96, 96);
    openHostVolume();
    dialog->sendCommand(IDC_MIP);
    ASSERT_TRUE(projectionWorkersRunning());
    dialog->ApplyHuOffsetChange(5);  // starts the projections afresh
    EXPECT_EQ(host.slice(0)[1], volume[0][1] + 5);
    dialog->sendCommand(IDC_RADIOGRAPH);  // workers still run: recomputed once they are gone
    WAIT_UNTIL(atRest(), 10000);
    const int datasetMin = dialog->View().geometry.DatasetMin;
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(dialog->Pictures().Projections[size_t(p)],
                  expectedProjection(p, false, lumivolApp().Slices, 96, 96, 96, datasetMin))
            << "projection " << p;
    dialog->sendCommand(IDC_MIP);
    ASSERT_TRUE(projectionWorkersRunning());
    dialog->close();
    EXPECT_TRUE(dialog->Pictures().Projections[0].empty());
    EXPECT_TRUE(dialog->Pictures().ProjectionPictures[0].empty());
}
