#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Base/System/fx-processor.h"
#include "Base/System/input.h"
#include "effects/Scroller/spline-scroller.h"
#include "tests/effects/text-data.h"

namespace {

using SplineScrollerTest = InScratchFolder;
using Pixel = std::pair<long, long>;  // x, y

constexpr uint32_t kBackground = 0x00102030;

std::vector<uint32_t> Frame() {
    return std::vector<uint32_t>(kScreenWidth * kScreenHeight, kBackground);
}

std::set<Pixel> WhitePixels(const std::vector<uint32_t>& frame) {
    std::set<Pixel> white;
    for (long y = 0; y < kScreenHeight; y++)
        for (long x = 0; x < kScreenWidth; x++) {
            uint32_t p = frame[y * kScreenWidth + x];
            if (p == 0xFFFFFFFF) white.insert({x, y});
            else EXPECT_EQ(p, kBackground) << x << "," << y;
        }
    return white;
}

// The dots of draw number n (phases stepped n times), worked out directly
// from the curves: text row i lies i/8 of the way from the top curve's
// control points to the bottom curve's, and column j at t = (j + 1) / 80 of
// the cubic Bezier. lit(i, j) says which cells hold text. A dot whose
// coordinate lies within 0.01 of a rounding edge may land on either side.
struct ExpectedDots {
    std::set<Pixel> certain, possible;
};

ExpectedDots Reference(int n, const std::function<bool(int, int)>& lit) {
    float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    for (int k = 0; k < n; k++) {
        a += 0.01f, b += 0.02f, c += 0.035f, d += 0.015f, e += 0.015f, f += 0.0225f;
    }
    const double y[4] = {50 * (sin(a) + sin(c)) + 100, 50 * (sin(b) + sin(e)) + 100,
                         50 * (sin(c) + sin(f)) + 100, 50 * (sin(b) + sin(d)) + 100};
    const double topX[4] = {0, 146, 173, 319}, bottomX[4] = {0, 66, 253, 319};

    ExpectedDots dots;
    for (int i = 0; i < 8; i++) {
        double px[4], py[4];
        for (int k = 0; k < 4; k++) {
            px[k] = topX[k] + (bottomX[k] - topX[k]) * i / 8;
            py[k] = y[k] + 16.0 * i / 8;
        }
        for (int j = 0; j < 80; j++) {
            if (!lit(i, j)) continue;
            double t = (j + 1) / 80.0, s = 1 - t;
            double w[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
            double x = 0, yy = 0;
            for (int k = 0; k < 4; k++) x += w[k] * px[k], yy += w[k] * py[k];
            auto near = [](double v) { return std::fabs(v - std::floor(v) - 0.5) < 0.01 || std::fabs(v) < 0.01; };
            std::vector<long> xs = {lrint(x)}, ys = {lrint(yy)};
            bool unsure = near(x) || near(yy);
            if (unsure) xs = {(long)std::floor(x), (long)std::ceil(x)}, ys = {(long)std::floor(yy), (long)std::ceil(yy)};
            for (long rx : xs)
                for (long ry : ys) {
                    bool inside = x > 0 && yy > 0 && rx >= 0 && rx < 320 && ry >= 0 && ry < 240;
                    if (!inside && !unsure) continue;
                    if (rx < 0 || rx >= 320 || ry < 0 || ry >= 240) continue;
                    (unsure ? dots.possible : dots.certain).insert({rx, ry});
                }
        }
    }
    return dots;
}

void ExpectDots(const std::set<Pixel>& drawn, const ExpectedDots& expected, const char* what) {
    for (const Pixel& p : expected.certain)
        EXPECT_TRUE(drawn.count(p)) << what << ": missing dot " << p.first << "," << p.second;
    for (const Pixel& p : drawn)
        EXPECT_TRUE(expected.certain.count(p) || expected.possible.count(p))
            << what << ": stray dot " << p.first << "," << p.second;
}

// With every glyph lit, the column written by NextColumn call m is blank
// exactly when (m - 1) % 9 == 0; after N calls relative column j came from
// call N - 79 + j.
bool TextCell(int calls, int j) {
    int m = calls - 79 + j;
    return m >= 1 && (m - 1) % 9 != 0;
}

TEST_F(SplineScrollerTest, FirstFramesPlotTheNewestColumnAtTheRightEdge) {
    ScrollFont font;
    font.FillAll();
    font.Write();
    SplineScroller scroller(0, 0, kScreenWidth, kScreenHeight);

    std::vector<uint32_t> frame = Frame();
    scroller.Draw(frame.data(), kScreenWidth);  // before any Advance: nothing
    EXPECT_TRUE(WhitePixels(frame).empty());

    // Two columns: the blank one before the first character, then its first
    // pixel column, lit in all 8 rows. The first Draw steps b to 0.02 and d
    // to 0.015, so the curves end at y = 50 (sin 0.02 + sin 0.015) + 100 =
    // 101.75 + 2i for row i, and x = 319.
    scroller.Advance(0.0);
    scroller.Advance(1 / 70.0);
    scroller.Draw(frame.data(), kScreenWidth);
    std::set<Pixel> expected;
    for (long i = 0; i < 8; i++) expected.insert({319, 102 + 2 * i});
    EXPECT_EQ(WhitePixels(frame), expected);

    // Later frames: every lit cell of the text on the waving band.
    for (int n = 2; n <= 150; n++) {
        frame = Frame();
        scroller.Advance(n / 70.0);
        scroller.Draw(frame.data(), kScreenWidth);
        if (n == 40 || n == 80 || n == 150) {
            int calls = n + 1;
            ExpectDots(WhitePixels(frame), Reference(n, [&](int, int j) { return TextCell(calls, j); }),
                       ("draw " + std::to_string(n)).c_str());
        }
    }
}

// Space moves the script on 3 s after the next Advance, once; meanwhile the
// text is wiped from its left end until the band is dark, and it stays dark,
// also in the frames whose oldest column is ring column 0.
TEST_F(SplineScrollerTest, SpaceWipesTheTextAndMovesTheScriptOnThreeSecondsLater) {
    ScrollFont font;
    font.FillAll();
    font.Write();
    // One event, due in 999 s: finish.
    const std::string script = "[EVENT]\r\nTIME\r\n999\r\n99\r\n";
    WriteBytes("moves-on.script", std::vector<unsigned char>(script.begin(), script.end()));
    gFxProcessor.LoadScript("moves-on.script");
    gKeyboard.Init(nullptr);
    SplineScroller scroller(0, 0, kScreenWidth, kScreenHeight);

    // One frame of the main loop: keys, events, Advance, Draw.
    auto runFrame = [&](int n) {
        gKeyboard.Poll();
        double now = n / 70.0;
        gFxProcessor.AdvanceAll(now);
        scroller.Advance(now);
        std::vector<uint32_t> frame = Frame();
        scroller.Draw(frame.data(), kScreenWidth);
        return WhitePixels(frame);
    };

    // Other keys, and letting go of space, do nothing.
    gKeyboard.QueueEvent({28, true});
    gKeyboard.QueueEvent({kKeySpace, false});
    for (int n = 0; n < 70; n++) runFrame(n);
    EXPECT_EQ(SplineScroller::Countdown(), -1.0);
    EXPECT_EQ(SplineScroller::WipeWidth(), 0);

    gKeyboard.QueueEvent({kKeySpace, true});
    gKeyboard.Poll();
    EXPECT_EQ(SplineScroller::Countdown(), 0.0);

    for (int n = 70; n <= 281; n++) {
        std::set<Pixel> drawn = runFrame(n);
        int f = n - 70;  // wipe frames so far
        if (n == 70) {
            EXPECT_EQ(SplineScroller::Countdown(), 4.0);
        }
        if (f == 10 || f == 40) {
            // Relative columns 0 .. f are dark (the wipe of each frame
            // covers 1 .. f, and the earlier ones have moved one to the left).
            int calls = n + 1;
            ExpectDots(drawn, Reference(n + 1, [&](int, int j) { return j > f && TextCell(calls, j); }),
                       ("wipe frame " + std::to_string(f)).c_str());
        }
        if (f >= 79) {
            EXPECT_TRUE(drawn.empty()) << "frame " << n;
        }
        EXPECT_EQ(gFxProcessor.IsFinished(), n == 281) << "frame " << n;
    }
    EXPECT_EQ(SplineScroller::WipeWidth(), 80);
    EXPECT_EQ(SplineScroller::Countdown(), 281 / 70.0 + 3.0);  // a new countdown is running
}

// The countdown and the wipe outlive the instance: a later SplineScroller is
// dark from its first frame.
TEST_F(SplineScrollerTest, ALaterInstanceInheritsTheWipe) {
    ScrollFont font;
    font.FillAll();
    font.Write();
    gKeyboard.Init(nullptr);
    auto* first = new SplineScroller(0, 0, kScreenWidth, kScreenHeight);
    gKeyboard.QueueEvent({kKeySpace, true});
    gKeyboard.Poll();
    std::vector<uint32_t> frame = Frame();
    for (int n = 0; n < 90; n++) {
        first->Advance(n / 70.0);
        first->Draw(frame.data(), kScreenWidth);
    }
    delete first;  // no Poll follows: its listener is never called again

    SplineScroller second(0, 0, kScreenWidth, kScreenHeight);
    for (int n = 0; n < 100; n++) {
        frame = Frame();
        second.Advance(10.0 + n / 70.0);
        second.Draw(frame.data(), kScreenWidth);
        EXPECT_TRUE(WhitePixels(frame).empty()) << "frame " << n;
    }
}

TEST(TextEffectCatalog, RegistersTheTextEffectsOnLayerTwo) {
    for (const char* name : {"SplineScroller", "EdgeScroller", "Schriften", "Sprites"}) {
        RegistryEntry* entry = gFxProcessor.FindEffect(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->layerType, 2) << name;
        EXPECT_EQ(BasePriority(name), 50) << name;
    }
    std::span<const char* const> names = gFxProcessor.FindEffect("Sprites")->creator->ParameterNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_STREQ(names[0], "start");
    for (const char* name : {"SplineScroller", "EdgeScroller", "Schriften"}) {
        EXPECT_TRUE(gFxProcessor.FindEffect(name)->creator->ParameterNames().empty()) << name;
    }
}

}  // namespace
