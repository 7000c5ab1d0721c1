// Where and how the 320x240 picture is laid onto a larger output (a full
// screen or a resized window), for each of the viewer's scaling modes. Pure
// code on 32-bit pixels with 8-bit channels in any order, no SDL.
//
// integer: the largest whole multiple that fits, every pixel an exact block
//          (ScaleUpWhole does the enlarging).
// sharp:   fills the height (or width) at the picture's aspect ratio; as if
//          enlarged by the next whole factor with nearest pixels and then
//          scaled down bilinearly, so each pixel stays an even block with at
//          most a one-pixel blended seam to its neighbour.
// fit:     the same rectangle as sharp, nearest pixels (uneven ones).
// crt:     sharp, with dark scan lines between the rows of source pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "Base/System/display-backend.h"

struct PictureRect {
    int32_t x, y, w, h;
};

// Where a width x height picture goes on an output of outWidth x outHeight,
// centred. integer: width*k x height*k for the largest k >= 1 that fits (an
// output smaller than the picture gets the fit rectangle); the others: the
// largest rectangle at the picture's aspect ratio (1440x1080 on 1920x1080).
PictureRect PlacePicture(ScaleMode mode, int32_t outWidth, int32_t outHeight, int32_t width, int32_t height);

// One output coordinate of the sharp scaler: the output is source[index]
// blended towards source[index + 1] by weight/256 (weight 0: exactly
// source[index]).
struct SharpTap {
    int32_t index;
    int32_t weight;  // 0..255
};

// The taps along one axis: size source pixels onto outSize output pixels
// (outSize >= 1). Intermediate factor k = ceil(outSize / size); output pixel
// i samples the k-times enlarged axis at (i + 0.5) * size * k / outSize - 0.5
// between its two nearest samples (clamped at the ends).
void SharpTaps(int32_t size, int32_t outSize, SharpTap* taps);

// Reused between frames: the tables and the horizontally scaled rows.
struct SharpScratch {
    int32_t width = 0, height = 0, outWidth = 0, outHeight = 0;
    bool scanLines = false;
    std::vector<SharpTap> columns, rows;
    std::vector<int32_t> brightness;  // per output row, 256 = unchanged
    std::vector<uint32_t> wideRows;   // height rows of outWidth pixels
    std::vector<uint32_t> row;        // one output row being made
};

// The sharp scaler (scanLines: crt). source: width x height pixels, rows
// sourcePitch bytes apart; destination: outWidth x outHeight pixels, rows
// destinationPitch bytes apart; every destination pixel is written, nothing
// beside them. The top byte of each pixel is blended like the others.
void ScaleSharp(const uint32_t* source, int32_t sourcePitch, int32_t width, int32_t height,
                uint32_t* destination, int32_t destinationPitch, int32_t outWidth, int32_t outHeight,
                bool scanLines, SharpScratch* scratch);

// A run of output rows: first, and how many.
struct RowBand {
    int32_t first, count;
};

// The same for a picture of which only some rows changed since the last
// call with this scratch, into a destination that still holds that call's
// output: changed has one flag per source row (non-zero: changed), and only
// the output rows that read a changed row are written, each run of them
// added to *bands (cleared first). A null changed, or sizes or mode other
// than the last call's, writes every row. A still picture costs nothing.
void ScaleSharpChangedRows(const uint32_t* source, int32_t sourcePitch, int32_t width, int32_t height,
                           uint32_t* destination, int32_t destinationPitch, int32_t outWidth, int32_t outHeight,
                           bool scanLines, const uint8_t* changed, SharpScratch* scratch,
                           std::vector<RowBand>* bands);

// The scan-line brightness of output row y of outHeight for height source
// rows, out of 256: full over most of each source row, darker over the part
// of it nearest the next row.
int32_t ScanLineBrightness(int32_t y, int32_t height, int32_t outHeight);
