#pragma once
// How a rendering engine reaches the windows that show its work.
//
// The engine itself owns no window: progress and finished pictures leave it through
// this interface. An implementation that lives on the GUI thread must hand the calls
// over to it (the window layer's send queue); the engine waits in pictureReady() until
// the receiver has copied the picture, so the buffer is never rewritten while it is read.

#include <QString>

namespace lumivol {

class CPrismoClass;

class PrismoListener {
public:
    virtual ~PrismoListener() = default;

    // Progress of a full rendering, 0 to 100, with its text ("42 %").
    virtual void progressChanged(int percent, const QString& text) = 0;

    // A picture is published in engine.Picture (engine.PictureWidth x PictureHeight,
    // 3 bytes a pixel, blue first, top row first). toPreview tells a preview picture
    // (for the preset editor) from one for the main window.
    virtual void pictureReady(CPrismoClass& engine, bool toPreview) = 0;

    // The sampling step of the picture just published; the views divide their zoom by it.
    virtual void pictureScaleChanged(double sampleStep) = 0;
};

}  // namespace lumivol
