#include <gtest/gtest.h>

#include "Base/System/controller.h"

namespace {

Point2 At(const Controller& controller, float position) {
    Point2 p{-1, -1};
    controller.Get2D(p, position);
    return p;
}

TEST(Controllers, EaseInAndEaseOut) {
    EaseInController in(4);
    in.SetPath(0, 0, 100, 50);
    EaseOutController out(4);
    out.SetPath(0, 0, 100, 50);

    struct Case {
        float position;
        float inX, inY, outX, outY;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {2, 12.5f, 6.25f, 87.5f, 43.75f},
        {4, 100, 50, 100, 50},
        {9, 100, 50, 100, 50},  // past the end: the end point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Point2 a = At(in, c.position), b = At(out, c.position);
        EXPECT_FLOAT_EQ(a.x, c.inX);
        EXPECT_FLOAT_EQ(a.y, c.inY);
        EXPECT_FLOAT_EQ(b.x, c.outX);
        EXPECT_FLOAT_EQ(b.y, c.outY);
    }
}

TEST(Controllers, BounceTouchesTheEndOncePerHalfWave) {
    BounceController bounce(8);
    bounce.SetPath(0, 0, 0, 100);
    bounce.SetBounces(5);
    for (float position : {0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 20.0f}) {
        Point2 p = At(bounce, position);
        EXPECT_FLOAT_EQ(p.x, 0) << position;
        EXPECT_NEAR(p.y, 100, 1e-4) << position;
    }
    // Top of the first swing: 100 - 100 * |sin(pi / 2)| * (1 - 1/8).
    EXPECT_FLOAT_EQ(At(bounce, 1).y, 12.5f);
    // The heights shrink: the second swing peaks lower than the first.
    EXPECT_FLOAT_EQ(At(bounce, 3).y, 100 - 100 * 0.625f);
}

TEST(ControllersDeathTest, KindsThatAControllerDoesNotGiveAreFatal) {
    Controller base(1);
    EaseOutController ease(1);
    Point2 p2;
    Point3 p3;
    EXPECT_EXIT(base.Get2D(p2, 0), testing::ExitedWithCode(1), "Not a 2D-Controller");
    EXPECT_EXIT(ease.Get1D(0), testing::ExitedWithCode(1), "Not a 1D-Controller");
    EXPECT_EXIT(ease.Get3D(p3, 0), testing::ExitedWithCode(1), "Not a 3D-Controller");
}

// The main loop updates the list every frame; an animation made between two
// updates counts from the update before it.
TEST(Animations, AdvanceByTheClockDeltaTimesSpeed) {
    EaseInController path(100);
    path.SetPath(0, 0, 100, 0);
    Animation early(&path, 0, 1);
    gAnimationList.Update(10);
    EXPECT_FLOAT_EQ(early.Position(), 10);  // the first update counts from 0

    Animation late(&path, 0, 2);
    gAnimationList.Update(10.5f);
    EXPECT_FLOAT_EQ(late.Position(), 1);
    EXPECT_FLOAT_EQ(early.Position(), 10.5f);

    // Restart: new path, position and speed, still advanced by the list.
    EaseOutController other(2);
    other.SetPath(0, 0, 0, 80);
    late.Restart(&other, 0.5f, 1);
    gAnimationList.Update(11.5f);
    EXPECT_FLOAT_EQ(late.Position(), 1.5f);
    Point2 p;
    late.Current2D(p);
    EXPECT_FLOAT_EQ(p.y, 80 * (1 - 0.25f * 0.25f * 0.25f));
}

}  // namespace
