/*
 * Fetches the frames of a multi-frame data set one by one as 16-bit slices. The constructor does
 * the work common to all frames: it finds the pixel data, the size of a frame and, for
 * encapsulated data, the items and the start of each frame's stream. Read then has Decode fill
 * either the slice itself or the buffer m_frame, and the values are taken as stored afterwards.
 * Without pixel data m_frameBytes stays 0, and Read answers Unreadable for every frame.
 */
#include "lumivol/dicom/MultiFrameReader.h"

#include "lumivol/dicom/DirectFrameRead.h"
#include "lumivol/dicom/FrameStarts.h"
#include "lumivol/dicom/IndexedPixelSequence.h"
#include "lumivol/dicom/PixelValues.h"

#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcxfer.h>

namespace lumivol {

MultiFrameReader::MultiFrameReader(DcmDataset& ds, int frames, std::size_t valuesPerSlice)
    : m_ds(ds), m_pixelData(FindPixelData(ds)), m_valuesPerSlice(valuesPerSlice)
{
    if (!m_pixelData || m_pixelData->getUncompressedFrameSize(&ds, m_frameBytes).bad())
        return;
    m_encapsulated = DcmXfer(ds.getOriginalXfer()).isEncapsulated();
    if (m_encapsulated) {
        E_TransferSyntax xfer = EXS_Unknown;
        m_pixelData->getOriginalRepresentationKey(xfer, m_xferParameter);
        m_xfer = DcmXfer(xfer);
        if (DcmPixelSequence* sequence = OriginalPixelSequence(*m_pixelData)) {
            m_items = std::make_unique<IndexedPixelSequence>(*sequence);
            m_starts = FindFrameStarts(m_items->Items(), Uint32(frames));
        }
    }
    m_stored = ReadStoredBits(ds);
    m_intoSlice = FramesFitSlices(ds, *m_pixelData, valuesPerSlice);
    // Only frames that cannot be decoded straight into a slice need the buffer. A frame of 101
    // bytes gets one of 102.
    if (!m_intoSlice)
        m_frame.resize(m_frameBytes + (m_frameBytes & 1));  // with the pad byte of an odd frame
}

MultiFrameReader::Result MultiFrameReader::Read(int frame, qint16* slice, std::size_t& copied)
{
    copied = 0;
    if (m_frameBytes == 0)
        return Result::Unreadable;
    // A start of 0 marks a frame without a stream. This test also protects Decode, which indexes
    // m_starts and uses m_items unchecked: m_starts is filled only after m_items is set, so a
    // frame that passes here has both.
    if (m_encapsulated && (std::size_t(frame) >= m_starts.size() || m_starts[std::size_t(frame)] == 0))
        return Result::NotFound;
    if (m_intoSlice) {
        const Result result = Decode(frame, slice, m_frameBytes);
        // The slice's contents count only when the result is Filled; after a failure `copied` is
        // 0, whatever the decoder has written by then.
        copied = result == Result::Filled ? m_valuesPerSlice : 0;
        TakeStoredValues(slice, copied, m_stored);
        return result;
    }
    // The decoder is offered the whole buffer with its pad byte, but CopyFrameValues gets
    // m_frameBytes, so the pad never becomes a value.
    const Result result = Decode(frame, m_frame.data(), m_frame.size());
    if (result == Result::Filled)
        copied = CopyFrameValues(m_ds, m_frame.data(), m_frameBytes, slice, m_valuesPerSlice);
    return result;
}

MultiFrameReader::Result MultiFrameReader::Decode(int frame, void* buffer, std::size_t bytes)
{
    // The decoder learns where the next frame starts, but a damaged frame can make it
    // wrong: every frame starts where the walk over the items found it.
    OFString colorModel;
    if (!m_encapsulated) {
        Uint32 start = 0;
        const OFCondition cond = m_pixelData->getUncompressedFrame(&m_ds, Uint32(frame), start, buffer, Uint32(bytes),
                                                                   colorModel, &m_cache);
        return cond.good() ? Result::Filled : Result::Unreadable;
    }
    // A copy, because the decoder overwrites its argument; m_starts has to keep its own values for
    // later reads.
    Uint32 start = m_starts[std::size_t(frame)];
    const OFCondition cond = DcmCodecList::decodeFrame(m_xfer, m_xferParameter, m_items.get(), &m_ds, Uint32(frame),
                                                       start, buffer, Uint32(bytes), colorModel);
    return cond.good() ? Result::Filled : Result::Undecodable;
}

}  // namespace lumivol
