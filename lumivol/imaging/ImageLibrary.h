#pragma once
// The two functions of the loaded image library, for the rendering engine (the 3x3
// Gaussian of each 8-bit slice) and the zoom worker (the cubic resize).
//
// The program binds them once at start-up, after loading "iplpx.dll" and "ipl.dll",
// and unbinds them before freeing the modules; workers only call them.

#include "lumivol/imaging/ImageLibraryApi.h"
#include "lumivol/imaging/SharedModule.h"

#include <QString>

namespace lumivol {

class ImageLibrary {
public:
    // Resolves the two functions from the loaded "ipl.dll"; false, and nothing bound,
    // when either is missing.
    static bool Bind(const SharedModule& iplModule);
    static void Unbind();
    static bool IsBound();

    // iplFixedFilter and iplResize of the bound library (ImageLibraryApi.h);
    // kImgUnsupported when none is bound.
    static int FixedFilter(const ImgHeader* source, ImgHeader* destination, int filter);
    static int Resize(const ImgHeader* source, ImgHeader* destination, int xDst, int xSrc, int yDst, int ySrc,
                      int interpolation);

    // Describes a picture of 8-bit pixel-interleaved samples with rows of
    // width x channels bytes (channels 1 "GRAY", 3 "RGB" or 4 "RGBA").
    static ImgHeader Describe(unsigned char* pixels, int width, int height, int channels);
};

// Loads "iplpx.dll" and then "ipl.dll" from one folder and binds them; unbinds and
// frees them on destruction. For programs and tests that use the library without
// Lumivol's start-up.
class ImageLibraryModules {
public:
    ImageLibraryModules() = default;
    ~ImageLibraryModules();
    ImageLibraryModules(const ImageLibraryModules&) = delete;
    ImageLibraryModules& operator=(const ImageLibraryModules&) = delete;

    bool Load(const QString& folder);
    QString error() const { return m_error; }

private:
    SharedModule m_iplpx;
    SharedModule m_ipl;
    QString m_error;
};

}  // namespace lumivol
