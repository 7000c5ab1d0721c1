#include <gtest/gtest.h>

#include <vector>

#include "effects/WhiteBlend/white-blend.h"

namespace {

// Frame n (1-based) of a WhiteBlend started over a frame filled with
// background: the sequencer advances it before each draw.
std::vector<uint32_t> BlendFrame(WhiteBlend& blend, uint32_t background) {
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight, background);
    blend.Advance(0.0);
    blend.Draw(frame.data(), kScreenWidth);
    return frame;
}

TEST(WhiteBlend, FadesOverBlackIn128Frames) {
    WhiteBlend blend(0, 0, kScreenWidth, kScreenHeight);
    for (int n = 1; n <= 130; n++) {
        std::vector<uint32_t> frame = BlendFrame(blend, 0);
        // 253, 251, ..., 1, then 0 from the 128th frame on.
        uint32_t grey = n < 128 ? (uint32_t)(255 - 2 * n) : 0;
        uint32_t expected = grey * 0x010101u;
        ASSERT_EQ(frame.front(), expected) << "frame " << n;
        ASSERT_EQ(frame.back(), expected) << "frame " << n;
    }
    EXPECT_EQ(blend.Level(), 0);
}

TEST(WhiteBlend, SaturatesEachChannelSeparately) {
    struct Case {
        uint32_t before;
        uint32_t after;  // in the first drawn frame (level 0xFDFDFD)
    };
    const Case cases[] = {
        {0x00FA0A00u, 0x00FFFFFDu},  // (250, 10, 0) -> (255, 255, 253)
        {0x00010203u, 0x00FEFFFFu},
        {0xAB000000u, 0xABFDFDFDu},  // the top byte is unchanged
    };
    for (const Case& c : cases) {
        WhiteBlend blend(0, 0, kScreenWidth, kScreenHeight);
        std::vector<uint32_t> frame = BlendFrame(blend, c.before);
        EXPECT_EQ(frame[0], c.after) << std::hex << c.before;
        EXPECT_EQ(frame[kScreenWidth * kScreenHeight - 1], c.after) << std::hex << c.before;
    }
}

TEST(WhiteBlend, BrightensExactly76800PixelsWhateverTheRowLength) {
    WhiteBlend blend(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> buffer(kScreenWidth * kScreenHeight + 16, 0);
    blend.Advance(0.0);
    blend.Draw(buffer.data(), 400);
    EXPECT_EQ(buffer[kScreenWidth * kScreenHeight - 1], 0x00FDFDFDu);
    for (int k = kScreenWidth * kScreenHeight; k < (int)buffer.size(); k++) EXPECT_EQ(buffer[k], 0u);
}

}  // namespace
