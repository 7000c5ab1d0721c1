// Runs a sliding picture (MusikerListLogo, Gfx1, Gfx2) frame by frame as the
// program does, and checks where the picture stands and what is drawn.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Base/System/controller.h"
#include "effects/common/sliding-picture.h"
#include "tests/effects/picture-folder.h"

// A small picture with a transparent pixel: row j, column i holds
// 0x1000 * (j + 1) + i + 1, except (1, 0), which is 0.
inline std::vector<uint32_t> TestPicture(int32_t width, int32_t height) {
    std::vector<uint32_t> picture;
    for (int32_t j = 0; j < height; j++)
        for (int32_t i = 0; i < width; i++) picture.push_back(i == 1 && j == 0 ? 0 : 0x1000u * (j + 1) + i + 1);
    return picture;
}

// One frame: the script time, the parameter text an event hands the effect in
// that frame ("" for none), and the position the effect must take from its
// path in that frame's Advance.
struct SlideFrame {
    float time;
    std::string parameters;
    float x, y;
};

// The first frame creates the effect (after that frame's update of the
// animation list, as an event does). Each frame: update, parameters,
// Advance, Draw over a grey frame; the frame must show the picture copied
// with its top-left corner at the position rounded, cut at the screen's
// edges, and nothing else.
template <class E>
void RunSlide(const std::vector<uint32_t>& picture, int32_t width, int32_t height,
              const std::vector<SlideFrame>& frames) {
    const uint32_t kGrey = 0x00101010;
    std::unique_ptr<E> effect;
    for (const SlideFrame& f : frames) {
        gAnimationList.Update(f.time);
        if (!effect) effect = std::make_unique<E>(0, 0, kScreenWidth, kScreenHeight);
        if (!f.parameters.empty()) effect->SetParameters(f.parameters.c_str());
        effect->Advance(f.time);
        ASSERT_FLOAT_EQ(effect->Position().x, f.x) << "at " << f.time;
        ASSERT_FLOAT_EQ(effect->Position().y, f.y) << "at " << f.time;

        std::vector<uint32_t> frame(320 * 240, kGrey), expected(320 * 240, kGrey);
        effect->Draw(frame.data(), 320);
        int32_t left = (int32_t)std::nearbyint(f.x), top = (int32_t)std::nearbyint(f.y);
        for (int32_t j = 0; j < height; j++)
            for (int32_t i = 0; i < width; i++) {
                int32_t x = left + i, y = top + j;
                uint32_t p = picture[j * width + i];
                if (p && x >= 0 && x < 320 && y >= 0 && y < 240) expected[y * 320 + x] = p;
            }
        ASSERT_EQ(frame, expected) << "at " << f.time;
    }
}
