#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/Presents/presents.h"
#include "tests/effects/picture-folder.h"

namespace {

// Letter pictures of different sizes, each one colour: P 3 x 4, R 3 x 5,
// E 2 x 3, S 2 x 4, N 3 x 2, T 40 x 6 (wide enough to pass the right edge).
struct Letter {
    int32_t width, height;
    uint32_t colour;
};
const Letter kLetters[6] = {{3, 4, 0xFF0000}, {3, 5, 0x00FF00}, {2, 3, 0x0000FF},
                            {2, 4, 0xFFFF00}, {3, 2, 0x00FFFF}, {40, 6, 0xFF00FF}};
const int32_t kSlotLetter[8] = {0, 1, 2, 3, 2, 4, 5, 3};
const float kFinalX[8] = {50, 80, 105, 135, 165, 195, 225, 249};
const int32_t kDrop[8] = {0, 0, 1, 2, 1, 0, 1, 2};
const uint32_t kGrey = 0x00808080;

void WriteLetters() {
    for (int32_t k = 0; k < 6; k++)
        PictureFolder::WriteFilled(Presents::kLetterNames[k], kLetters[k].width, kLetters[k].height, kLetters[k].colour);
}

// The scattered places: the runtime library's recurrence from the seed, r1
// then r2 per slot, sx = r2 / 32767 * 300, sy = r1 / 32767 * 170.
void Scattered(uint32_t seed, float* sx, float* sy) {
    for (int32_t k = 0; k < 8; k++) {
        seed = seed * 214013u + 2531011u;
        int32_t r1 = (seed >> 16) & 0x7FFF;
        seed = seed * 214013u + 2531011u;
        int32_t r2 = (seed >> 16) & 0x7FFF;
        sx[k] = (float)(r2 / 32767.0 * 300);
        sy[k] = (float)(r1 / 32767.0 * 170);
    }
}

// The frame the letters give at weight w between the scattered places of
// seed and their final places, over grey: copied at w = 1, else each channel
// d + floor((s - d) * g / 256) with g = round(w * 255).
std::vector<uint32_t> Expected(uint32_t seed, float w) {
    float sx[8], sy[8];
    Scattered(seed, sx, sy);
    std::vector<uint32_t> frame(320 * 240, kGrey);
    int32_t g = (int32_t)std::nearbyint(w * 255.0);
    for (int32_t k = 0; k < 8; k++) {
        const Letter& letter = kLetters[kSlotLetter[k]];
        float fy = (float)(120 - letter.height + kDrop[k]);
        int32_t left = (int32_t)std::nearbyint((float)(sx[k] + (double)w * (kFinalX[k] - sx[k])));
        int32_t top = (int32_t)std::nearbyint((float)(sy[k] + (double)w * (fy - sy[k])));
        for (int32_t j = 0; j < letter.height; j++)
            for (int32_t i = 0; i < letter.width; i++) {
                int32_t x = left + i, y = top + j;
                if (x < 0 || x >= 320 || y < 0 || y >= 240) continue;
                uint32_t& d = frame[y * 320 + x];
                if (w == 1.0f) {
                    d = letter.colour;
                    continue;
                }
                uint32_t out = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    int32_t s8 = (letter.colour >> shift) & 0xFF, d8 = (d >> shift) & 0xFF;
                    out |= (uint32_t)(d8 + (int32_t)std::floor((s8 - d8) * g / 256.0)) << shift;
                }
                d = out;
            }
    }
    return frame;
}

std::vector<uint32_t> DrawFrame(Presents& presents, double time) {
    std::vector<uint32_t> frame(320 * 240, kGrey);
    presents.Advance(time);
    presents.Draw(frame.data(), 320);
    return frame;
}

// Step1 0.25, Step2 0.5, hold 1 s, frames 0.1 s apart. Slot 0 (P, final
// place (50, 116)) comes from (106.854454, 0.876797): at w = 0.25 it stands at
// (92.640839, 29.657598).
TEST(Presents, ArrivesHoldsAndLeaves) {
    PictureFolder folder;
    WriteLetters();
    Presents presents(0, 0, kScreenWidth, kScreenHeight);
    presents.SetParameters("4 5 Step1: 0.25 Step2: 0.5 time: 1.0");
    struct Frame {
        double time;
        float weight;
        uint32_t seed;  // of the scattered places
    };
    const Frame frames[] = {
        {0.1, 0.25f, 40}, {0.2, 0.5f, 40}, {0.3, 0.75f, 40},
        {0.4, 1.0f, 40},  // p = 1 is not past 1: still arriving
        {0.5, 1.0f, 40},  // p would pass 1: arrived
        {0.6, 1.0f, 40},  // the hold starts at 0.6 s
        {1.6, 1.0f, 40},  // 0.6 + 1 is not before 1.6
        {1.7, 1.0f, 93},  // the hold is over: new places, w = 1^3
        {1.8, 0.125f, 93}, // p = 0.5, w = p^3
        {1.9, 0.0f, 93},  // p = 0 is not below 0
        {2.0, 0.0f, 93},  // p would fall below 0: done
        {9.0, 0.0f, 93},  // and stays so
    };
    for (const Frame& f : frames) {
        std::vector<uint32_t> frame = DrawFrame(presents, f.time);
        ASSERT_EQ(presents.Weight(), f.weight) << f.time;
        ASSERT_EQ(frame, Expected(f.seed, f.weight)) << f.time;
        if (f.time == 0.1) {
            EXPECT_FLOAT_EQ(presents.SlotX(0), 92.640839f);
            EXPECT_FLOAT_EQ(presents.SlotY(0), 29.657598f);
        }
    }
    // In the word: P's top is 120 - 4; the second S (slot 7) at (249, 118).
    EXPECT_EQ(Expected(40, 1.0f)[116 * 320 + 50], 0xFF0000u);
    EXPECT_EQ(Expected(40, 1.0f)[118 * 320 + 249], 0xFFFF00u);
}

// Step1 of 1 or more brings the letters home in the first frame; a hold of 0
// ends in the second frame after the hold began, once the time has moved on.
// The sequence is shared: a new instance goes on where the first left it.
TEST(Presents, LargeStepZeroHoldAndASharedSequence) {
    PictureFolder folder;
    WriteLetters();
    {
        Presents first(0, 0, kScreenWidth, kScreenHeight);
        first.SetParameters("Step1: 5 time: 0");
        DrawFrame(first, 1.0);
        EXPECT_EQ(first.Weight(), 1.0f);  // arrived
    }
    Presents second(0, 0, kScreenWidth, kScreenHeight);
    second.SetParameters("time: 0 Step2: 0.25");
    DrawFrame(second, 1.0);  // the hold starts
    DrawFrame(second, 1.0);  // the time has not moved on: still holding
    EXPECT_EQ(second.Weight(), 1.0f);
    EXPECT_EQ(DrawFrame(second, 1.1), Expected(93, 1.0f));  // over
    EXPECT_EQ(DrawFrame(second, 1.2), Expected(93, 0.421875f));  // 0.75^3
}

// Steps that run away (a negative step out makes p grow without end, so the
// letters' places leave every integer range) draw nothing and do not fail.
TEST(Presents, RunawayStepsDrawNothing) {
    PictureFolder folder;
    WriteLetters();
    Presents presents(0, 0, kScreenWidth, kScreenHeight);
    presents.SetParameters("Step1: 5 time: 0 Step2: -100000");
    DrawFrame(presents, 1.0);
    DrawFrame(presents, 1.1);
    DrawFrame(presents, 1.2);  // leaving: p = 100001, w = p^3
    std::vector<uint32_t> grey(320 * 240, kGrey);
    for (int32_t k = 0; k < 5; k++) EXPECT_EQ(DrawFrame(presents, 1.3 + k), grey);
    EXPECT_GT(presents.Weight(), 1e15f);
}

}  // namespace
