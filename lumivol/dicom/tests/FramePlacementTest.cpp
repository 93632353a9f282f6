// The frames of a multi-frame JPEG file are placed only where the bytes confirm it: an
// offset table whose entries name items in which no stream starts is not believed, a
// file whose streams cannot all be placed on their frames is refused rather than loaded
// with slices shifted, and a frame header that a fragment cuts is read across fragments.

#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "lumivol/dicom/tests/FileCtValues.h"
#include "lumivol/dicom/tests/PixelDataEdits.h"
#include "lumivol/dicom/tests/SeriesLoad.h"

#include <gtest/gtest.h>

namespace lumivol {

using samplect::SeriesForm;

namespace {

constexpr samplect::VolumeSize kSize{32, 28, 6};

// The fragments and offset table that a case writes, from the sample's frame streams.
struct Layout {
    QByteArray table;
    std::vector<QByteArray> fragments;
};

// Each stream in two fragments, the first `cut` bytes long (even; 0: half the stream).
Layout cutEach(const std::vector<QByteArray>& streams, int cut)
{
    Layout layout;
    std::vector<int> firsts;
    for (const QByteArray& stream : streams) {
        const int at = cut > 0 ? cut : stream.size() / 4 * 2;
        firsts.push_back(int(layout.fragments.size()));
        layout.fragments.push_back(stream.left(at));
        layout.fragments.push_back(stream.mid(at));
    }
    layout.table = dicomtest::offsetTable(layout.fragments, firsts);
    return layout;
}

// The table names the second fragment of the frames in `wrong`.
Layout tableNamingSecondFragments(const std::vector<QByteArray>& streams, const std::vector<int>& wrong)
{
    Layout layout = cutEach(streams, 0);
    std::vector<int> firsts;
    for (int f = 0; f < int(streams.size()); ++f)
        firsts.push_back(2 * f + (std::count(wrong.begin(), wrong.end(), f) ? 1 : 0));
    layout.table = dicomtest::offsetTable(layout.fragments, firsts);
    return layout;
}

Layout withoutTable(std::vector<QByteArray> streams)
{
    return {QByteArray(), std::move(streams)};
}

const struct ReadableCase {
    const char* name;
    Layout (*layout)(const std::vector<QByteArray>& streams);
} kReadable[] = {
    {"offset table naming no stream starts",
     [](const std::vector<QByteArray>& s) { return tableNamingSecondFragments(s, {0, 1, 2, 3, 4, 5}); }},
    {"one offset table entry naming no stream start",
     [](const std::vector<QByteArray>& s) { return tableNamingSecondFragments(s, {3}); }},
    {"first fragment ending at byte 26, in the frame header", [](const std::vector<QByteArray>& s) { return cutEach(s, 26); }},
    {"first fragment ending at byte 28, in the frame header", [](const std::vector<QByteArray>& s) { return cutEach(s, 28); }},
    {"first fragment ending at byte 26, without an offset table",
     [](const std::vector<QByteArray>& s) { return Layout{QByteArray(), cutEach(s, 26).fragments}; }},
};

const struct RefusedCase {
    const char* name;
    Layout (*layout)(const std::vector<QByteArray>& streams);
} kRefused[] = {
    {"a stream lost in the middle, no offset table",
     [](const std::vector<QByteArray>& s) {
         std::vector<QByteArray> streams = s;
         streams.erase(streams.begin() + 2);
         return withoutTable(streams);
     }},
    {"a stream repeated, no offset table",
     [](const std::vector<QByteArray>& s) {
         std::vector<QByteArray> streams = s;
         streams.insert(streams.begin() + 2, s[2]);
         return withoutTable(streams);
     }},
};

class FramePlacement : public testing::Test {
protected:
    // The lossless sample, one fragment per frame; its frames as dcmdjpeg decodes them.
    void SetUp() override
    {
        folder = dicomtest::newFolder(QStringLiteral("frames"));
        dicomtest::writeSeries(folder, SeriesForm::MultiLossless, kSize);
        file = folder + QStringLiteral("/CT_MULTI.dcm");
        reference = dicomtest::referencePixels(file);
        streams = dicomtest::frameStreams(file);
        ASSERT_EQ(int(streams.size()), kSize.slices);
        ASSERT_EQ(reference.size(), std::size_t(kSize.columns) * kSize.rows * kSize.slices);
    }

    void rewrite(const Layout& layout)
    {
        dicomtest::writeFragments(file, layout.table, layout.fragments);
        dicomtest::setSourceTitle(file, "KELPO_CT");
    }

    testsupport::RecordingMessageBoxService boxes;
    QString folder;
    QString file;
    std::vector<std::uint16_t> reference;
    std::vector<QByteArray> streams;
};

}  // namespace

// Every frame is read, as dcmdjpeg reads it.
TEST_F(FramePlacement, FramesThatTheBytesPlaceAreRead)
{
    const std::size_t frameValues = std::size_t(kSize.columns) * kSize.rows;
    const std::vector<qint16> all = dicomtest::fileCtValues(reference, file);
    const std::vector<QByteArray> sample = streams;
    for (const ReadableCase& c : kReadable) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        rewrite(c.layout(sample));
        EXPECT_EQ(dicomtest::referencePixels(file), reference);  // dcmdjpeg reads every frame

        const auto loaded = dicomtest::loadSeries(folder);
        EXPECT_TRUE(loaded->loaded);
        EXPECT_EQ(loaded->series->FilledSlices, kSize.slices);
        if (!loaded->loaded)
            continue;
        for (int frame = 0; frame < kSize.slices; ++frame) {
            EXPECT_EQ(loaded->slice(kSize.slices - 1 - frame),
                      std::vector<qint16>(all.begin() + frame * frameValues, all.begin() + (frame + 1) * frameValues))
                << "frame " << frame;
        }
        EXPECT_EQ(boxes.count(), 0);
    }
}

// Streams that differ in number from the frames, with nothing to place them: no slice
// could be trusted to hold its frame, and the load is refused.
TEST_F(FramePlacement, FileWhoseStreamsCannotBePlacedIsRefused)
{
    const std::vector<QByteArray> sample = streams;
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        rewrite(c.layout(sample));
        const auto loaded = dicomtest::loadSeries(folder);
        EXPECT_FALSE(loaded->loaded);
        EXPECT_EQ(loaded->series->FilledSlices, 0);
    }
}

}  // namespace lumivol
