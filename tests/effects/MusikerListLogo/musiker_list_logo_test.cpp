#include <gtest/gtest.h>

#include "effects/MusikerListLogo/musiker-list-logo.h"
#include "tests/effects/sliding-picture-run.h"

namespace {

// Ease out over 1 s from (84, 250) to (84, 138): at u = 0.5 the path has done
// 1 - 0.5^3 = 7/8 of its 112 rows. Ease in back down: u^3 of them.
TEST(MusikerListLogo, RisesIntoPlaceAndSinksOnStartfadeout) {
    PictureFolder folder;
    PictureFolder::WriteTga("intro\\musician.tga", 4, 3, TestPicture(4, 3));
    RunSlide<MusikerListLogo>(TestPicture(4, 3), 4, 3,
                              {
                                  {0.0f, "", 84, 250},    // first frame: below the screen
                                  {0.5f, "", 84, 152},    // 250 - 7/8 * 112
                                  {1.0f, "", 84, 138},    // in place
                                  {4.0f, "", 84, 138},    // stays
                                  {5.0f, "4 3 startfadeout: 1", 84, 138},  // the way out starts next frame
                                  {5.5f, "", 84, 152},    // 138 + 1/8 * 112
                                  // Again, half way down: from (84, 138) anew.
                                  {5.75f, "startfadeout: -7", 84, 138 + 0.421875f * 112},
                                  {6.0f, "", 84, 139.75f},  // 138 + 1/64 * 112
                                  {7.0f, "", 84, 250},
                              });
}

// A picture of 110 rows in place shows its first 102 (rows 138 .. 239).
TEST(MusikerListLogo, TallPictureIsCutAtTheBottom) {
    PictureFolder folder;
    PictureFolder::WriteTga("intro\\musician.tga", 3, 110, TestPicture(3, 110));
    RunSlide<MusikerListLogo>(TestPicture(3, 110), 3, 110, {{0.0f, "", 84, 250}, {2.0f, "", 84, 138}});
}

TEST(MusikerListLogo, FlagIsClearedWhenTheWayOutStarts) {
    PictureFolder folder;
    PictureFolder::WriteTga("intro\\musician.tga", 1, 1, {0x00FFFFFF});
    MusikerListLogo logo(0, 0, kScreenWidth, kScreenHeight);
    logo.SetParameters("startfadeout: 3");
    EXPECT_EQ(logo.StartFadeOut(), 3);
    logo.Advance(0.0);
    EXPECT_EQ(logo.StartFadeOut(), 0);
    logo.SetParameters("Color: 5");  // no flag in the text: unchanged
    EXPECT_EQ(logo.StartFadeOut(), 0);
}

}  // namespace
