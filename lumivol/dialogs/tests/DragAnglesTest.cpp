// The drag angles are shared: turning the preset editor's preview turns the next
// rendering of the main view, turning the main view (or the full-screen view) turns
// every preview after it, and the next dataset's first rendering starts where the last
// drag left off.

#include "lumivol/dialogs/tests/DialogFixture.h"

#include "lumivol/dialogs/FullPrismoView.h"
#include "lumivol/dialogs/ThresholdDlg.h"
#include "lumivol/dialogs/ThresholdDlgTemplate.h"
#include "lumivol/render/PrismoClass.h"
#include "lumivol/rendercontrol/RotationDrag.h"
#include "testsupport/TestSupport.h"
#include "tools/samplect/SampleSeriesWriter.h"

#include <QComboBox>

using namespace lumivol;

namespace {

ViewAngles AnglesOf(const CPrismoClass* engine)
{
    return engine ? engine->Angles : ViewAngles{-1, -1, -1};
}

std::string Text(const ViewAngles& a)
{
    return "(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ", " + std::to_string(a.z) + ")";
}

class DragAngles : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        loadImageLibrary();
    }

    void renderAndWait()
    {
        dialog->sendCommand(IDC_CALCULATE_PRISMO);
        WAIT_UNTIL(dialogtest::renderedAndIdle(*dialog), 20000);
    }

    // The host's volume in the volume layout, rendered once.
    void openRendered()
    {
        publishHostVolume(32, 32, 32);
        openHostVolume();
        dialog->sendCommand(IDC_VIEW_VOLUME);
        renderAndWait();
    }

    // Picks a view direction in the list, as the user does, and waits for its picture.
    void chooseDirection(int index)
    {
        qobject_cast<QComboBox*>(dialog->control(IDC_VIEW_DIRECTION))->setCurrentIndex(index);
        dialog->sendCommand(IDC_VIEW_DIRECTION);
        WAIT_UNTIL(dialogtest::renderedAndIdle(*dialog), 20000);
    }

    // The preset editor, with one preview made.
    CThresholdDlg* openEditorWithPreview()
    {
        dialog->sendCommand(IDC_PRISMO_PARAMS);
        CThresholdDlg* editor = shownWindow<CThresholdDlg>();
        if (editor)
            editor->sendCommand(IDC_PREVIEW);
        return editor;
    }

    // Drags on the editor's free area (its bottom right corner) by `movement`: the
    // preview turns.
    static void dragPreview(CThresholdDlg* editor, QPoint movement)
    {
        const QPoint from(editor->width() - 5, editor->height() - 5);
        QWindow* window = editor->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        QTest::mouseMove(window, from + movement / 2);
        QTest::mouseMove(window, from + movement);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + movement);
    }
};

}  // namespace

// A turn of the preview is where the main view's next full rendering starts.
TEST_F(DragAngles, TurningThePreviewTurnsTheMainViewsNextRendering)
{
    openRendered();
    ASSERT_EQ(AnglesOf(renderEngine()), ViewAngles());
    CThresholdDlg* editor = openEditorWithPreview();
    ASSERT_TRUE(editor && editor->PreviewEngine());

    const QSize picture = editor->controlRect(IDC_PREVIEW_PICTURE).size();
    const QPoint movement(-picture.width() / 4, -picture.height() / 8);
    dragPreview(editor, movement);
    const ViewAngles turned = RotationDragAngles({}, movement.x(), movement.y(), picture.width(), picture.height(), false);
    ASSERT_NE(turned, ViewAngles());
    EXPECT_EQ(AnglesOf(editor->PreviewEngine()), turned) << Text(AnglesOf(editor->PreviewEngine()));

    renderAndWait();
    EXPECT_EQ(AnglesOf(renderEngine()), turned) << Text(AnglesOf(renderEngine()));
    EXPECT_EQ(boxes.count(), 0);
}

// A turn of the main view, in the window or in the full-screen view, is where every
// preview after it starts, also in an editor that made its first preview before.
TEST_F(DragAngles, TurningTheMainViewTurnsThePreview)
{
    for (bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full-screen view" : "main window");
        openRendered();
        CThresholdDlg* editor = openEditorWithPreview();
        ASSERT_TRUE(editor && editor->PreviewEngine());
        ASSERT_EQ(AnglesOf(editor->PreviewEngine()), ViewAngles());

        const QSize frame = dialog->controlRect(IDC_RENDERED_VIEW).size();
        const QPoint movement(frame.width() / 3, frame.height() / 5);
        if (fullScreen) {
            dialog->sendCommand(32777);
            CFullPrismoView* view = shownWindow<CFullPrismoView>();
            ASSERT_TRUE(view);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
            const QPoint from = view->rect().center();
            QTest::mousePress(view->windowHandle(), Qt::LeftButton, {}, from);
            QTest::mouseMove(view->windowHandle(), from + movement);
            QTest::mouseRelease(view->windowHandle(), Qt::LeftButton, {}, from + movement);
        } else {
            const QPoint from = dialog->controlRect(IDC_RENDERED_VIEW).center();
            drag(from, from + movement);
        }
        const ViewAngles turned = RotationDragAngles({}, movement.x(), movement.y(), frame.width(), frame.height(), false);
        ASSERT_EQ(AnglesOf(renderEngine()), turned) << Text(AnglesOf(renderEngine()));

        editor->sendCommand(IDC_PREVIEW);
        EXPECT_EQ(AnglesOf(editor->PreviewEngine()), turned) << Text(AnglesOf(editor->PreviewEngine()));
        dialog.reset();
        lumivolApp().FreeSlices();
    }
}

// A direction chosen in the list is where the turns after it start: a turn of the
// preview, then one of the main view, each stays through the full rendering after it
// (a preset chosen renders anew too). None of them snaps back to the listed direction.
TEST_F(DragAngles, TurnsAfterAChosenDirectionAreKeptByTheNextRenderings)
{
    openRendered();
    const ViewAngles rl{0, 90, 0};
    chooseDirection(3);
    ASSERT_EQ(AnglesOf(renderEngine()), rl);

    CThresholdDlg* editor = openEditorWithPreview();
    ASSERT_TRUE(editor && editor->PreviewEngine());
    ASSERT_EQ(AnglesOf(editor->PreviewEngine()), rl);
    const QSize picture = editor->controlRect(IDC_PREVIEW_PICTURE).size();
    const QPoint movement(picture.width() / 4, 0);
    dragPreview(editor, movement);
    const ViewAngles previewTurn = RotationDragAngles(rl, movement.x(), 0, picture.width(), picture.height(), false);
    ASSERT_NE(previewTurn, rl);
    renderAndWait();
    EXPECT_EQ(AnglesOf(renderEngine()), previewTurn) << Text(AnglesOf(renderEngine()));

    dialog->sendCommand(IDC_PRISMO_PARAMS);  // the editor goes
    const QRect frame = dialog->controlRect(IDC_RENDERED_VIEW);
    const QPoint turn(0, frame.height() / 6);
    drag(frame.center(), frame.center() + turn);
    const ViewAngles mainTurn = RotationDragAngles(previewTurn, 0, turn.y(), frame.width(), frame.height(), false);
    ASSERT_EQ(AnglesOf(renderEngine()), mainTurn);
    qobject_cast<QComboBox*>(dialog->control(IDC_VIEW_TYPE))->setCurrentIndex(1);
    dialog->sendCommand(IDC_VIEW_TYPE);
    WAIT_UNTIL(dialogtest::renderedAndIdle(*dialog), 20000);
    EXPECT_EQ(AnglesOf(renderEngine()), mainTurn) << Text(AnglesOf(renderEngine()));
    EXPECT_EQ(boxes.count(), 0);
}

// Each direction chosen in the list sets the drag angles: the next preview starts there.
TEST_F(DragAngles, AChosenDirectionSetsTheDragAngles)
{
    openRendered();
    struct Direction {
        int index;
        ViewAngles angles;
    };
    const Direction directions[] = {{1, {0, 180, 0}}, {2, {0, -90, 0}}, {3, {0, 90, 0}},
                                    {4, {-90, 0, 0}}, {5, {-90, 180, 0}}, {0, {0, 0, 0}}};
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.index);
        chooseDirection(d.index);
        EXPECT_EQ(AnglesOf(renderEngine()), d.angles) << Text(AnglesOf(renderEngine()));
        EXPECT_EQ(dialog->View().rendered.DragAngles, d.angles) << Text(dialog->View().rendered.DragAngles);
        CThresholdDlg* editor = openEditorWithPreview();
        ASSERT_TRUE(editor && editor->PreviewEngine());
        EXPECT_EQ(AnglesOf(editor->PreviewEngine()), d.angles) << Text(AnglesOf(editor->PreviewEngine()));
        dialog->sendCommand(IDC_PRISMO_PARAMS);
    }
    EXPECT_EQ(boxes.count(), 0);
}

// The drag angles outlive the dataset: the first rendering of the next one starts where
// the last drag left off.
TEST_F(DragAngles, TheNextDatasetsFirstRenderingStartsWhereTheLastDragLeftOff)
{
    samplect::SeriesOptions options;
    options.size = {40, 40, 32};
    const QString first = testsupport::sandboxDir() + "/first", second = testsupport::sandboxDir() + "/second";
    ASSERT_EQ(samplect::writeSampleSeries(first, options), QString());
    ASSERT_EQ(samplect::writeSampleSeries(second, options), QString());
    dialog = std::make_unique<CLumivolDlg>(lumivolApp());
    dialog->show();
    auto open = [this](const QString& folder) {
        picker.planChoice(folder);
        QTest::mouseClick(dialog->control(IDC_OPEN_DATASET), Qt::LeftButton);
        WAIT_UNTIL(dialog->isControlEnabled(IDC_VIEW_VOLUME), 10000);
        dialog->sendCommand(IDC_VIEW_VOLUME);
    };
    open(first);
    renderAndWait();
    const QRect frame = dialog->controlRect(IDC_RENDERED_VIEW);
    const QPoint movement(frame.width() / 4, 0);
    drag(frame.center(), frame.center() + movement);
    const ViewAngles turned = RotationDragAngles({}, movement.x(), 0, frame.width(), frame.height(), false);
    ASSERT_EQ(AnglesOf(renderEngine()), turned);

    open(second);
    renderAndWait();
    EXPECT_EQ(AnglesOf(renderEngine()), turned) << Text(AnglesOf(renderEngine()));
    EXPECT_EQ(boxes.count(), 0);
}
