// View, picture and hand-over: the matrices of a view, the VolPack rendering into the
// picture buffer, the published picture and the error report that ends a picture.

#include "lumivol/render/PrismoClass.h"

#include "lumivol/render/PictureSide.h"
#include "lumivol/render/PrismoListener.h"
#include "lumivol/render/RenderStrings.h"
#include "lumivol/render/StageClock.h"
#include "platform/MessageBoxService.h"
#include "platform/ProductName.h"

#include <volpack.h>


#include <algorithm>
#include <utility>

namespace lumivol {

namespace {

// VolPack writes red, green, blue; the display and every picture consumer take blue
// first. This is the one place where the order changes.
void FlipToDisplayOrder(std::uint8_t* pixels, int width, int height, int rowBytes)
{
    // The rows are turned upside down first: at height 5, rows 0 and 4 and rows 1 and 3 trade
    // places and row 2 stays. The padding bytes are left alone.
    for (int r = 0; r < height / 2; ++r)
        std::swap_ranges(pixels + r * rowBytes, pixels + r * rowBytes + width * 3,
                         pixels + (height - 1 - r) * rowBytes);
    for (int r = 0; r < height; ++r) {
        std::uint8_t* p = pixels + r * rowBytes;
        for (int i = 0; i < width; ++i, p += 3)
            std::swap(p[0], p[2]);
    }
}

}  // namespace

int CPrismoClass::ImageRowBytes() const
{
    const int bitsPerPixel = ImageIsColour ? 24 : 8;
    // Rounds the row up to whole 32-bit words: 5 colour pixels are 120 bits, (120 + 31) / 32 gives
    // 4 words, so 16 bytes hold 15 bytes of pixels.
    return (ImageWidth * bitsPerPixel + 31) / 32 * 4;
}

void CPrismoClass::SetViewMatrix(double angleX, double angleY, double angleZ)
{
    vpCurrentMatrix(Context, VP_MODEL);
    vpIdentityMatrix(Context);
    // Under the left concatenation that RenderWithAngles sets, this flip acts on the volume first,
    // then the turns about X, Y and Z; reordering the calls changes the view.
    vpScale(Context, 1.0, -1.0, 1.0);  // rows run downwards in the store
    vpRotate(Context, VP_X_AXIS, angleX);
    vpRotate(Context, VP_Y_AXIS, angleY);
    vpRotate(Context, VP_Z_AXIS, angleZ);
}

bool CPrismoClass::RenderWithAngles(const ViewAngles& angles)
{
    BusyScope busy(*this);
    if (!Context) {
        ReportRenderError(0);
        return false;
    }
    vpSeti(Context, VP_CONCAT_MODE, VP_CONCAT_LEFT);
    vpCurrentMatrix(Context, VP_PROJECT);
    // vpWindow multiplies onto the projection matrix, so without this reset the windows of
    // successive pictures would compound.
    vpIdentityMatrix(Context);
    // The stored angles (0, 0, 0) thus mean a quarter turn about X, and an x of -90 cancels it.
    SetViewMatrix(angles.x + 90.0, angles.y, angles.z);
    vpWindow(Context, VP_PARALLEL, -0.5, 0.5, -0.5, 0.5, -0.5, 0.5);
    return RenderImage();
}

bool CPrismoClass::RenderView()
{
    return RenderWithAngles(Angles);
}

bool CPrismoClass::RenderDrag(const ViewAngles& angles)
{
    // Angles stays as it was, so the next RenderView goes back to the stored view.
    return RenderWithAngles(angles);
}

bool CPrismoClass::RenderImage()
{
    if (!Context) {
        ReportRenderError(0);
        return false;
    }
    const int side = PictureSide(VolumeWidth, VolumeHeight, VolumeDepth);
    std::uint8_t* pixels = CreateImage(side, side, ColourMode);
    // With nothing classified, VolPack is not called. The buffer may still hold the last picture,
    // so it is cleared, and the listener gets a black picture as a normal success.
    if (RenderClassified == 1 && ClassifiedEmpty) {
        std::fill(Image.begin(), Image.end(), std::uint8_t{0});
        StageTimes.shade = StageTimes.render = 0;
        ReportProgress(1.0, 100);
        NotifyRendered(pixels, side, side);
        return true;
    }
    // Must follow CreateImage, which sets the width and colour that ImageRowBytes reads.
    vpSetImage(Context, pixels, side, side, ImageRowBytes(), ColourMode ? VP_RGB : VP_LUMINANCE);
    StageClock clock;
    // The table depends on the lights and the view direction, so it is computed anew for each
    // picture.
    vpResult result = vpShadeTable(Context);
    StageTimes.shade = clock.lap();
    if (result == VP_OK)
        result = RenderClassified == 1 ? vpRenderClassifiedVolume(Context) : vpRenderRawVolume(Context);
    StageTimes.render = clock.lap();
    if (result != VP_OK) {
        ReportRenderError(result);
        return false;
    }
    ReportProgress(1.0, 100);
    NotifyRendered(pixels, side, side);
    return true;
}

std::uint8_t* CPrismoClass::CreateImage(int width, int height, bool colour)
{
    // A matching buffer is reused with its old pixels. Any other size or colour mode replaces it,
    // and pointers handed out earlier become invalid.
    if (!Image.empty() && width == ImageWidth && height == ImageHeight && colour == ImageIsColour)
        return Image.data();
    ImageWidth = width;
    ImageHeight = height;
    ImageIsColour = colour;
    std::vector<std::uint8_t>(static_cast<size_t>(height) * ImageRowBytes(), 0).swap(Image);
    return Image.data();
}

void CPrismoClass::NotifyRendered(std::uint8_t* pixels, int width, int height)
{
    Picture = pixels;
    // The flip works in place, so it may run just once per rendered picture and before the
    // listener sees it.
    if (ImageIsColour)
        FlipToDisplayOrder(pixels, width, height, ImageRowBytes());
    PictureWidth = width;
    PictureHeight = height;
    if (!Listener)
        return;
    Listener->pictureScaleChanged(SampleStep);
    Listener->pictureReady(*this, ToPreview);
}

void CPrismoClass::ReportRenderError(int code)
{
    QString text;
    if (Context) {
        // Code 0 means the caller has no result of its own, so the context's last error is used.
        const vpResult result = code != 0 ? code : vpGetError(Context);
        text = QString::fromLocal8Bit(vpGetErrorString(result));
    } else {
        text = RenderString(kStrNoContext);
    }
    platform::messageBoxes().show(text, platform::productName(), platform::kMbOk);
}

}  // namespace lumivol
