#pragma once
// JPEG decoders that decode a single frame of a multi-frame object on request.
//
// DCMTK's JPEG decoders decode every frame when a dataset changes to an uncompressed
// representation. The series loader reads a multi-frame object one frame at a time
// through getUncompressedFrame (MultiFrameReader.h), which comes to decodeFrame below.
// A caller that wants one frame through the representation instead puts the frame
// number (counted from 0) into Image ID (0054,0400) of the dataset that holds the pixel
// data and then chooses the uncompressed representation. These decoders, registered in
// place of DCMTK's own (SingleFrameDecoderRegistration), then decode only that frame
// into a one-frame buffer; without (0054,0400) they decode as DCMTK does.
//
// A single-frame decode keeps the compressed original in the pixel data element and
// leaves Number of Frames as it is, so that the next frame can be asked for after the
// caller has dropped the uncompressed representation again.
//
// Every decode, of one frame or of all, refuses a frame whose JPEG frame header does not
// describe the image of the data set (JpegFrameHeader.h), and fails when the JPEG
// library warned of damaged data while decoding (JpegDecodeWarnings.h) or decoded values
// that the stream's own precision cannot hold (StoredBits.h): a stream that contradicts
// itself is a failed frame. The values are handed on as decoded, bits above Bits Stored
// too (as DCMTK's decoders do); the series loader takes them as stored.

#include <dcmtk/dcmjpeg/djdecbas.h>
#include <dcmtk/dcmjpeg/djdecext.h>
#include <dcmtk/dcmjpeg/djdeclol.h>
#include <dcmtk/dcmjpeg/djdecpro.h>
#include <dcmtk/dcmjpeg/djdecsps.h>
#include <dcmtk/dcmjpeg/djdecsv1.h>

#include <functional>

namespace lumivol {

namespace single_frame {

// Decodes frame `frameNo` of `pixSeq` into `uncompressedPixelData` with `codec`, and
// updates the photometric interpretation and the lossy-compression attributes of the
// dataset below the pixel data on `objStack` as a full decode would.
OFCondition decodeOneFrame(const DJCodecDecoder& codec, const DcmRepresentationParameter* fromRepParam,
                           DcmPixelSequence* pixSeq, DcmPolymorphOBOW& uncompressedPixelData,
                           const DcmCodecParameter* cp, const DcmStack& objStack, long frameNo);

// The frame named by (0054,0400) in the item that holds the pixel data on `objStack`:
// false when the element is absent (decode all frames). A text that is no number
// names frame 0.
bool requestedFrame(const DcmStack& objStack, long& frameNo);

// A stock decode of the pixel sequence it is given, of a stream of `precision` bits.
using Decode = std::function<OFCondition(DcmPixelSequence* pixSeq, int precision)>;

// Runs `decode` for frame `frameNo` of `pixSeq`, whose stream starts in item
// `startFragment` (0: found by FindFrameStarts, and set, so that `decode` need not look
// for it again), when the frame's header describes the image in `item`, and fails it
// when the JPEG library warned meanwhile. `xfer` is the decoder's transfer syntax: one
// of first-order prediction refuses a stream that predicts otherwise. `decode` is given a view of `pixSeq` that
// reaches each item at once (IndexedPixelSequence.h): `pixSeq` itself when it is one,
// as a reader of many frames hands in, else one listed for this call.
OFCondition checkedDecode(DcmPixelSequence* pixSeq, DcmItem* item, Uint32 frameNo, Uint32& startFragment,
                          E_TransferSyntax xfer, const Decode& decode);

// The same for a decode of every frame, the pixel data on top of `objStack`; the
// header of the first frame is checked.
OFCondition checkedDecodeOfAll(DcmPixelSequence* pixSeq, const DcmStack& objStack, E_TransferSyntax xfer,
                               const Decode& decode);

// `decoded`, or a failure when it succeeded into values that the `precision` of the
// stream cannot hold (StoredBits.h): those of one frame at `frame` of the image in
// `item`, or those of every frame in `pixels`, the pixel data on top of `objStack`. Bits
// above the image's Bits Stored that the stream does code are no failure: readers take
// the values as stored.
OFCondition frameValuesChecked(const OFCondition& decoded, DcmItem* item, const void* frame, int precision);
OFCondition allValuesChecked(const OFCondition& decoded, const DcmStack& objStack, DcmPolymorphOBOW& pixels,
                             int precision);

}  // namespace single_frame

template <class StockDecoder>
class SingleFrameJpegDecoder : public StockDecoder {
public:
    OFCondition decode(const DcmRepresentationParameter* fromRepParam, DcmPixelSequence* pixSeq,
                       DcmPolymorphOBOW& uncompressedPixelData, const DcmCodecParameter* cp,
                       const DcmStack& objStack, OFBool& removeOldRep) const override
    {
        long frameNo = 0;
        if (!single_frame::requestedFrame(objStack, frameNo)) {
            return single_frame::checkedDecodeOfAll(
                pixSeq, objStack, this->supportedTransferSyntax(), [&](DcmPixelSequence* items, int precision) {
                    return single_frame::allValuesChecked(
                        StockDecoder::decode(fromRepParam, items, uncompressedPixelData, cp, objStack, removeOldRep),
                        objStack, uncompressedPixelData, precision);
                });
        }
        removeOldRep = OFFalse;  // the next frame is decoded from the same original
        return single_frame::decodeOneFrame(*this, fromRepParam, pixSeq, uncompressedPixelData, cp, objStack,
                                            frameNo);
    }

    // One frame: for the loader's single-frame files, read straight into a slice, and
    // for each frame that decodeOneFrame asks for.
    OFCondition decodeFrame(const DcmRepresentationParameter* fromParam, DcmPixelSequence* fromPixSeq,
                            const DcmCodecParameter* cp, DcmItem* dataset, Uint32 frameNo, Uint32& startFragment,
                            void* buffer, Uint32 bufSize, OFString& decompressedColorModel) const override
    {
        return single_frame::checkedDecode(
            fromPixSeq, dataset, frameNo, startFragment, this->supportedTransferSyntax(),
            [&](DcmPixelSequence* items, int precision) {
                return single_frame::frameValuesChecked(StockDecoder::decodeFrame(fromParam, items, cp, dataset, frameNo,
                                                                                  startFragment, buffer, bufSize,
                                                                                  decompressedColorModel),
                                                        dataset, buffer, precision);
            });
    }
};

using SingleFrameDecoderBaseline = SingleFrameJpegDecoder<DJDecoderBaseline>;
using SingleFrameDecoderExtended = SingleFrameJpegDecoder<DJDecoderExtended>;
using SingleFrameDecoderSpectralSelection = SingleFrameJpegDecoder<DJDecoderSpectralSelection>;
using SingleFrameDecoderProgressive = SingleFrameJpegDecoder<DJDecoderProgressive>;
using SingleFrameDecoderLossless = SingleFrameJpegDecoder<DJDecoderLossless>;
using SingleFrameDecoderLosslessSV1 = SingleFrameJpegDecoder<DJDecoderP14SV1>;

}  // namespace lumivol
