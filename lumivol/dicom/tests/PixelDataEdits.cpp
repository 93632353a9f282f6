/*
 * Rewrites the pixel data of DICOM files in place, either as native 16-bit words or as a sequence
 * of compressed fragments. Each edit loads the whole file into memory, changes the pixel element
 * and saves over the same path. Streams taken from a file can be cut anew, given a matching offset
 * table and written back in the file's original transfer syntax. Failures are reported through the
 * running test's assertions.
 */
#include "lumivol/dicom/tests/PixelDataEdits.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

#include <gtest/gtest.h>

namespace lumivol {

namespace dicomtest {

namespace {

// Checking the element's class through ident() is what makes the static_cast valid. Gives null
// when the data set has no such element; the data set keeps ownership.
DcmPixelData* pixelDataOf(DcmDataset& ds)
{
    DcmElement* element = nullptr;
    if (ds.findAndGetElement(DCM_PixelData, element).bad() || element->ident() != EVR_PixelData)
        return nullptr;
    return static_cast<DcmPixelData*>(element);
}

// The meta header is updated to agree with `xfer`. A failed ASSERT leaves only this function, so
// callers carry on after it, though the test is marked as failed.
void save(DcmFileFormat& file, const QString& path, E_TransferSyntax xfer)
{
    ASSERT_TRUE(file.saveFile(path.toUtf8().constData(), xfer, EET_ExplicitLength, EGL_recalcGL, EPD_noChange, 0, 0,
                              EWM_updateMeta)
                    .good());
}

}  // namespace

void rewriteNativePixels(const QString& path,
                         const std::function<void(DcmDataset&, std::vector<std::uint16_t>&)>& edit)
{
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.toUtf8().constData()).good());
    // DCMTK may leave large values on disk until they are asked for. Since the save goes to the
    // same path, everything must be in memory first.
    file.loadAllDataIntoMemory();
    DcmDataset& ds = *file.getDataset();
    const Uint16* words = nullptr;
    unsigned long count = 0;
    ASSERT_TRUE(ds.findAndGetUint16Array(DCM_PixelData, words, &count).good());
    // A copy, because `words` points into the element, which the edit or the insertion below may
    // replace.
    std::vector<std::uint16_t> values(words, words + count);
    edit(ds, values);
    if (!values.empty()) {  // else `edit` put pixel data of its own
        ASSERT_TRUE(ds.putAndInsertUint16Array(DCM_PixelData, values.data(), values.size()).good());
    }
    save(file, path, EXS_LittleEndianExplicit);
}

// Uses EXPECT rather than ASSERT because ASSERT needs a function returning void. Native or absent
// pixel data gives an empty list, so callers should check the count.
std::vector<QByteArray> frameStreams(const QString& path)
{
    DcmFileFormat file;
    std::vector<QByteArray> streams;
    EXPECT_TRUE(file.loadFile(path.toUtf8().constData()).good());
    file.loadAllDataIntoMemory();
    DcmPixelData* pixelData = pixelDataOf(*file.getDataset());
    E_TransferSyntax xfer = EXS_Unknown;
    const DcmRepresentationParameter* parameter = nullptr;
    DcmPixelSequence* sequence = nullptr;
    if (!pixelData)
        return streams;
    pixelData->getOriginalRepresentationKey(xfer, parameter);
    if (pixelData->getEncapsulatedRepresentation(xfer, parameter, sequence).bad())
        return streams;
    // Item 0 of a pixel sequence is the offset table, so the fragments start at 1. An item that
    // cannot be read or is empty is skipped, which makes the list shorter.
    for (unsigned long i = 1; i < sequence->card(); ++i) {
        DcmPixelItem* item = nullptr;
        Uint8* data = nullptr;
        if (sequence->getItem(item, i).good() && item->getUint8Array(data).good() && data)
            streams.emplace_back(reinterpret_cast<const char*>(data), int(item->getLength()));
    }
    return streams;
}

void writeFragments(const QString& path, const QByteArray& table, const std::vector<QByteArray>& fragments)
{
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.toUtf8().constData()).good());
    file.loadAllDataIntoMemory();
    DcmPixelData* pixelData = pixelDataOf(*file.getDataset());
    ASSERT_NE(pixelData, nullptr);
    E_TransferSyntax xfer = EXS_Unknown;
    const DcmRepresentationParameter* parameter = nullptr;
    pixelData->getOriginalRepresentationKey(xfer, parameter);
    auto* sequence = new DcmPixelSequence(DCM_PixelSequenceTag);
    // The table goes in first and is inserted even when empty, since readers take the first item
    // as the table whatever it holds.
    for (const QByteArray* bytes : {&table}) {
        auto* item = new DcmPixelItem(DCM_PixelItemTag);
        item->putUint8Array(reinterpret_cast<const Uint8*>(bytes->constData()), Uint32(bytes->size()));
        sequence->insert(item);
    }
    for (const QByteArray& fragment : fragments) {
        // DICOM items have even lengths. An odd fragment would be padded, and offsets worked out
        // from its size would then be off by one.
        EXPECT_EQ(fragment.size() % 2, 0);
        auto* item = new DcmPixelItem(DCM_PixelItemTag);
        item->putUint8Array(reinterpret_cast<const Uint8*>(fragment.constData()), Uint32(fragment.size()));
        sequence->insert(item);
    }
    // The pixel data takes over `sequence` and drops its former representation, so nothing is
    // deleted here.
    pixelData->putOriginalRepresentation(xfer, nullptr, sequence);
    save(file, path, xfer);
}

QByteArray offsetTable(const std::vector<QByteArray>& fragments, const std::vector<int>& firstFragments)
{
    // Each item has an 8-byte header (tag and length) before its bytes. Fragments of 100 and 50
    // bytes give offsets 0, 108 and 166; the last is the end, which no fragment starts at.
    std::vector<std::uint32_t> offsets{0};
    for (const QByteArray& fragment : fragments)
        offsets.push_back(offsets.back() + std::uint32_t(fragment.size()) + 8);
    QByteArray table;
    for (int index : firstFragments) {
        const std::uint32_t offset = offsets[std::size_t(index)];
        // Entries are 32-bit little-endian on any host: 108 is written as 6C 00 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            table.append(char((offset >> shift) & 0xFF));
    }
    return table;
}

}  // namespace dicomtest

}  // namespace lumivol
