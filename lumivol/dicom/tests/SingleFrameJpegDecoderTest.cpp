/*
 * Compares JPEG frames decoded through SingleFrameDecoderScope with the pixels that DCMTK's own
 * decoder gives for the same file. Each case writes a small multi-frame file, recompresses it with
 * dcmcjpeg where the case asks for it, and takes the reference for all frames at once. One dataset
 * is then asked for frame after frame through decodeFrame, so state left by an earlier frame would
 * show as a mismatch. The decoder scope must be alive while a representation is chosen.
 */
#include "lumivol/dicom/SingleFrameDecoderRegistration.h"
#include "lumivol/dicom/tests/DicomTestFiles.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcstack.h>

#include <gtest/gtest.h>

namespace lumivol {

using samplect::SeriesForm;

namespace {

// Big enough that 1 kB fragments cut every compressed frame into several.
constexpr samplect::VolumeSize kSize{128, 96, 5};
// 128 x 96 = 12288 values; it must change together with the columns and rows of kSize, because the
// slicing and the size checks count in it.
constexpr std::size_t kFrameValues = 128 * 96;

// Decodes one frame through the representation: drop what an earlier frame left, name
// the frame in (0054,0400), choose the uncompressed representation.
bool decodeFrame(DcmDataset& ds, long frame, std::vector<std::uint16_t>& values)
{
    DcmStack stack;
    // Not searching into sequences keeps the hit to the dataset's own pixel data, so the top of
    // the stack is the element that the cast below expects.
    if (ds.search(DCM_PixelData, stack, ESM_fromHere, OFFalse).bad())
        return false;
    // An uncompressed representation still there from the last call would satisfy
    // chooseRepresentation without any decoding, and the old frame would come back.
    static_cast<DcmPixelData*>(stack.top())->removeAllButOriginalRepresentations();
    ds.putAndInsertString(DCM_ImageID, std::to_string(frame).c_str());
    if (ds.chooseRepresentation(EXS_LittleEndianExplicit, nullptr).bad())
        return false;
    // Read after the decoding, so that the array is fetched in the width the dataset has now.
    Uint16 bitsAllocated = 16;
    ds.findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    unsigned long count = 0;
    if (bitsAllocated <= 8) {
        const Uint8* bytes = nullptr;
        if (ds.findAndGetUint8Array(DCM_PixelData, bytes, &count).bad())
            return false;
        // Each byte becomes one 16-bit value, so a pad byte at the end of 8-bit data counts as a
        // value too.
        values.assign(bytes, bytes + count);
    } else {
        const Uint16* words = nullptr;
        if (ds.findAndGetUint16Array(DCM_PixelData, words, &count).bad())
            return false;
        values.assign(words, words + count);
    }
    return true;
}

std::vector<std::uint16_t> frameOf(const std::vector<std::uint16_t>& all, int frame)
{
    // Frame 1 is the values 12288 up to, not including, 24576; `all` must hold the whole frame, as
    // nothing is checked here.
    return std::vector<std::uint16_t>(all.begin() + frame * kFrameValues, all.begin() + (frame + 1) * kFrameValues);
}

// One way of compressing the test volume. The name also serves as folder name and as test name
// suffix, so it must be unique and keep to letters, digits and underscores.
struct FormCase {
    const char* name;
    SeriesForm form;
    unsigned fragmentKilobytes;
    const char* dcmcjpegOption;  // when set, the file is recompressed with dcmcjpeg
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.name;
}

QString makeMultiFrameFile(const FormCase& c)
{
    const QString folder = dicomtest::newFolder(QString::fromLatin1(c.name));
    dicomtest::writeSeries(folder, c.form, kSize, c.fragmentKilobytes);
    const QString file = folder + QStringLiteral("/CT_MULTI.dcm");
    if (!c.dcmcjpegOption)
        return file;
    const QString recompressed = folder + QStringLiteral("/recompressed.dcm");
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(dicomtest::runDcmtk(QStringLiteral("dcmcjpeg"), {QString::fromLatin1(c.dcmcjpegOption), file, recompressed}));
    return recompressed;
}

class SingleFrameDecoding : public testing::TestWithParam<FormCase> {
protected:
    // GoogleTest builds the fixture anew for each test, so the scope spans exactly one test body.
    SingleFrameDecoderScope decoders;
};

}  // namespace

// Frames asked for one after another, each equal to what DCMTK's
// own decoder gives for that frame; a frame past the end fails.
TEST_P(SingleFrameDecoding, EachFrameEqualsDcmtkDecode)
{
    const QString file = makeMultiFrameFile(GetParam());
    const std::vector<std::uint16_t> reference = dicomtest::referencePixels(file);
    // 5 x 12288 = 61440 values; with fewer, frameOf would read past the end.
    ASSERT_EQ(reference.size(), kFrameValues * kSize.slices);

    DcmFileFormat ff;
    ASSERT_TRUE(ff.loadFile(file.toUtf8().constData()).good());
    DcmDataset& ds = *ff.getDataset();
    // Frame 3 after 4 asks for a step backwards, which decoding that merely moves on to the next
    // fragment would get wrong.
    for (int frame : {0, 1, 2, 4, 3}) {
        SCOPED_TRACE(frame);
        std::vector<std::uint16_t> values;
        ASSERT_TRUE(decodeFrame(ds, frame, values));
        // Has to come before the resize, which would fill a short frame up with zeros.
        ASSERT_GE(values.size(), kFrameValues);
        EXPECT_LE(values.size(), kFrameValues + 1);  // one frame, at most a pad byte more
        values.resize(kFrameValues);
        EXPECT_EQ(values, frameOf(reference, frame));
    }
    // Decoding single frames must leave the dataset's frame count at 5.
    Sint32 frames = 0;
    EXPECT_TRUE(ds.findAndGetSint32(DCM_NumberOfFrames, frames).good());
    EXPECT_EQ(frames, kSize.slices);
    std::vector<std::uint16_t> values;
    // Frames count from 0, so 5 is the first one past the end.
    EXPECT_FALSE(decodeFrame(ds, kSize.slices, values));
}

// Without (0054,0400) every frame is decoded, as DCMTK's registration would.
TEST_P(SingleFrameDecoding, WithoutImageIdDecodesAllFrames)
{
    const QString file = makeMultiFrameFile(GetParam());
    const std::vector<std::uint16_t> reference = dicomtest::referencePixels(file);
    DcmFileFormat ff;
    ASSERT_TRUE(ff.loadFile(file.toUtf8().constData()).good());
    DcmDataset& ds = *ff.getDataset();
    ASSERT_TRUE(ds.chooseRepresentation(EXS_LittleEndianExplicit, nullptr).good());
    ff.saveFile((file + QStringLiteral(".ours")).toUtf8().constData(), EXS_LittleEndianExplicit);
    EXPECT_EQ(dicomtest::nativePixels(file + QStringLiteral(".ours")), reference);
}

// The first five cases are compressed by writeSeries; the last three start from a native file and
// leave the compression to dcmcjpeg.
INSTANTIATE_TEST_SUITE_P(
    Processes, SingleFrameDecoding,
    testing::Values(FormCase{"baseline", SeriesForm::MultiBaseline, 0, nullptr},
                    FormCase{"extended", SeriesForm::MultiExtended, 0, nullptr},
                    FormCase{"extended_fragments", SeriesForm::MultiExtended, 1, nullptr},
                    FormCase{"lossless", SeriesForm::MultiLossless, 0, nullptr},
                    FormCase{"lossless_fragments", SeriesForm::MultiLossless, 1, nullptr},
                    FormCase{"lossless_sv1", SeriesForm::MultiNative, 0, "+e1"},
                    FormCase{"progressive", SeriesForm::MultiNative, 0, "+ep"},
                    FormCase{"spectral_selection", SeriesForm::MultiNative, 0, "+es"}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// 32 x 24 gives an even 768 values, so the frame is compared whole, with no pad to cut off.
TEST(SingleFrameDecodingSingleFrameFile, FrameZeroEqualsPlainDecode)
{
    SingleFrameDecoderScope decoders;
    const QString folder = dicomtest::newFolder(QStringLiteral("single"));
    dicomtest::writeSeries(folder, SeriesForm::SingleJpegLossless, {32, 24, 1});
    const QString file = folder + QStringLiteral("/CT0001.dcm");
    DcmFileFormat ff;
    ASSERT_TRUE(ff.loadFile(file.toUtf8().constData()).good());
    std::vector<std::uint16_t> values;
    ASSERT_TRUE(decodeFrame(*ff.getDataset(), 0, values));
    EXPECT_EQ(values, dicomtest::referencePixels(file));
}

}  // namespace lumivol
