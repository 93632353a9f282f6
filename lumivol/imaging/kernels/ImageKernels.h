#pragma once
/* The kernels of "iplpx.dll": plain loops over 8-bit pixel-interleaved buffers. The
 * interface library has checked every size, step and pointer before it calls them. */

#ifdef __cplusplus
extern "C" {
#endif

/* 3x3 Gaussian (1-2-1 by 1-2-1 over 16, rounded) of one channel; edges repeat.
 * Returns 0, or -4 when out of memory. */
int iplpxGaussian3x3(const unsigned char* source, int sourceStep, unsigned char* destination,
                      int destinationStep, int width, int height);

typedef struct ImgPlane {
    unsigned char* pixels;
    int width;
    int height;
    int rowStep;
} ImgPlane;

/* Cubic-convolution resize of `channels` interleaved channels from the whole source to
 * the whole destination by xDst/xSrc and yDst/ySrc. Returns 0, or -4 when out of
 * memory. */
int iplpxResizeCubic(const ImgPlane* source, const ImgPlane* destination, int channels, int xDst, int xSrc,
                     int yDst, int ySrc);

#ifdef __cplusplus
}
#endif
