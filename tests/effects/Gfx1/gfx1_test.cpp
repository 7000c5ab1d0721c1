#include <gtest/gtest.h>

#include "effects/Gfx1/gfx1.h"
#include "tests/effects/sliding-picture-run.h"

namespace {

// In from above, (10, -100) to (10, 50) in 1 s; flag 1: on to (240, 130) in
// 3 s; flag 2: down to (240, 250) in 1 s. Ease out has done 7/8 of its way at
// half time, ease in 1/8. The 90 x 110 picture shows only its last 10 rows at
// first and is cut at the right edge at (240, 130).
TEST(Gfx1, DropsInGlidesOnAndSinksOut) {
    PictureFolder folder;
    PictureFolder::WriteTga("intro\\instruments.tga", 90, 110, TestPicture(90, 110));
    RunSlide<Gfx1>(TestPicture(90, 110), 90, 110,
                   {
                       {0.0f, "", 10, -100},
                       {0.5f, "", 10, 31.25f},  // -100 + 7/8 * 150
                       {1.5f, "", 10, 50},
                       {2.0f, "startfadeout: 1", 10, 50},
                       {3.5f, "", 211.25f, 120},  // 10 + 7/8 * 230, 50 + 7/8 * 80
                       {6.0f, "", 240, 130},
                       {6.0f, "startfadeout: 3", 240, 130},  // not a step: stays in the flag
                       {7.0f, "", 240, 130},
                       {8.0f, "startfadeout: 2", 240, 130},
                       {8.5f, "", 240, 145},  // 130 + 1/8 * 120
                       {9.0f, "", 240, 250},
                   });
}

// A 2 seen in the call that sees it, mid-way in: the picture jumps to the
// step's start (240, 130) in the next frame.
TEST(Gfx1, StepTwoStartsFromItsOwnStartPoint) {
    PictureFolder folder;
    PictureFolder::WriteTga("intro\\instruments.tga", 3, 2, TestPicture(3, 2));
    RunSlide<Gfx1>(TestPicture(3, 2), 3, 2,
                   {
                       {0.0f, "", 10, -100},
                       {0.5f, "startfadeout: 2", 10, 31.25f},
                       {0.5f, "", 240, 130},
                       {1.0f, "", 240, 145},
                   });
}

TEST(Gfx1, OtherFlagValuesStay) {
    PictureFolder folder;
    PictureFolder::WriteTga("intro\\instruments.tga", 1, 1, {0x00FFFFFF});
    Gfx1 gfx(0, 0, kScreenWidth, kScreenHeight);
    for (int32_t flag : {0, 3, -1}) {
        std::string text = "startfadeout: " + std::to_string(flag);
        gfx.SetParameters(text.c_str());
        gfx.Advance(0.0);
        EXPECT_EQ(gfx.StartFadeOut(), flag);
    }
    gfx.SetParameters("startfadeout: 1");
    gfx.Advance(0.0);
    EXPECT_EQ(gfx.StartFadeOut(), 0);
}

}  // namespace
