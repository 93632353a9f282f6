/*
 * A mutex-guarded user count decides which call changes DCMTK's global codec list: the one that
 * raises it from 0 builds and registers one shared set of decoders, and the one that brings it
 * back to 0 deregisters and frees that set.
 */
#include "lumivol/dicom/SingleFrameDecoderRegistration.h"

#include "lumivol/dicom/JpegDecodeWarnings.h"
#include "lumivol/dicom/SingleFrameJpegDecoder.h"

#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmjpeg/djcparam.h>

#include <memory>
#include <mutex>
#include <vector>

namespace lumivol {

namespace {

// DCMTK's list keeps bare pointers to these objects, so they must be deregistered before they are
// freed.
struct Registered {
    std::unique_ptr<DJCodecParameter> parameter;
    std::vector<std::unique_ptr<DcmCodec>> decoders;
};

std::mutex g_lock;
int g_users = 0;
Registered* g_registered = nullptr;

template <class Decoder>
void add(Registered& r)
{
    // Growth of the vector moves only the owning pointers, so addresses already registered stay
    // valid.
    r.decoders.push_back(std::make_unique<Decoder>());
    DcmCodecList::registerCodec(r.decoders.back().get(), nullptr, r.parameter.get());
}

}  // namespace

void SingleFrameDecoderRegistration::registerCodecs()
{
    std::lock_guard<std::mutex> guard(g_lock);
    jpeg_warnings::Listen();
    if (g_users++ > 0)
        return;
    auto r = std::make_unique<Registered>();
    // DCMTK's decoder defaults: colour from the photometric interpretation, no new UIDs.
    r->parameter = std::make_unique<DJCodecParameter>(ECC_lossyYCbCr, EDC_photometricInterpretation, EUC_default,
                                                      EPC_default);
    add<SingleFrameDecoderBaseline>(*r);
    add<SingleFrameDecoderExtended>(*r);
    add<SingleFrameDecoderSpectralSelection>(*r);
    add<SingleFrameDecoderProgressive>(*r);
    add<SingleFrameDecoderLosslessSV1>(*r);
    add<SingleFrameDecoderLossless>(*r);
    g_registered = r.release();
}

void SingleFrameDecoderRegistration::cleanup()
{
    std::lock_guard<std::mutex> guard(g_lock);
    // A surplus call at 0 returns before the decrement; with two users, the first cleanup leaves 1
    // and returns.
    if (g_users == 0 || --g_users > 0)
        return;
    for (const auto& decoder : g_registered->decoders)
        DcmCodecList::deregisterCodec(decoder.get());
    delete g_registered;
    g_registered = nullptr;
}

}  // namespace lumivol
