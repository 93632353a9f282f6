#include "lumivol/dialogs/tests/DialogFixture.h"

#include "lumivol/dialogs/ThresholdDlg.h"
#include "lumivol/dialogs/ThresholdDlgTemplate.h"
#include "platform/widgets/Trackbar.h"

#include "platform/FileNameText.h"
#include "platform/FolderListing.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/widgets/FolderBrowser.h"
#include "testsupport/TestSupport.h"
#include "tools/samplect/SampleSeriesWriter.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QDir>
#include <QWindow>
#include <QFile>

#include <cstdio>

using namespace lumivol;

namespace {

class OpenDataset : public DialogFixture {
protected:
    QString writeSeries(const QString& name, samplect::SeriesForm form = samplect::SeriesForm::SingleNative)
    {
        const QString folder = testsupport::sandboxDir() + "/" + name;
        samplect::SeriesOptions options;
        options.size = {32, 24, 12};
        options.form = form;
        EXPECT_EQ(samplect::writeSampleSeries(folder, options), QString());
        return folder;
    }

    void startWindow()
    {
        dialog = std::make_unique<CLumivolDlg>(lumivolApp());
        dialog->show();
        WAIT_UNTIL(dialog->View().BytesPerPixel > 0, 5000);  // the first paint
    }

    void open(const QString& folder)
    {
        picker.planChoice(folder);
        QTest::mouseClick(dialog->control(IDC_OPEN_DATASET), Qt::LeftButton);
    }

    platform::Profile& profile() { return platform::applicationProfile(); }
};

class OpenDatasetFormats : public OpenDataset, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(OpenDatasetFormats, APickedSeriesShowsItsFirstSliceThroughTheAxialWindow)
{
    const int bitsPerPixel = GetParam();
    platform::setScreenOverride(bitsPerPixel, kWorkArea);
    const QString folder = writeSeries("series");
    startWindow();
    open(folder);

    ASSERT_EQ(picker.requests().size(), 1u);
    EXPECT_EQ(picker.requests()[0].title, "Please Select Image Data Folder");
    EXPECT_EQ(picker.requests()[0].start, QDir::homePath());
    EXPECT_EQ(profile().getString("Default Settings", "LastFolderLocation", ""), folder);
    EXPECT_EQ(dialog->windowTitle(), "Lumivol [1/12] " + folder);
    EXPECT_EQ(dialog->View().geometry.VolumeColumns, 32);
    EXPECT_EQ(dialog->View().geometry.VolumeRows, 24);
    EXPECT_EQ(dialog->View().geometry.CubeSide, 32);
    EXPECT_EQ(boxes.count(), 0);

    const int bytes = bitsPerPixel / 8;
    const int16_t* slice = lumivolApp().Slices[0];
    for (size_t k = 0; k < 32 * 24; ++k)
        for (int b = 0; b < 3; ++b)
            ASSERT_EQ(dialog->Pictures().AxialPicture[k * size_t(bytes) + size_t(b)], expectedGrey(slice[k], 80, 3000))
                << "value " << slice[k];
    WAIT_UNTIL(dialog->isControlEnabled(IDC_VIEW_VOLUME), 10000);
}

INSTANTIATE_TEST_SUITE_P(PixelFormats, OpenDatasetFormats, ::testing::Values(24, 32));

TEST_F(OpenDataset, AnOffsetFileRaisesEveryValueAndIsRemembered)
{
    const QString folder = writeSeries("plain");
    startWindow();
    open(folder);
    std::vector<int16_t> plain(lumivolApp().Slices[3], lumivolApp().Slices[3] + 32 * 24);
    EXPECT_EQ(profile().getInt("Default Settings", "HUOffset", -1), -1);  // nothing written

    QFile offset(folder + "/_Offset.txt");
    ASSERT_TRUE(offset.open(QIODevice::WriteOnly));
    offset.write("25 calibrated\n");
    offset.close();
    open(folder);
    EXPECT_EQ(dialog->View().geometry.HuOffset, 25);
    EXPECT_EQ(profile().getInt("Default Settings", "HUOffset", -1), 25);
    EXPECT_EQ(profile().getInt("Default Settings", "AutoVol", -1), 1);
    for (size_t k = 0; k < plain.size(); ++k)
        ASSERT_EQ(lumivolApp().Slices[3][k], plain[k] + 25) << k;

    // Without the file the remembered offset applies.
    ASSERT_TRUE(QFile::remove(folder + "/_Offset.txt"));
    open(folder);
    EXPECT_EQ(dialog->View().geometry.HuOffset, 25);
}

// A preset editor left open across Open Dataset takes the new dataset's CT range: it
// shows it, and its sliders and the checks of Apply follow it.
TEST_F(OpenDataset, AnOpenPresetEditorTakesTheNewDatasetsRange)
{
    const QString first = writeSeries("first");
    const QString raised = writeSeries("raised");
    QFile offset(raised + "/_Offset.txt");
    ASSERT_TRUE(offset.open(QIODevice::WriteOnly));
    offset.write("500");
    offset.close();
    startWindow();
    open(first);
    dialog->sendCommand(IDC_PRISMO_PARAMS);
    CThresholdDlg* editor = shownWindow<CThresholdDlg>();
    ASSERT_TRUE(editor);
    const int firstMax = dialog->View().geometry.DatasetMax;

    open(raised);
    ASSERT_EQ(shownWindow<CThresholdDlg>(), editor) << "left open";
    const VolumeGeometry& now = dialog->View().geometry;
    ASSERT_EQ(now.DatasetMax, firstMax + 500);
    EXPECT_EQ(editor->controlText(IDC_DATASET_MIN), QString::number(now.DatasetMin));
    EXPECT_EQ(editor->controlText(IDC_DATASET_MAX), QString::number(now.DatasetMax));
    EXPECT_EQ(editor->Store().DatasetMin, now.DatasetMin);
    EXPECT_EQ(editor->Store().DatasetMax, now.DatasetMax);
    EXPECT_EQ(editor->trackbar(kRangeControls[0].lowSlider)->minimum(), now.DatasetMin);
    EXPECT_EQ(editor->trackbar(kRangeControls[0].highSlider)->maximum(), now.DatasetMax);
}

// A cancelled choice keeps the dataset and its title; a folder without a series (the
// patient folder above the series, an easy mistake) is reported, and the old dataset
// is gone with its name in the title.
TEST_F(OpenDataset, AFolderWithoutASeriesIsReportedAndACancelKeepsTheDataset)
{
    const QString folder = writeSeries("patient/good");
    startWindow();
    const QString untitled = dialog->windowTitle();
    open(folder);
    ASSERT_EQ(dialog->View().geometry.VolumeSlices, 12);
    const QString titled = "Lumivol [1/12] " + folder;
    ASSERT_EQ(dialog->windowTitle().toStdString(), titled.toStdString());

    picker.planCancel();
    QTest::mouseClick(dialog->control(IDC_OPEN_DATASET), Qt::LeftButton);
    EXPECT_EQ(dialog->View().geometry.VolumeSlices, 12);
    EXPECT_NE(lumivolApp().Slices, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), titled.toStdString());
    EXPECT_EQ(boxes.count(), 0);

    open(testsupport::sandboxDir() + "/patient");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Image Data could not be loaded");
    EXPECT_EQ(boxes.boxes()[0].caption, "Error Loading Dataset");
    EXPECT_EQ(dialog->View().geometry.VolumeSlices, 0);
    EXPECT_EQ(lumivolApp().Slices, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), untitled.toStdString()) << "no dataset named";
}

// A series whose frames claim 65535 x 65535 pixels cannot be held: it is refused with a
// message before anything is allocated, and the program goes on with nothing loaded.
TEST_F(OpenDataset, AVolumeTooLargeToHoldIsRefusedWithAMessage)
{
    const QString folder = writeSeries("huge", samplect::SeriesForm::MultiNative);
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    DcmFileFormat file;
    const std::string path = (folder + "/" + files[0]).toStdString();
    ASSERT_TRUE(file.loadFile(path.c_str()).good());
    ASSERT_TRUE(file.getDataset()->putAndInsertUint16(DCM_Rows, 65535).good());
    ASSERT_TRUE(file.getDataset()->putAndInsertUint16(DCM_Columns, 65535).good());
    // The file meta information, with the scanner's title, stays as it was.
    ASSERT_TRUE(file.saveFile(path.c_str(), EXS_Unknown, EET_ExplicitLength, EGL_recalcGL, EPD_noChange, 0, 0,
                              EWM_fileformat)
                    .good());
    startWindow();
    open(folder);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, "Not enough Memory to load the dataset");
    EXPECT_EQ(boxes.boxes()[0].caption, "Lumivol Error");
    EXPECT_EQ(boxes.boxes()[1].text, "Image Data could not be loaded");
    EXPECT_EQ(dialog->View().geometry.VolumeSlices, 0);
    EXPECT_EQ(lumivolApp().Slices, nullptr);
}

namespace {

// Answers the folder browser that Open Dataset shows as a person would: goes up when
// it starts in another dataset folder, notes the folders it lists and picks `folder`.
class BrowserAnswer {
public:
    explicit BrowserAnswer(const QString& folder)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, folder] {
            auto* browser = dynamic_cast<platform::FolderBrowser*>(QApplication::activeModalWidget());
            if (!browser)
                return;
            m_poll.stop();
            started = browser->folder();
            if (started != platform::parentFolder(folder))
                browser->findChild<QPushButton*>("up")->click();
            auto* list = browser->findChild<QListWidget*>("folders");
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem* item = list->item(i);
                listed << item->data(Qt::UserRole).toString();
                shown << item->text();
                if (listed.back() == folder)
                    list->setCurrentItem(item);
            }
            browser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        m_poll.start(10);
    }

    QString started;
    QStringList listed, shown;

private:
    QTimer m_poll;
};

}  // namespace

// Folders named in Latin-1, in Shift-JIS or with stray bytes: the program's folder
// browser lists them, the one picked loads with its own HU offset, and it is remembered byte for byte (in
// the store's hex form, read back by a store of its own) to be the next start folder.
TEST_F(OpenDataset, FoldersWhoseNamesAreNotUtf8AreListedOpenedAndRemembered)
{
    const struct {
        const char* what;
        QByteArray name;
        QString shown;
    } cases[] = {
        {"Latin-1", "caf\xe9 \xc9t\xe9", QString::fromUtf8("caf\xef\xbf\xbd \xef\xbf\xbdt\xef\xbf\xbd")},
        {"Shift-JIS", "\x83\x66\x81\x5b\x83\x5e", QString::fromUtf8("\xef\xbf\xbd" "f" "\xef\xbf\xbd" "[" "\xef\xbf\xbd" "^")},
        {"stray bytes", "scan \xff\xfe", QString::fromUtf8("scan \xef\xbf\xbd\xef\xbf\xbd")},
    };
    platform::setFolderPickerService(nullptr);  // the program's own browser
    const QByteArray root = QFile::encodeName(testsupport::sandboxDir() + "/odd");
    QStringList folders;
    for (const auto& c : cases) {
        const QString plain = writeSeries(QString("odd/plain-") + c.what);
        QFile offset(plain + "/_Offset.txt");
        ASSERT_TRUE(offset.open(QIODevice::WriteOnly));
        offset.write(QByteArray::number(20 + int(folders.size())));
        offset.close();
        ASSERT_EQ(::rename(QFile::encodeName(plain).constData(), (root + '/' + c.name).constData()), 0);
        folders << platform::fileNameText(root + '/' + c.name);
    }
    // Qt cannot list these names, so the sandbox's own clean-up could not remove them.
    const auto giveBackPlainNames = qScopeGuard([&] {
        for (const auto& c : cases)
            ::rename((root + '/' + c.name).constData(), QFile::encodeName(testsupport::sandboxDir() + "/odd/plain-" + c.what).constData());
    });
    profile().writeString("Default Settings", "LastFolderLocation", platform::fileNameText(root));
    startWindow();

    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].what);
        const QString& folder = folders[qsizetype(k)];
        BrowserAnswer answer(folder);
        QTest::mouseClick(dialog->control(IDC_OPEN_DATASET), Qt::LeftButton);
        EXPECT_EQ(answer.started, k == 0 ? platform::fileNameText(root) : folders[qsizetype(k) - 1]);
        ASSERT_EQ(answer.listed.size(), 3) << answer.shown.join(" | ").toStdString();
        for (const QString& each : folders)
            EXPECT_TRUE(answer.listed.contains(each));
        EXPECT_TRUE(answer.shown.contains(cases[k].shown));

        EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.boxes()[0].text.toStdString() : "");
        EXPECT_EQ(dialog->View().DataFolder, folder);
        EXPECT_EQ(dialog->View().geometry.VolumeSlices, 12);
        EXPECT_EQ(dialog->View().geometry.HuOffset, 20 + int(k)) << "the folder's own offset file";
        EXPECT_EQ(dialog->windowTitle(), "Lumivol [1/12] " + platform::displayFileName(folder));
        const platform::SettingsStore store(platform::SettingsStore::instance().filePath());
        QString remembered;
        EXPECT_TRUE(store.readString(profile().sectionKeyPath("Default Settings"), "LastFolderLocation", remembered));
        EXPECT_EQ(remembered, folder);
    }
}

namespace {

// Notes, whenever the load progress window paints, what the user sees at that moment.
class LoadWatcher : public QObject {
public:
    explicit LoadWatcher(lumivol::CLumivolDlg& dialog) : m_dialog(dialog) { qApp->installEventFilter(this); }
    ~LoadWatcher() override { qApp->removeEventFilter(this); }

    struct Seen {
        bool windowExposed = false;
        bool displayBlack = false;
        bool progressVisible = false;
        bool progressInsideWindow = false;
    };
    std::vector<Seen> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Paint || !w || w->objectName() != "1" || w->parentWidget() != &m_dialog)
            return false;
        const QImage display = m_dialog.picture(IDC_AXIAL_VIEW)->canvas();
        Seen now;
        now.windowExposed = m_dialog.windowHandle() && m_dialog.windowHandle()->isExposed();
        now.displayBlack = !display.isNull() && display.pixel(display.width() / 2, 5) == qRgb(0, 0, 0);
        now.progressVisible = w->isVisible();
        now.progressInsideWindow = m_dialog.rect().contains(w->geometry());
        seen.push_back(now);
        return false;
    }

private:
    lumivol::CLumivolDlg& m_dialog;
};

}  // namespace

// Started with a folder, the window is on the screen with its controls and a black
// display before the load begins, and the progress shows during the load; a second
// load, with the window shrunk to its buttons, shows its progress inside the window.
TEST_F(OpenDataset, TheWindowShowsBeforeTheLoadAndTheProgressDuringEveryLoad)
{
    platform::setScreenOverride(32, 1100);  // a display of 920: taller than the buttons
    const QString folder = writeSeries("shown");
    lumivolApp().StartFolder = folder;
    lumivolApp().AutoStart = true;
    dialog = std::make_unique<CLumivolDlg>(lumivolApp());
    LoadWatcher watcher(*dialog);
    dialog->show();
    WAIT_UNTIL(dialog->View().geometry.VolumeSlices == 12, 10000);
    ASSERT_FALSE(watcher.seen.empty());
    EXPECT_TRUE(watcher.seen.front().windowExposed);
    EXPECT_TRUE(watcher.seen.front().displayBlack);
    watcher.seen.clear();
    open(folder);
    ASSERT_FALSE(watcher.seen.empty());
    for (const LoadWatcher::Seen& s : watcher.seen) {
        EXPECT_TRUE(s.progressVisible);
        EXPECT_TRUE(s.progressInsideWindow);
    }
    lumivolApp().StartFolder.clear();
}

TEST_F(OpenDataset, TheCommandLineFolderOpensOnceAfterTheFirstPaint)
{
    const QString folder = writeSeries("multi", samplect::SeriesForm::MultiLossless);
    lumivolApp().StartFolder = folder;
    lumivolApp().AutoStart = true;
    startWindow();
    WAIT_UNTIL(dialog->View().geometry.VolumeSlices == 12, 10000);
    EXPECT_FALSE(lumivolApp().AutoStart);
    EXPECT_TRUE(picker.requests().empty());
    EXPECT_EQ(dialog->View().DataFolder, folder);
    lumivolApp().StartFolder.clear();
}
