// ParticleStorm on a fixture font whose 'A' is a solid 3 x 4 block (advance
// 5) and small text lists written to the current directory. Expected places
// and bursts come from a reference walk of the random sequence: seed 42, two
// draws per flow-grid entry (21 x 16 of them), then per cycle the burst's
// samples, y, x of the new place, and per Advance three stir draws.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Base/System/Sprite.h"
#include "Base/System/font.h"
#include "Base/System/memory.h"
#include "Base/System/random.h"
#include "effects/ParticleStorm/particle-storm.h"
#include "effects/common/storm-colours.h"
#include "tests/System/resources/scratch_folder.h"
#include "tests/System/resources/test_files.h"

namespace {

constexpr int32_t kGridDraws = 2 * 21 * 16;
constexpr int32_t kStirDraws = 3;

void WriteFont(int32_t glyphHeight) {
    FontFile font;
    font['A'].width = 3;
    font['A'].height = glyphHeight;
    font['A'].bytes.assign(3 * glyphHeight, 0);  // full ink: 0xFFFFFF
    WriteBytes("bankfont14.dat", font.Bytes());
}

void WriteList(const std::string& text) {
    WriteBytes("musikerliste.txt", std::vector<unsigned char>(text.begin(), text.end()));
}

// The shared generator's sequence from the effect's seed on.
struct Reference {
    RandomState random{42};
    Reference() { Skip(kGridDraws); }
    void Skip(int32_t count) {
        for (int32_t k = 0; k < count; k++) random.Next();
    }
    // The place of a new line for a font of height h: y first, then x.
    std::pair<float, float> Place(int32_t h) {
        float y = (float)(random.Next() * (240 - h - 100)) / 32768.0f;
        float x = (float)(random.Next() * 220) / 32768.0f;
        return {x, y};
    }
    // The burst of a line of width w over the lit pixels of a font of height
    // h: the image pixels (x, y) that become particles, in pool order.
    std::vector<std::pair<int, int>> Burst(int32_t w, int32_t h, std::set<std::pair<int, int>> lit) {
        std::vector<std::pair<int, int>> out;
        int misses = 0;
        for (int slot = 0; slot < ParticleStorm::kParticleCount && misses < 40; slot++) {
            bool found = false;
            int x = 0, y = 0;
            for (int tries = 0; tries < 11 && !found; tries++) {
                x = random.Next() % (w - 1);
                y = random.Next() % (h - 1);
                found = x < 320 && lit.count({x, y});
            }
            if (!found) {
                misses++;
                continue;
            }
            lit.erase({x, y});
            out.push_back({x, y});
        }
        return out;
    }
};

// The lit pixels of a line of n 'A's in the line image (rows 0..3).
std::set<std::pair<int, int>> LitPixels(int32_t n) {
    std::set<std::pair<int, int>> lit;
    for (int32_t g = 0; g < n && 5 * g + 3 <= 320; g++)  // glyphs past column 320 are not drawn
        for (int x = 5 * g; x < 5 * g + 3; x++)
            for (int y = 0; y < 4; y++) lit.insert({x, y});
    return lit;
}

int32_t ActiveCount(const ParticleStorm& storm) {
    int32_t n = 0;
    for (int32_t k = 0; k < ParticleStorm::kParticleCount; k++) n += storm.Particles()[k].active;
    return n;
}

// The first Advance places the list's first line at once; Draw shows it there
// and nothing else.
TEST(ParticleStorm, FirstLineAppearsAtOnceAtTheFirstRandomPlace) {
    ScratchFolder scratch;
    WriteFont(4);
    WriteList("AA\r\nA\r\nZZ\r\n");
    ParticleStorm storm(0, 0, 320, 240);
    EXPECT_EQ(storm.LinesLeft(), 3);
    storm.Advance(2.0);

    Reference ref;
    auto [x, y] = ref.Place(4);
    EXPECT_EQ(storm.TextOffsetX(), x);
    EXPECT_EQ(storm.TextOffsetY(), y);
    EXPECT_STREQ(storm.CurrentLine(), "AA");
    EXPECT_EQ(storm.LinesLeft(), 2);
    EXPECT_EQ(ActiveCount(storm), 0);

    std::vector<uint32_t> frame(320 * 240, 0);
    storm.Draw(frame.data(), 320);
    int32_t left = (int32_t)lrintf(x), top = (int32_t)lrintf(y);
    for (int32_t py = 0; py < 240; py++)
        for (int32_t px = 0; px < 320; px++) {
            int32_t dx = px - left, dy = py - top;
            bool ink = dy >= 0 && dy < 4 && ((dx >= 0 && dx < 3) || (dx >= 5 && dx < 8));
            ASSERT_EQ(frame[py * 320 + px], ink ? 0x00FFFFFFu : 0u) << px << "," << py;
        }
}

// 1.3 s after the first cycle (not at exactly 1.3 s) the shown line bursts
// into one particle per sampled lit pixel at its old place, and the next line
// takes a new place. Each particle is blended with weight 255 in its first
// frame.
TEST(ParticleStorm, LineBurstsIntoParticlesAfterOnePointThreeSeconds) {
    ScratchFolder scratch;
    WriteFont(4);
    WriteList("AA\r\nA\r\nZZ\r\n");
    ParticleStorm storm(0, 0, 320, 240);
    storm.Advance(2.0);
    float oldX = storm.TextOffsetX(), oldY = storm.TextOffsetY();
    storm.Advance(3.3);  // exactly 1.3 s later: not yet
    EXPECT_EQ(ActiveCount(storm), 0);
    storm.Advance(3.31);

    Reference ref;
    ref.Place(4);
    ref.Skip(2 * kStirDraws);
    std::vector<std::pair<int, int>> burst = ref.Burst(10, 4, LitPixels(2));
    auto [x, y] = ref.Place(4);
    EXPECT_EQ(burst.size(), 18u);  // all of rows 0..2 (row 3 is never sampled)
    EXPECT_EQ(storm.TextOffsetX(), x);
    EXPECT_EQ(storm.TextOffsetY(), y);
    EXPECT_STREQ(storm.CurrentLine(), "A");

    // Slots whose samples all missed stay empty, so the particles are compared
    // in pool order.
    std::vector<std::pair<long, long>> expectedPlaces, places;
    for (auto& b : burst) expectedPlaces.push_back({lrintf(b.first + oldX), lrintf(b.second + oldY)});
    const ParticleStorm::Particle* first = nullptr;
    for (int32_t k = 0; k < ParticleStorm::kParticleCount; k++) {
        const ParticleStorm::Particle& p = storm.Particles()[k];
        if (!p.active) continue;
        if (!first) first = &p;
        EXPECT_EQ(p.life, 349);  // born with 350, moved once
        places.push_back({lrintf(p.x - p.vx), lrintf(p.y - p.vy)});
    }
    EXPECT_EQ(places, expectedPlaces);
    ASSERT_NE(first, nullptr);

    // The first particle over black: table[349] * 255 / 256 per channel.
    uint32_t* colours = MakeStormColourTable(350);
    uint32_t c = colours[349];
    MEM_FREE(colours);
    uint32_t expected = ((c >> 16 & 255) * 255 / 256) << 16 | ((c >> 8 & 255) * 255 / 256) << 8 | (c & 255) * 255 / 256;
    std::vector<uint32_t> frame(320 * 240, 0);
    storm.Draw(frame.data(), 320);
    int32_t fx = (int32_t)lrintf(first->x), fy = (int32_t)lrintf(first->y);
    // Particles come from distinct pixels and move less than 0.2 px per frame,
    // so no other one lies on this pixel.
    EXPECT_EQ(frame[fy * 320 + fx], expected);
}

// The colour ramp: azure first, pale blue in the middle.
TEST(ParticleStorm, ColourRampRunsFromAzureThroughPaleBlue) {
    uint32_t* colours = MakeStormColourTable(350);
    EXPECT_EQ(colours[0], 0x0000B4FFu);
    EXPECT_EQ(colours[175], 0x0093DAF7u);
    MEM_FREE(colours);
}

// Started at script time 0, the first cycle still runs only once: the line
// bursts 1.3 s later, not one frame later.
TEST(ParticleStorm, StartAtScriptTimeZeroWaitsTheFullInterval) {
    ScratchFolder scratch;
    WriteFont(4);
    WriteList("AA\r\nA\r\nZZ\r\n");
    ParticleStorm storm(0, 0, 320, 240);
    storm.Advance(0.0);
    storm.Advance(1.0 / 70);
    EXPECT_EQ(ActiveCount(storm), 0);
    EXPECT_STREQ(storm.CurrentLine(), "AA");
    storm.Advance(92.0 / 70);  // 1.314 s
    EXPECT_GT(ActiveCount(storm), 0);
    EXPECT_STREQ(storm.CurrentLine(), "A");
}

// A lone LF is taken as a two-byte break: it swallows the next line's first
// character. Lines are counted by LF bytes, so both breaks count.
TEST(ParticleStorm, LoneLineFeedSwallowsTheNextCharacter) {
    ScratchFolder scratch;
    WriteFont(4);
    WriteList("AB\nCD\r\nX\r\n");
    ParticleStorm storm(0, 0, 320, 240);
    EXPECT_EQ(storm.LinesLeft(), 3);
    storm.Advance(1.0);
    EXPECT_STREQ(storm.CurrentLine(), "AB");
    storm.Advance(2.4);
    EXPECT_STREQ(storm.CurrentLine(), "D");
}

// A font one row high has no row to sample: the burst is skipped (no
// division by zero), and the new place draws the same numbers as without it.
TEST(ParticleStorm, FontOneRowHighSkipsTheBurst) {
    ScratchFolder scratch;
    WriteFont(1);
    WriteList("AA\r\nA\r\nZZ\r\n");
    ParticleStorm storm(0, 0, 320, 240);
    storm.Advance(1.0);
    storm.Advance(2.4);
    EXPECT_EQ(ActiveCount(storm), 0);

    Reference ref;
    ref.Place(1);
    ref.Skip(kStirDraws);
    auto [x, y] = ref.Place(1);
    EXPECT_EQ(storm.TextOffsetX(), x);
    EXPECT_EQ(storm.TextOffsetY(), y);
}

// A line of 70 glyphs (350 px) is moved to end 15 px before the right edge,
// so it starts at x = -45. Its burst samples columns up to 348: samples at
// 320 and beyond count as unlit (they do not read the next row), and
// particles left of the flow grid (x < -15) are dropped at once.
TEST(ParticleStorm, WideLineSamplesOnlyItsRowAndDropsParticlesOffTheGrid) {
    ScratchFolder scratch;
    WriteFont(4);
    std::string wide(70, 'A');
    WriteList("A\r\n" + wide + "\r\nZZ\r\n");
    ParticleStorm storm(0, 0, 320, 240);
    storm.Advance(1.0);
    storm.Advance(2.4);  // "A" bursts, the wide line is placed
    EXPECT_EQ(storm.TextOffsetX(), -45.0f);
    float wideY = storm.TextOffsetY();
    int32_t before = ActiveCount(storm);
    storm.Advance(3.8);  // the wide line bursts

    Reference ref;
    ref.Place(4);
    ref.Skip(kStirDraws);
    ref.Burst(5, 4, LitPixels(1));  // the line "A"
    ref.Place(4);
    ref.Skip(kStirDraws);
    std::vector<std::pair<int, int>> burst = ref.Burst(350, 4, LitPixels(70));
    // The particles left of x = -15 have no flow cell, those left of x = 0
    // lie off the rectangle: their first move drops them all.
    std::vector<std::pair<int, int>> kept;
    for (auto& b : burst)
        if (b.first - 45 >= 0) kept.push_back({b.first - 45, (int)lrintf(b.second + wideY)});
    ASSERT_FALSE(kept.empty());
    EXPECT_LT(kept.size(), burst.size());

    std::vector<std::pair<int, int>> found;
    for (int32_t k = 0; k < ParticleStorm::kParticleCount; k++) {
        const ParticleStorm::Particle& p = storm.Particles()[k];
        if (p.active && p.life == 349)
            found.push_back({(int)lrintf(p.x - p.vx), (int)lrintf(p.y - p.vy)});
    }
    EXPECT_EQ(found, kept);
    for (auto& f : found) EXPECT_LT(f.first + 45, 320);  // from the line image's own row
    EXPECT_GE(ActiveCount(storm), before);
}

// A list of 1,200 lone LFs counts 1,199 lines but runs out of file after
// about 600 cycles (each break takes two bytes): from then on no lines are
// left, and the cursor stays at the end of the text.
TEST(ParticleStorm, CursorPastTheEndOfTheFileLeavesNoLines) {
    ScratchFolder scratch;
    WriteFont(4);
    WriteList(std::string(1200, '\n'));
    ParticleStorm storm(0, 0, 320, 240);
    EXPECT_EQ(storm.LinesLeft(), 1199);
    for (int32_t k = 0; k < 700; k++) storm.Advance(1.0 + 1.31 * k);
    EXPECT_EQ(storm.LinesLeft(), 0);
    EXPECT_STREQ(storm.CurrentLine(), "");
}

}  // namespace

namespace {

// The show's list: CR LF lines, each at most 305 px wide in the show's font
// (checked once the font is built), so no shown line is moved off the left
// edge; the last line is never shown.
TEST(ParticleStorm, ShowListLinesFitTheScreen) {
    std::ifstream in(LUMORA_SOURCE_DIR "/data/musikerliste.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        ASSERT_GT(end, start);
        EXPECT_EQ(text[end - 1], '\r') << "line " << lines.size() + 1;
        lines.push_back(text.substr(start, end - 1 - start));
        start = end + 1;
    }
    EXPECT_GE(lines.size(), 10u);

    std::ifstream fontIn(LUMORA_BINARY_DIR "/data-gen/bankfont14.dat", std::ios::binary);
    if (!fontIn) GTEST_SKIP() << "bankfont14.dat is not built yet: line widths not checked";
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(fontIn)), std::istreambuf_iterator<char>());
    BitmapFont font(bytes.data(), (int32_t)bytes.size(), "bankfont14.dat", 1, 1, 1);
    for (const std::string& line : lines) EXPECT_LE(font.TextWidth(line.c_str()), 305) << line;
}

}  // namespace
