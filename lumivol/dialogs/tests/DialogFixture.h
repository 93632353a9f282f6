#pragma once
// A main window on the offscreen platform with a configured screen, recording message
// boxes and folder picker, and a host volume in shared memory to show.

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/AboutDlg.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/dialogs/tests/MainWindowProbes.h"
#include "lumivol/host/HostVolumeWriter.h"
#include "lumivol/host/tests/HostTestLock.h"
#include "lumivol/imaging/ImageLibrary.h"
#include "platform/widgets/PictureControl.h"
#include "platform/widgets/ScreenInfo.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/TestSupport.h"
#include "testsupport/widgets/RecordingFolderPicker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace lumivol {

// The window formula as the slice display must apply it (ends at +-32766).
inline int expectedGrey(int v, int level, int width)
{
    const int half = width / 2;
    const int high = std::min(level + half, 32766);
    const int low = std::max(level - half, -32766);
    const double x = v < low ? 0.0 : v > high ? 1.0 : double(v - low) / width;
    return int(x * 255.0);
}

// A projection of the whole volume, walked as the projections are defined: "CC" (0)
// along the slices into (row, column + 1), "AP" (1) along the rows and "LL" (2) along
// the columns into (n - 1 - stored slice, column + 1) and (n - 1 - stored slice, row);
// the last column and row stay out, and so do the first display slice and, along the
// slices, the last. Maximum, or 2000 + 0.3 x the mean of the values above the dataset's
// lowest value + 100.
inline std::vector<int16_t> expectedProjection(int p, bool maximum, qint16** slices, int columns, int rows, int n,
                                               int datasetMin = -1000)
{
    const int side = std::max({columns, rows, n});
    std::vector<int> best(size_t(side) * size_t(side), datasetMin), sum(best.size(), 0), count(best.size(), 0);
    const int firstSlice = p == 0 ? 0 : 1;
    for (int i = firstSlice; i <= n - 2; ++i)
        for (int y = 0; y <= rows - 2; ++y)
            for (int x = 0; x <= columns - 2; ++x) {
                const int v = slices[i][y * columns + x];
                const int row = p == 0 ? y : n - 1 - i;
                const int column = p == 2 ? y : x + 1;
                const size_t e = size_t(row) * size_t(side) + size_t(column);
                best[e] = std::max(best[e], v);
                if (v > datasetMin + 100) {
                    sum[e] += v;
                    count[e] += 1;
                }
            }
    std::vector<int16_t> out(best.size());
    for (size_t e = 0; e < out.size(); ++e)
        out[e] = int16_t(maximum ? best[e] : count[e] ? 2000 - int(float(sum[e] / count[e]) * -0.3f) : datasetMin);
    return out;
}

class DialogFixture : public ::testing::Test {
protected:
    static constexpr int kWorkArea = 700;  // the axial display is 520 x 520

    void SetUp() override
    {
        // Each test starts from a fresh profile: presets, windows and folders that
        // another test stored are not its own.
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Norvane/registry.reg"));
        platform::setScreenOverride(32, kWorkArea);
        platform::setFolderPickerService(&picker);
        // Every window starts with the splash: it closes at once here.
        lumivol::CAboutDlg::SetCloseDelay(1);
    }

    void TearDown() override
    {
        dialog.reset();
        platform::setFolderPickerService(nullptr);
        platform::setScreenOverride(0, 0);
        CLumivolApp& app = lumivolApp();
        app.HostMode = false;
        app.AutoStart = false;
        app.FreeSlices();
    }

    // A view point (client coordinates) over the middle of slice voxel (column, row).
    QPoint overVoxel(int column, int row) const
    {
        const QRect view = dialog->controlRect(lumivol::IDC_AXIAL_VIEW);
        const double sx = double(dialog->View().geometry.DisplayWidth) / dialog->View().geometry.VolumeColumns;
        const double sy = double(dialog->View().geometry.DisplayHeight) / dialog->View().geometry.VolumeRows;
        return view.topLeft() + QPoint(int((column + 0.5) * sx), int((row + 0.5) * sy));
    }

    // A volume whose values tell slice and position apart, published by the host.
    void publishHostVolume(int columns, int rows, int slices)
    {
        holdHostNames();
        volume.assign(size_t(slices), std::vector<int16_t>(size_t(columns) * size_t(rows)));
        std::vector<const int16_t*> table;
        for (int s = 0; s < slices; ++s) {
            for (size_t k = 0; k < volume[size_t(s)].size(); ++k)
                volume[size_t(s)][k] = int16_t(-1000 + (s * 97 + int(k) * 13) % 3000);
            table.push_back(volume[size_t(s)].data());
        }
        lumivol::host::HostHeader header{slices, 0.2, 0.25, 0.3, -1000, 1999, columns, rows};
        ASSERT_TRUE(host.publish(header, table, slices));
    }

    // Starts the window in host mode and waits for the volume and its projections.
    void openHostVolume()
    {
        lumivolApp().HostMode = true;
        lumivolApp().AutoStart = true;
        dialog = std::make_unique<lumivol::CLumivolDlg>(lumivolApp());
        dialog->show();
        WAIT_UNTIL(dialog->isControlEnabled(lumivol::IDC_VIEW_VOLUME), 10000);
    }

    // Drags the left button from `from` to `to` (client coordinates).
    void drag(const QPoint& from, const QPoint& to)
    {
        QWindow* window = dialog->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        QTest::mouseMove(window, (from + to) / 2);
        QTest::mouseMove(window, to);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    }

    void sendMouse(QEvent::Type type, const QPoint& client) { dialogtest::sendMouse(*dialog, type, client); }

    // The host's object names are machine-wide: only tests that use them wait for them.
    void holdHostNames()
    {
        if (!lock)
            lock = std::make_unique<HostTestLock>();
    }

    // Opens `window`'s context menu at `client` as a right click does, runs `whileOpen`
    // while the menu is shown, then chooses `command` in it (kNoCommand: closes it).
    // False when the menu did not open or had no such enabled item.
    static constexpr int kNoCommand = -1;
    static bool chooseFromContextMenu(QWidget* window, const QPoint& client, int command,
                                      const std::function<void()>& whileOpen = {})
    {
        bool chosen = false;
        // A timer of this call: when no menu opens, it goes with the call unfired.
        QTimer menuShown;
        menuShown.setSingleShot(true);
        QObject::connect(&menuShown, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            if (whileOpen)
                whileOpen();
            for (QAction* action : menu->actions())
                if (action->data().toInt() == command && action->isEnabled()) {
                    menu->setActiveAction(action);
                    chosen = true;
                }
            QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
        });
        menuShown.start(0);
        QContextMenuEvent event(QContextMenuEvent::Mouse, client, window->mapToGlobal(client));
        QApplication::sendEvent(window, &event);
        return chosen;
    }

    QPoint axialCentre() const { return dialog->controlRect(lumivol::IDC_AXIAL_VIEW).center(); }

    // The window through its probe: at rest (nothing runs or waits, the projections
    // are done and shown), its projection workers, its engine and its zooms.
    using Probe = dialogtest::MainWindowProbe;
    bool atRest() const { return Probe::atRest(*dialog); }
    bool projectionWorkersRunning() const { return Probe::projectionWorkersRunning(*dialog); }
    CPrismoClass* renderEngine() const { return Probe::renderEngine(*dialog); }
    bool renderJobRunning() const { return Probe::renderJobRunning(*dialog); }
    const CZoomWorkers& zooms() const { return Probe::zooms(*dialog); }

    template <typename W>
    W* shownWindow() const
    {
        return dialogtest::shownWindow<W>(*dialog);
    }

    // The image library that the zooms call, loaded as the program loads it.
    void loadImageLibrary() { ASSERT_TRUE(imageLibrary.Load(NORVANE_IMAGE_LIBRARY_DIR)) << imageLibrary.error().toStdString(); }

    // Before the window: it goes after the window that zooms with it.
    ImageLibraryModules imageLibrary;
    std::unique_ptr<HostTestLock> lock;
    testsupport::RecordingMessageBoxService boxes;
    testsupport::RecordingFolderPicker picker;
    lumivol::host::HostVolumeWriter host;
    std::vector<std::vector<int16_t>> volume;
    std::unique_ptr<lumivol::CLumivolDlg> dialog;
};

}  // namespace lumivol
