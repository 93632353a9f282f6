/*
 * Runs the JPEG and TIFF export commands from end to end: the file choice, the trim, the write and
 * the report of a failure. The fixture holds the source picture and the recorders that take the
 * place of the file dialog and the message boxes. Each test plans one picker answer per command
 * before calling it, then checks the folder and the boxes shown. Written files are opened again
 * with Qt and libtiff, so the checks rest on what reached the disk.
 */
#include "lumivol/export/ExportCommands.h"
#include "platform/Profile.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/RecordingSaveFilePicker.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <tiffio.h>

#include <vector>

using namespace lumivol;

namespace {

struct CommandFixture {
    CommandFixture() : profile("Norvane", "Lumivol"), folder(testsupport::sandboxDir() + "/exports")
    {
        QDir().mkpath(folder);
        // A 300 x 200 projection with 9 black rows at the bottom.
        pixels.assign(size_t(300) * 200 * 4, 0);
        for (size_t k = 0; k < size_t(300) * 191; ++k)
            pixels[k * 4] = pixels[k * 4 + 1] = pixels[k * 4 + 2] = 128;
        // The reference is built on a raw pointer into pixels, so the vector must not be resized
        // once source is set.
        source.picture = DisplayPictureRef{pixels.data(), 300, 200, 4};
        source.viewType = kExportCC;
    }
    QStringList files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

    platform::Profile profile;
    QString folder;
    std::vector<uint8_t> pixels;
    ExportSourceView source;
    testsupport::RecordingSaveFilePicker picker;
    testsupport::RecordingMessageBoxService boxes;
};

TEST(ExportCommands, SaveTheTrimmedPictureToTheChosenFiles)
{
    CommandFixture f;
    f.picker.planChoice(f.folder + "/cc.png");
    f.picker.planChoice(f.folder + "/cc");
    ASSERT_TRUE(SaveToJpg(f.source, "Lumivol", &f.profile));
    ASSERT_TRUE(SaveGrayscaleToTiff(f.source, "Lumivol", &f.profile));
    EXPECT_EQ(f.boxes.count(), 0);
    EXPECT_EQ(f.files(), (QStringList{"cc.jpg", "cc.tif"}));

    const QImage jpeg(f.folder + "/cc.jpg");
    EXPECT_EQ(jpeg.size(), QSize(300, 192));  // 9 blank rows: 8 cut
    TIFF* t = TIFFOpen(QFile::encodeName(f.folder + "/cc.tif").constData(), "r");
    ASSERT_NE(t, nullptr);
    uint32_t width = 0, height = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    std::vector<uint16_t> row(width);
    ASSERT_EQ(TIFFReadScanline(t, row.data(), 0, 0), 1);
    TIFFClose(t);
    EXPECT_EQ(width, 300u);
    EXPECT_EQ(height, 192u);
    // Each channel adds 128 * 255 / 3 = 10880, so the three together give 32640, a value that
    // needs the 16-bit sample.
    EXPECT_EQ(row[0], 3 * 128 * 85);
}

TEST(ExportCommands, CancelWritesNothingAndAFailureShowsItsReason)
{
    CommandFixture f;
    f.picker.planCancel();
    f.picker.planCancel();
    EXPECT_FALSE(SaveToJpg(f.source, "Lumivol", &f.profile));
    EXPECT_FALSE(SaveGrayscaleToTiff(f.source, "Lumivol", &f.profile));
    EXPECT_TRUE(f.files().isEmpty());
    EXPECT_EQ(f.boxes.count(), 0);

    // The folder "missing" is never created, so the picker returns a choice but the write fails,
    // and each command has to show one box.
    f.picker.planChoice(f.folder + "/missing/cc.jpg");
    f.picker.planChoice(f.folder + "/missing/cc.tif");
    EXPECT_FALSE(SaveToJpg(f.source, "Lumivol", &f.profile));
    EXPECT_FALSE(SaveGrayscaleToTiff(f.source, "Lumivol", &f.profile));
    ASSERT_EQ(f.boxes.count(), 2);
    EXPECT_EQ(f.boxes.boxes()[0].text, "Error storing JPEG file\n\nThe system cannot find the file specified.");
    EXPECT_EQ(f.boxes.boxes()[1].text, "Error storing TIFF file\n\nThe system cannot find the file specified.");
    EXPECT_EQ(f.boxes.boxes()[0].caption, "Lumivol");
    EXPECT_TRUE(f.files().isEmpty());
}

}  // namespace
