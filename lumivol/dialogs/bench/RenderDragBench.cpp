// Times the rendered view in the real main window on the 512x512x400 sample jaw:
// with the default box (step 1) and without a box (step 2), a 50-step rotation drag at
// zoom 1.0 and 2.0, each step from the mouse event to the zoomed picture on the
// canvas, against one RenderView of the same engine in the same run; then a step-4
// preview of the preset editor; then a window/level drag on the "LL" view while the
// projections run, against the same drag once they are done. Run by hand (offscreen is
// fine):
//     QT_QPA_PLATFORM=offscreen build/lumivol/dialogs/bench/lumivol_render_drag_bench [--size CxRxS]

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/dialogs/ThresholdDlg.h"
#include "lumivol/dialogs/ThresholdDlgTemplate.h"
#include "lumivol/dialogs/tests/MainWindowProbes.h"
#include "lumivol/host/HostVolumeWriter.h"
#include "lumivol/imaging/ImageLibrary.h"
#include "lumivol/render/PrismoClass.h"
#include "lumivol/render/StageClock.h"
#include "platform/widgets/Trackbar.h"
#include "testsupport/benchmark/Median.h"
#include "tools/samplect/LoadedJawVolume.h"
#include "tools/samplect/VolumeRun.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace lumivol;

namespace {

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The zoom factor by a zoom drag, as the user sets it.
void SetZoom(CLumivolDlg& dialog, double zoom)
{
    dialog.sendCommand(IDC_ZOOM);
    const QPoint start(500, 500);
    dialog.RenderedMouseDown(start);
    dialog.RenderedMouseMove(start + QPoint(0, zoom > 1.5 ? 45 : 0), QSize(400, 400), false);
    dialog.RenderedMouseUp();
    dialog.sendCommand(IDC_ZOOM);
}

// Median milliseconds of one drag step, from the move to the zoomed picture painted.
double DragSteps(CLumivolDlg& dialog, int steps)
{
    const QSize frame = dialog.controlRect(IDC_RENDERED_VIEW).size();
    const QPoint start(500, 500);
    std::vector<double> times;
    dialog.RenderedMouseDown(start);
    for (int i = 1; i <= steps; ++i) {
        StageClock clock;
        dialog.RenderedMouseMove(start + QPoint(i * frame.width() / (2 * steps), i), frame, false);
        WaitFor([&] { return dialog.Pictures().ZoomedReady; }, 60000);
        times.push_back(clock.lap());
    }
    dialog.RenderedMouseUp();
    return bench::median(times);
}

// Milliseconds the window takes to handle one step of a window/level drag on the "LL"
// view: the median step and the slowest.
struct DragStepTimes {
    double median = 0;
    double slowest = 0;
};

DragStepTimes WindowLevelDragSteps(CLumivolDlg& dialog, int steps)
{
    const QPoint at = dialog.controlRect(IDC_LL_VIEW).center();
    std::vector<double> times;
    dialogtest::sendMouse(dialog, QEvent::MouseButtonPress, at);
    for (int i = 1; i <= steps; ++i) {
        StageClock clock;
        dialogtest::sendMouse(dialog, QEvent::MouseMove, at + QPoint(i, -i));
        times.push_back(clock.lap());
    }
    dialogtest::sendMouse(dialog, QEvent::MouseButtonRelease, at + QPoint(steps, -steps));
    return {bench::median(times), *std::max_element(times.begin(), times.end())};
}

double OneRenderView(CLumivolDlg& dialog)
{
    CPrismoClass* engine = dialogtest::MainWindowProbe::renderEngine(dialog);
    StageClock clock;
    engine->RenderView();
    return clock.lap();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    samplect::VolumeSize size{512, 512, 400};
    bench::CommandLine line;
    line.option("--size", "CxRxS", bench::volumeSize(size), "the sample jaw volume's size");
    if (!line.read(argc, argv))
        return line.exitStatus();
    ImageLibraryModules modules;
    if (!modules.Load(NORVANE_IMAGE_LIBRARY_DIR)) {
        std::fprintf(stderr, "%s\n", qPrintable(modules.error()));
        return 1;
    }
    const samplect::LoadedJawVolume volume(size);
    host::HostVolumeWriter host;
    if (!host.publish({size.slices, 0.2, 0.2, 0.2, -1000, 3000, size.columns, size.rows}, volume.constTable(),
                      size.slices)) {
        std::fprintf(stderr, "cannot publish the volume\n");
        return 1;
    }
    CLumivolApp& app = lumivolApp();
    app.HostMode = true;
    app.AutoStart = true;
    CLumivolDlg dialog(app);
    dialog.show();
    if (!WaitFor([&] { return dialog.isControlEnabled(IDC_VIEW_VOLUME); }, 120000))
        return 1;
    dialog.sendCommand(IDC_VIEW_VOLUME);
    std::printf("Rotation drag in the rendered view, %dx%dx%d, median of 50 steps (mouse event to zoomed picture "
                "on the canvas); (xN) = against one RenderView of the same engine\n",
                size.columns, size.rows, size.slices);
    for (bool box : {true, false}) {
        dialog.setCheck(IDC_BOX, box);
        dialog.sendCommand(IDC_CALCULATE_PRISMO);
        if (!WaitFor([&] { return dialogtest::renderedAndIdle(dialog); }, 600000))
            return 1;
        const double renderView = OneRenderView(dialog);
        for (double zoom : {1.0, 2.0}) {
            SetZoom(dialog, zoom);
            const double step = DragSteps(dialog, 50);
            std::printf("  %s, step %.0f, zoom %.1f: %7.1f ms a step (x%.2f); RenderView %7.1f ms\n",
                        box ? "default box" : "no box     ", dialog.View().rendered.SamplingStep,
                        dialog.View().rendered.ZoomFactor, step, step / renderView, renderView);
        }
        dialog.sendCommand(IDC_RESET_PAN_ZOOM);
    }
    dialog.sendCommand(IDC_PRISMO_PARAMS);
    CThresholdDlg* editor = dialogtest::shownWindow<CThresholdDlg>(dialog);
    if (!editor)
        return 1;
    std::vector<double> previews;
    platform::Trackbar* slider = editor->trackbar(kRangeControls[3].brightnessSlider);
    for (int i = 0; i < 5; ++i) {
        const int before = editor->PreviewCount();
        StageClock clock;
        slider->setPosition(60 + i);
        slider->onScroll(platform::Trackbar::kThumbTrack, 60 + i);
        WaitFor([&] { return editor->PreviewCount() > before; }, 60000);
        previews.push_back(clock.lap());
    }
    std::printf("Preset editor preview at step %d: %.1f ms (median of 5)\n", editor->LastPreviewStep(),
                bench::median(previews));

    dialog.sendCommand(IDC_PRISMO_PARAMS);
    dialog.sendCommand(IDC_WINDOW_LEVEL);
    if (!WaitFor([&] { return dialogtest::MainWindowProbe::atRest(dialog); }, 120000))
        return 1;
    const DragStepTimes idle = WindowLevelDragSteps(dialog, 20);
    StageClock projections;
    dialog.sendCommand(dialog.isChecked(IDC_MIP) ? IDC_RADIOGRAPH : IDC_MIP);
    const DragStepTimes running = WindowLevelDragSteps(dialog, 20);
    if (!WaitFor([&] { return dialogtest::MainWindowProbe::atRest(dialog); }, 120000))
        return 1;
    std::printf("Window/level drag on the \"LL\" view, 20 steps (mouse event handled), started with the "
                "projections (they took %.1f ms):\n",
                projections.lap());
    std::printf("  while they run: median %.2f ms, slowest %.2f ms; once done: median %.2f ms, slowest %.2f ms "
                "(slowest x%.2f)\n",
                running.median, running.slowest, idle.median, idle.slowest, running.slowest / idle.slowest);
    return 0;
}
