/*
 * Checks every pixel converter against a per-pixel formula over many counts, with guard bytes
 * after the output. A few fixed pixels pin exact bytes, and ChooseConverter's pick is checked for
 * each depth and mask set. A source pixel holds red in bits 16 to 23, green in 8 to 15 and blue in
 * 0 to 7. Kept table rows are passed as test parameters, and PrintTo and the name generator label
 * each run by the reference's name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Base/System/convert.h"

namespace {

// The destination bytes of one pixel, computed from the channel formulas.
struct Reference {
    // Label used in failure messages and in generated test names.
    const char* name;
    Converter convert;
    // Destination bytes per pixel: 4, 3 or 2.
    int bytes;
    // Writes the reference bytes of one source pixel.
    void (*pixel)(uint32_t source, uint8_t* out);
};

// Writes a 16-bit value low byte first, matching the byte order KnownValues expects.
void Put16(uint8_t* out, uint32_t v) {
    out[0] = (uint8_t)v;
    out[1] = (uint8_t)(v >> 8);
}
uint32_t R(uint32_t p) { return (p >> 16) & 0xFF; }
uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }

// In 565, red's top 5 bits go to bits 11 to 15, green's top 6 bits to bits 5 to 10 and blue's top
// 5 bits to bits 0 to 4. For 0x808080 that is 0x8000|0x400|0x10 = 0x8410, stored as 0x10, 0x84. In
// 555 the same pixel gives 0x4000|0x200|0x10 = 0x4210. Swapped forms trade red and blue.
const Reference kReferences[] = {
    {"Copy32", ConvertCopy32, 4,
     [](uint32_t p, uint8_t* out) { memcpy(out, &p, 4); }},
    {"Swap32", ConvertSwap32, 4,
     [](uint32_t p, uint8_t* out) {
         out[0] = (uint8_t)R(p), out[1] = (uint8_t)G(p), out[2] = (uint8_t)B(p), out[3] = 0;
     }},
    {"Pack24", ConvertPack24, 3,
     [](uint32_t p, uint8_t* out) { out[0] = (uint8_t)B(p), out[1] = (uint8_t)G(p), out[2] = (uint8_t)R(p); }},
    {"Pack24Swapped", ConvertPack24Swapped, 3,
     [](uint32_t p, uint8_t* out) { out[0] = (uint8_t)R(p), out[1] = (uint8_t)G(p), out[2] = (uint8_t)B(p); }},
    {"565", Convert565, 2,
     [](uint32_t p, uint8_t* out) { Put16(out, ((R(p) >> 3) << 11) | ((G(p) >> 2) << 5) | (B(p) >> 3)); }},
    {"565Swapped", Convert565Swapped, 2,
     [](uint32_t p, uint8_t* out) { Put16(out, ((B(p) >> 3) << 11) | ((G(p) >> 2) << 5) | (R(p) >> 3)); }},
    {"555", Convert555, 2,
     [](uint32_t p, uint8_t* out) { Put16(out, ((R(p) >> 3) << 10) | ((G(p) >> 3) << 5) | (B(p) >> 3)); }},
    {"555Swapped", Convert555Swapped, 2,
     [](uint32_t p, uint8_t* out) { Put16(out, ((B(p) >> 3) << 10) | ((G(p) >> 3) << 5) | (R(p) >> 3)); }},
};

// Lets gtest print a parameter by its name instead of as raw bytes.
void PrintTo(const Reference& ref, std::ostream* os) { *os << ref.name; }

class ConverterTest : public testing::TestWithParam<Reference> {};

// Every count gives the per-pixel result and writes nothing past count pixels,
// whether or not it is a multiple of a block.
TEST_P(ConverterTest, EveryCountMatchesThePerPixelFormula) {
    const Reference& ref = GetParam();
    std::vector<int> counts;
    // Counts 0 to 17 cover an empty call and every small remainder; 320 and 321 add a full row and
    // one pixel past it.
    for (int n = 0; n <= 17; n++) counts.push_back(n);
    counts.push_back(320);
    counts.push_back(321);

    uint32_t state = 12345;
    for (int count : counts) {
        // One extra source pixel, which must never be converted; it also keeps data() valid when
        // count is 0.
        std::vector<uint32_t> source(count + 1);
        for (uint32_t& p : source) {
            // A fixed seed makes the pixels the same on every run, so a failure reproduces.
            state = state * 214013 + 2531011;
            p = state ^ (state >> 13);  // top bytes are nonzero too
        }
        const int guard = 16;
        // The 16 bytes after count pixels are filled with 0xCD, and expected starts as the same
        // copy, so any write past the end shows as a mismatch.
        std::vector<uint8_t> actual(count * ref.bytes + guard, 0xCD);
        std::vector<uint8_t> expected(actual);
        for (int i = 0; i < count; i++) ref.pixel(source[i], &expected[i * ref.bytes]);

        ref.convert(actual.data(), source.data(), count);
        EXPECT_EQ(actual, expected) << ref.name << " with count " << count;
    }
}

INSTANTIATE_TEST_SUITE_P(All, ConverterTest, testing::ValuesIn(kReferences),
                         [](const testing::TestParamInfo<Reference>& info) {
                             return std::string("Convert") + info.param.name;
                         });

TEST(Converter, KnownValues) {
    struct Case {
        Converter convert;
        uint32_t source;
        std::vector<uint8_t> bytes;
    };
    // White gives 0xFFFF in 565 but 0x7FFF in 555, whose top bit stays clear. Copy32's expected
    // bytes list the low byte first.
    const Case cases[] = {
        {Convert565, 0x00FFFFFF, {0xFF, 0xFF}},
        {Convert555, 0x00FFFFFF, {0xFF, 0x7F}},
        {Convert565, 0x00808080, {0x10, 0x84}},
        {Convert555, 0x00808080, {0x10, 0x42}},
        {ConvertPack24, 0x00FF0000, {0x00, 0x00, 0xFF}},
        {ConvertPack24Swapped, 0x00FF0000, {0xFF, 0x00, 0x00}},
        {ConvertCopy32, 0xA5123456, {0x56, 0x34, 0x12, 0xA5}},  // top byte kept
        {ConvertSwap32, 0xA5123456, {0x12, 0x34, 0x56, 0x00}},  // top byte 0
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(c.bytes.size(), 0xCD);
        c.convert(out.data(), &c.source, 1);
        EXPECT_EQ(out, c.bytes) << std::hex << "source 0x" << c.source;
    }
}

// A converter is picked only when the depth and all three masks match a known layout; anything
// else yields nullptr.
TEST(Converter, SelectionByBitsAndMasks) {
    struct Case {
        int32_t bits;
        uint32_t red, green, blue;
        Converter expected;
    };
    const Case cases[] = {
        {32, 0x00FF0000, 0x0000FF00, 0x000000FF, ConvertCopy32},
        {32, 0x000000FF, 0x0000FF00, 0x00FF0000, ConvertSwap32},
        {24, 0xFF0000, 0x00FF00, 0x0000FF, ConvertPack24},
        {24, 0x0000FF, 0x00FF00, 0xFF0000, ConvertPack24Swapped},
        {16, 0xF800, 0x07E0, 0x001F, Convert565},
        {16, 0x001F, 0x07E0, 0xF800, Convert565Swapped},
        {16, 0x7C00, 0x03E0, 0x001F, Convert555},
        {16, 0x001F, 0x03E0, 0x7C00, Convert555Swapped},
        // No converter: other masks, a wrong depth for the masks, 8 bits.
        {16, 0x0F00, 0x00F0, 0x000F, nullptr},
        {24, 0x00FF0000, 0x0000FF00, 0x000000FF + 1, nullptr},
        {32, 0xF800, 0x07E0, 0x001F, nullptr},
        {15, 0x7C00, 0x03E0, 0x001F, nullptr},
        {8, 0xE0, 0x1C, 0x03, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseConverter(c.bits, c.red, c.green, c.blue), c.expected)
            << c.bits << " bits " << std::hex << c.red << " " << c.green << " " << c.blue;
}

}  // namespace
