#pragma once

namespace lumivol {

// Registers the single-frame JPEG decoders (SingleFrameJpegDecoder.h) with DCMTK for
// every JPEG process that DCMTK's own decoder registration covers, with DCMTK's default
// decoding options. Use it instead of DJDecoderRegistration, never together with it.
//
// Registration is counted: each registerCodecs() needs one cleanup(), and the decoders
// stay registered until the last cleanup(). Call both only while no other thread decodes.

class SingleFrameDecoderRegistration {
public:
    static void registerCodecs();
    static void cleanup();
};

// Registers on construction and cleans up on destruction.
class SingleFrameDecoderScope {
public:
    SingleFrameDecoderScope() { SingleFrameDecoderRegistration::registerCodecs(); }
    ~SingleFrameDecoderScope() { SingleFrameDecoderRegistration::cleanup(); }
    SingleFrameDecoderScope(const SingleFrameDecoderScope&) = delete;
    SingleFrameDecoderScope& operator=(const SingleFrameDecoderScope&) = delete;
};

}  // namespace lumivol
