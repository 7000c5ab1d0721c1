// The picture effects in the built program, headless: small shows with
// pictures written beside the archive (the program reads a name that the
// archive does not hold from the current folder). Each frame must equal the
// same effects run here frame by frame with the program's times (frame k at
// k / 70 s), and at chosen frames show what the effects' rules give by hand.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Base/System/controller.h"
#include "effects/Gfx1/gfx1.h"
#include "effects/Gfx2/gfx2.h"
#include "effects/MusikerListLogo/musiker-list-logo.h"
#include "effects/PlasmaBlender/plasma-blender.h"
#include "effects/PlasmaExploder/plasma-exploder.h"
#include "effects/Presents/presents.h"
#include "effects/ScreenClearer/screen-clearer.h"
#include "effects/SinPlasma/sin-plasma.h"
#include "tests/System/resources/test_files.h"
#include "tests/e2e/show_run.h"

namespace {

// Writes a picture (top row first) under folder/intro/name.
void WritePicture(const ShowRun& run, const std::string& name, int32_t width, int32_t height,
                  const std::vector<uint32_t>& topDown) {
    std::filesystem::create_directories(run.Folder() / "intro");
    WriteBytes((run.Folder() / "intro" / name).c_str(), TgaFile::TopDown(width, height, topDown).Bytes());
}

// A picture with a few transparent pixels and colours that vary.
std::vector<uint32_t> Pattern(int32_t width, int32_t height, uint32_t base) {
    std::vector<uint32_t> pixels;
    for (int32_t j = 0; j < height; j++)
        for (int32_t i = 0; i < width; i++)
            pixels.push_back((i + 2 * j) % 7 == 0 ? 0 : (base + (uint32_t)(i * 3) + ((uint32_t)j << 8)) & 0xFFFFFF);
    return pixels;
}

// The current folder for a while: the effects run here read the same
// pictures as the program.
struct InFolder {
    std::filesystem::path previous = std::filesystem::current_path();
    explicit InFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
    ~InFolder() { std::filesystem::current_path(previous); }
};

// The running effects of the show as the program keeps them: in layer
// order, a new one before others of the same priority.
struct Show {
    struct Running {
        int32_t id, priority;
        std::unique_ptr<Effect> effect;
    };
    std::vector<Running> running;

    void Start(int32_t id, int32_t priority, Effect* effect) {
        size_t at = 0;
        while (at < running.size() && running[at].priority < priority) at++;
        running.insert(running.begin() + at, Running{id, priority, std::unique_ptr<Effect>(effect)});
    }
    void End(int32_t id) {
        for (size_t k = 0; k < running.size(); k++)
            if (running[k].id == id) {
                running.erase(running.begin() + k);
                return;
            }
    }
    Effect* Find(int32_t id) {
        for (Running& r : running)
            if (r.id == id) return r.effect.get();
        return nullptr;
    }
    // Frame k: the clock's time, the animations, the frame's event, every
    // effect's Advance, then Draw.
    std::vector<uint32_t> Frame(int32_t k, const std::function<void(int32_t)>& events) {
        double time = (double)((long double)k / 70);
        gAnimationList.Update((float)time);
        events(k);
        for (Running& r : running) r.effect->Advance(time);
        std::vector<uint32_t> frame(320 * 240, 0);
        for (Running& r : running) r.effect->Draw(frame.data(), 320);
        return frame;
    }
};

void ExpectFrameIs(const Picture& recorded, const std::vector<uint32_t>& expected, int32_t k) {
    ASSERT_EQ(recorded.width, 320);
    ASSERT_EQ(recorded.height, 240);
    for (int32_t y = 0; y < 240; y++)
        for (int32_t x = 0; x < 320; x++)
            ASSERT_EQ(recorded.At(x, y), expected[y * 320 + x] & 0xFFFFFF) << "frame " << k << " at " << x << "," << y;
}

// SinPlasma under a PlasmaBlender whose logo grows in (full at 0.425 s, with
// 600 units per second), then a PlasmaExploder from 0.5 s (frame 35) that
// breaks the logo up again.
TEST(PictureEffects, PlasmasBlendAndExplodeTheLogo) {
    ShowRun run;
    const int32_t kWidth = 60, kHeight = 20;
    std::vector<uint32_t> logo = Pattern(kWidth, kHeight, 0xC04000);
    WritePicture(run, "velmorlow.tga", kWidth, kHeight, logo);
    run.PackShow(
        "[EFFECTS]\r\n1 SinPlasma\r\n2 PlasmaBlender\r\n3 PlasmaExploder\r\n"
        "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n1 2\r\n4 2 Logoposx: 130 Logoposy: 100 MulFactor: 600\r\n"
        "[EVENT]\r\nTIME\r\n0.5\r\n2 2\r\n1 3\r\n4 3 LogoposX: 130 LogoposY: 100 MulFactor: 600\r\n");
    const int32_t kFrames = 110;
    ASSERT_EQ(run.Run("--frames " + std::to_string(kFrames)), 0) << run.errors;
    ASSERT_EQ(run.FrameCount(), kFrames);

    InFolder here(run.Folder());
    Show show;
    auto events = [&show](int32_t k) {
        if (k == 0) {
            show.Start(1, 50, new SinPlasma(0, 0, 320, 240));
            show.Start(2, 10050, new PlasmaBlender(0, 0, 320, 240));
            show.Find(2)->SetParameters("4 2 Logoposx: 130 Logoposy: 100 MulFactor: 600");
        }
        if (k == 35) {
            show.End(2);
            show.Start(3, 10050, new PlasmaExploder(0, 0, 320, 240));
            show.Find(3)->SetParameters("4 3 LogoposX: 130 LogoposY: 100 MulFactor: 600");
        }
    };
    for (int32_t k = 0; k < kFrames; k++) {
        std::vector<uint32_t> expected = show.Frame(k, events);
        Picture recorded = run.Frame(k);
        ExpectFrameIs(recorded, expected, k);
        if (k == 0) {
            EXPECT_EQ(recorded.At(0, 0), 153u) << "the plasma's first corner block";
        }
        // Level 255 from frame 30 on covers the blue plasma with the whole
        // logo; frame 35 (level 0 for the new exploder) shows no logo at all.
        if (k == 34 || k == 35) {
            int32_t logoShown = 0;
            for (int32_t j = 0; j < kHeight; j++)
                for (int32_t i = 0; i < kWidth; i++)
                    if (logo[j * kWidth + i] && recorded.At(130 + i, 100 + j) == logo[j * kWidth + i]) logoShown++;
            int32_t logoPixels = 0;
            for (uint32_t p : logo) logoPixels += p != 0;
            EXPECT_EQ(logoShown, k == 34 ? logoPixels : 0) << "frame " << k;
        }
    }
}

// Presents (quick steps) first; from 1 s the three sliding pictures, which
// move on at 1.5 s and 5 s. At rest frames they stand where their paths end.
TEST(PictureEffects, PresentsAndSlidingPictures) {
    ShowRun run;
    const char* letters[6] = {"p.tga", "r.tga", "e.tga", "s.tga", "n.tga", "t.tga"};
    for (int32_t k = 0; k < 6; k++) WritePicture(run, letters[k], 12 + k, 16 + k, Pattern(12 + k, 16 + k, 0x303000 * (k + 1)));
    std::vector<uint32_t> musician = Pattern(20, 10, 0xA00000), instruments = Pattern(90, 10, 0x00A000),
                          greets = Pattern(20, 10, 0x0000A0);
    WritePicture(run, "musician.tga", 20, 10, musician);
    WritePicture(run, "instruments.tga", 90, 10, instruments);
    WritePicture(run, "greetssmall.tga", 20, 10, greets);
    const char* kPresents = "4 2 Step1: 0.05 Step2: 0.05 time: 0.2";
    run.PackShow(
        "[EFFECTS]\r\n1 ScreenClearer\r\n2 Presents\r\n3 MusikerListLogo\r\n4 Gfx1\r\n5 Gfx2\r\n"
        "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: 2105408\r\n1 2\r\n" + std::string(kPresents) + "\r\n"
        "[EVENT]\r\nTIME\r\n1.0\r\n1 3\r\n1 4\r\n1 5\r\n"
        "[EVENT]\r\nTIME\r\n0.5\r\n4 3 startfadeout: 1\r\n4 4 startfadeout: 1\r\n"
        "[EVENT]\r\nTIME\r\n3.5\r\n4 4 startfadeout: 2\r\n4 5 startfadeout: 1\r\n");
    const int32_t kFrames = 430;
    ASSERT_EQ(run.Run("--frames " + std::to_string(kFrames)), 0) << run.errors;
    ASSERT_EQ(run.FrameCount(), kFrames);

    InFolder here(run.Folder());
    Show show;
    auto events = [&](int32_t k) {
        if (k == 0) {
            show.Start(1, 50, new ScreenClearer(0, 0, 320, 240));
            show.Find(1)->SetParameters("4 1 Color: 2105408");
            show.Start(2, 10050, new Presents(0, 0, 320, 240));
            show.Find(2)->SetParameters(kPresents);
        }
        if (k == 70) {
            show.Start(3, 10050, new MusikerListLogo(0, 0, 320, 240));
            show.Start(4, 10050, new Gfx1(0, 0, 320, 240));
            show.Start(5, 10050, new Gfx2(0, 0, 320, 240));
        }
        if (k == 105) {
            show.Find(3)->SetParameters("4 3 startfadeout: 1");
            show.Find(4)->SetParameters("4 4 startfadeout: 1");
        }
        if (k == 350) {
            show.Find(4)->SetParameters("4 4 startfadeout: 2");
            show.Find(5)->SetParameters("4 5 startfadeout: 1");
        }
    };
    const uint32_t kBackground = 0x202040;
    // Where a picture must stand (top-left) in a frame, with nothing of it
    // elsewhere.
    auto expectAt = [&](const Picture& frame, const std::vector<uint32_t>& picture, int32_t width, int32_t x0,
                        int32_t y0, int32_t k) {
        for (size_t n = 0; n < picture.size(); n++) {
            int32_t x = x0 + (int32_t)n % width, y = y0 + (int32_t)n / width;
            if (x >= 320 || y >= 240) continue;
            EXPECT_EQ(frame.At(x, y), picture[n] ? picture[n] : kBackground) << "frame " << k << " at " << x << "," << y;
        }
    };
    for (int32_t k = 0; k < kFrames; k++) {
        std::vector<uint32_t> expected = show.Frame(k, events);
        Picture recorded = run.Frame(k);
        ExpectFrameIs(recorded, expected, k);
        if (testing::Test::HasFailure()) return;
        // Presents is done well before 1 s; the new pictures start off the
        // screen.
        if (k == 70) {
            EXPECT_TRUE(recorded.IsFilledWith(kBackground));
        }
        if (k == 140) {  // Gfx2 in place, MusikerListLogo on its way out
            expectAt(recorded, greets, 20, 119, 158, k);
        }
        if (k == 349) {  // Gfx1 at rest, cut at the right edge; the musician gone
            expectAt(recorded, instruments, 90, 240, 130, k);
            expectAt(recorded, greets, 20, 119, 158, k);
            for (int32_t y = 130; y < 240; y++)
                for (int32_t x = 0; x < 100; x++) ASSERT_EQ(recorded.At(x, y), kBackground) << x << "," << y;
        }
        if (k == kFrames - 1) {
            EXPECT_TRUE(recorded.IsFilledWith(kBackground));
        }
    }
}

}  // namespace
