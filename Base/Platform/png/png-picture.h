// A PNG picture turned into the TGA the effects read: 32 bits a pixel, the
// bottom row first, 0 in every top byte. A pixel less than half covered
// (alpha below 128) becomes 0x000000, which the sprites take as transparent;
// every other pixel keeps its colour with each channel at least 1, so dark
// ink stays visible. bigpack and the studio both convert with this, so a
// picture gives the same member bytes from either.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The largest picture taken: a TGA's sides are 16-bit, and a picture far
// beyond the screen's size is a mistake rather than a show's data.
constexpr int kPngMaxSide = 65535;
constexpr long long kPngMaxPixels = 16LL * 1024 * 1024;

// bytes: a whole PNG file. On success *tga gets the TGA file's bytes. On
// failure false, and *fault says what is wrong with the picture (the caller
// names the file).
bool PngToTga(const unsigned char* bytes, size_t size, std::vector<unsigned char>* tga, std::string* fault);

// Whether the bytes start as a PNG file does (its 8-byte signature).
bool LooksLikePng(const unsigned char* bytes, size_t size);
