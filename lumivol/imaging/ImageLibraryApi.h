#pragma once
/* The image-processing library that Lumivol carries and loads at start-up.
 *
 * Two shared objects: "iplpx.dll" holds the kernels, "ipl.dll" the interface below,
 * which checks the image headers and calls the kernels. Lumivol writes both out of
 * its own executable, loads "iplpx.dll" first and then "ipl.dll" (whose dependency
 * on "iplpx.dll" resolves to the loaded one by its SONAME), and reaches the two
 * functions through ImageLibrary.h.
 *
 * Plain C so that the interface does not depend on the compiler's C++ ABI. */

#ifdef __cplusplus
extern "C" {
#endif

/* Results: 0 success, negative values name the fault. */
enum {
    kImgOk = 0,
    kImgBadArgument = -1,     /* a null header or pixel pointer, a size of 0 or less */
    kImgUnsupported = -2,     /* a format, filter or interpolation this library lacks */
    kImgSameBuffer = -3,      /* source and destination overlap */
    kImgOutOfMemory = -4
};

enum { kImgDepth8u = 8 };
enum { kImgFilterGaussian3x3 = 6 };
enum { kImgInterpolateCubic = 2 };

/* One picture of 8-bit unsigned samples, `channels` samples a pixel interleaved, rows
 * from the top, `rowStep` bytes from one row to the next (the row step given is used
 * as it is; `rowAlignment` only documents how the caller padded it). `imageSize`, when
 * not 0, is the size of the buffer and must hold every row. The library supports no
 * region of interest, mask or tiling: those pointers must be null. */
typedef struct ImgHeader {
    int channels;              /* 1 ("GRAY"), 3 ("RGB") or 4 ("RGBA", no alpha role) */
    int depth;                 /* kImgDepth8u */
    char colourModel[4];       /* "GRAY", "RGB", "RGBA": informative */
    char channelSequence[4];   /* informative */
    int interleaved;           /* 1: pixel-interleaved (the only layout supported) */
    int bottomLeftOrigin;      /* 0: top-left (the only origin supported) */
    int rowAlignment;          /* 4 */
    int width;
    int height;
    int rowStep;
    int imageSize;
    unsigned char* pixels;
    void* regionOfInterest;
    void* mask;
    void* tiling;
} ImgHeader;

/* Filters the source into the destination (same size and channels, distinct
 * buffers). kImgFilterGaussian3x3 is the kernel 1-2-1 by 1-2-1 over 16, rounded to the
 * nearest value; pixels beyond the border repeat the nearest edge pixel. */
typedef int (*ImgFixedFilterFunction)(const ImgHeader* source, ImgHeader* destination, int filter);
int iplFixedFilter(const ImgHeader* source, ImgHeader* destination, int filter);

/* Resizes the source into the whole destination (same channels, distinct buffers) by
 * the factors xDst/xSrc and yDst/ySrc. kImgInterpolateCubic is cubic convolution
 * (a = -0.5) with pixel centres aligned: destination pixel d samples the source at
 * (d + 0.5) * xSrc / xDst - 0.5; samples beyond the border repeat the edge pixel;
 * results are rounded and clamped to 0..255. Each channel is scaled alone. */
typedef int (*ImgResizeFunction)(const ImgHeader* source, ImgHeader* destination, int xDst, int xSrc,
                                 int yDst, int ySrc, int interpolation);
int iplResize(const ImgHeader* source, ImgHeader* destination, int xDst, int xSrc, int yDst, int ySrc,
              int interpolation);

#define IMG_FIXED_FILTER_SYMBOL "iplFixedFilter"
#define IMG_RESIZE_SYMBOL "iplResize"

#ifdef __cplusplus
}
#endif
