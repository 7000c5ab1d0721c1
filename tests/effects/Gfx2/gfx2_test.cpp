#include <gtest/gtest.h>

#include "effects/Gfx2/gfx2.h"
#include "tests/effects/sliding-picture-run.h"

namespace {

// Up from (119, 250) to (119, 158) in 1 s (ease out, 7/8 of the way at half
// time); flag 1: back down in 1 s (ease in, 1/8 at half time). A flag of 2
// does nothing and stays.
TEST(Gfx2, RisesAndSinksOnStartfadeoutOne) {
    PictureFolder folder;
    PictureFolder::WriteTga("intro\\greetssmall.tga", 5, 4, TestPicture(5, 4));
    RunSlide<Gfx2>(TestPicture(5, 4), 5, 4,
                   {
                       {0.0f, "", 119, 250},
                       {0.5f, "", 119, 169.5f},  // 250 - 7/8 * 92
                       {1.0f, "", 119, 158},
                       {2.0f, "startfadeout: 2", 119, 158},
                       {3.0f, "", 119, 158},
                       {4.0f, "startfadeout: 1", 119, 158},
                       {4.5f, "", 119, 169.5f},  // 158 + 1/8 * 92
                       {5.0f, "", 119, 250},
                   });
}

TEST(Gfx2, FlagTwoStaysInTheFlag) {
    PictureFolder folder;
    PictureFolder::WriteTga("intro\\greetssmall.tga", 1, 1, {0x00FFFFFF});
    Gfx2 gfx(0, 0, kScreenWidth, kScreenHeight);
    gfx.SetParameters("startfadeout: 2");
    gfx.Advance(0.0);
    EXPECT_EQ(gfx.StartFadeOut(), 2);
}

}  // namespace
