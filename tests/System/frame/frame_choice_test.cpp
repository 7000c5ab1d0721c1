// The frame choice of --fps and --vsync against the plain rule: stream frame
// k shows show frame floor(k * 70 / rate).
#include <gtest/gtest.h>

#include <vector>

#include "Base/System/frame-choice.h"

namespace {

TEST(FrameChoice, CountsMatchThePlainRuleAtEveryRate) {
    for (int32_t rate : {1, 24, 25, 30, 50, 59, 60, 69, 70, 71, 120, 144, 240}) {
        SCOPED_TRACE(rate);
        // The stream's frames, as a loop over the show's frames emits them.
        std::vector<int64_t> emitted;
        for (int64_t n = 0; n < 700; n++)
            for (int64_t c = StreamFramesForShowFrame(n, rate); c > 0; c--) emitted.push_back(n);
        ASSERT_EQ((int64_t)emitted.size(), 10 * (int64_t)rate);  // ten seconds of stream
        for (int64_t k = 0; k < (int64_t)emitted.size(); k++) {
            ASSERT_EQ(emitted[k], k * 70 / rate) << "stream frame " << k;
            ASSERT_EQ(ShowFrameForStreamFrame(k, rate), emitted[k]);
        }
    }
}

// 60 a second leaves out one show frame in seven, always the same one of
// each seven; 120 shows five of each seven twice, the other two once; 70 shows every frame once.
TEST(FrameChoice, LeftOutAndRepeatedFramesAreEven) {
    for (int64_t n = 0; n < 140; n++) {
        EXPECT_EQ(StreamFramesForShowFrame(n, 60), n % 7 == 6 ? 0 : 1) << n;
        EXPECT_EQ(StreamFramesForShowFrame(n, 70), 1) << n;
        EXPECT_EQ(StreamFramesForShowFrame(n, 120), n % 7 == 3 || n % 7 == 6 ? 1 : 2) << n;
    }
}

}  // namespace
