// swfgen: marked-up text to typing recording, played back by the ScreenWriter
// effect itself; and the show's generated credits1.swf.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Base/System/font.h"
#include "Base/System/timer.h"
#include "effects/ScreenWriter/screen-writer.h"
#include "effects/ScreenWriter/typing-format.h"
#include "tests/System/resources/scratch_folder.h"
#include "tests/System/resources/test_files.h"
#include "tools/swfgen/swfgen.h"

namespace {

const char kGenerated[] = LUMORA_BINARY_DIR "/data-gen/credits1.swf";
const char kDebugFont[] = LUMORA_BINARY_DIR "/data-gen/debugfont.dat";

std::vector<unsigned char> Build(const std::string& markup, uint32_t seed = kDefaultTypingSeed) {
    std::vector<unsigned char> out;
    std::string error;
    EXPECT_TRUE(BuildTypingRecording(markup, seed, &out, &error)) << error;
    return out;
}

std::vector<TypingRecord> Records(const std::vector<unsigned char>& bytes) {
    std::vector<TypingRecord> records;
    TypingRecord r;
    for (int64_t at = 0; ReadTypingRecord(bytes.data(), (int64_t)bytes.size(), at, &r); at += kTypingRecordSize)
        records.push_back(r);
    return records;
}

// Plays a recording through the effect on the virtual clock; returns the
// text after each frame until the end record has been read.
std::vector<std::string> Play(const std::vector<unsigned char>& recording, int32_t frames) {
    ScratchFolder scratch;
    FontFile font;  // the font does not matter for the text
    WriteBytes("debugfont.dat", font.Bytes());
    WriteBytes("credits1.swf", recording);
    Clock::UseVirtual();
    Clock::SetVirtualFrames(0);
    ScreenWriter writer(0, 0, 320, 240);
    std::vector<std::string> texts;
    for (int32_t k = 0; k < frames; k++) {
        writer.Advance(0);
        texts.push_back(writer.Text());
        Clock::AdvanceFrame();
    }
    return texts;
}

// Typos are typed and taken back, [back N] erases, line ends (LF or CR LF)
// become CR LF pairs that the player reads as one break, comments are not
// typed: the played text is the clean text. A pause delays the next key.
TEST(Swfgen, PlaysBackAsTheCleanText) {
    std::vector<unsigned char> bytes = Build(
        "// a comment line\r\n"
        "Velm[typo ro]or\r\n"
        "[[code[pause 2]\n"
        "Nyssaa[back 1]\tX");
    std::vector<TypingRecord> records = Records(bytes);
    ASSERT_EQ(bytes.size() % kTypingRecordSize, 0u);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().code, kTypingEnd);
    int crs = 0, lfs = 0;
    for (size_t k = 0; k < records.size(); k++) {
        crs += records[k].code == kTypingReturn;
        lfs += records[k].code == kTypingLineFeed;
        if (records[k].code == kTypingReturn) {
            EXPECT_EQ(records[k + 1].code, kTypingLineFeed);
        }
        if (k > 0) {
            EXPECT_GE(records[k].time, records[k - 1].time);
        }
    }
    EXPECT_EQ(crs, 2);
    EXPECT_EQ(lfs, 2);

    std::vector<std::string> texts = Play(bytes, 1400);
    EXPECT_EQ(texts.front(), "V");  // the first key at once
    EXPECT_EQ(texts.back(), "Velmor\r[code\rNyssa\tX");
    // The typo shows, then goes.
    bool typoShown = false;
    for (const std::string& t : texts) typoShown |= t == "Velmro";
    EXPECT_TRUE(typoShown);
    // After "[code" the line break waits at least the 2 s pause.
    int32_t typed = -1, broken = -1;
    for (int32_t k = 0; k < (int32_t)texts.size(); k++) {
        if (typed < 0 && texts[k] == "Velmor\r[code") typed = k;
        if (broken < 0 && texts[k] == "Velmor\r[code\r") broken = k;
    }
    ASSERT_GE(typed, 0);
    EXPECT_GE(broken - typed, 140);
}

TEST(Swfgen, SameMarkupAndSeedGiveTheSameBytes) {
    const std::string markup = "code: Ferrit\r\nmusic: Oktavia\r\n";
    EXPECT_EQ(Build(markup), Build(markup));
    EXPECT_NE(Build(markup, 1), Build(markup, 2));
}

TEST(Swfgen, RefusesMarkupItCannotRead) {
    struct Case {
        const char* markup;
        const char* message;
    };
    const Case cases[] = {
        {"ab\r\n[pause x]", "line 2: bad pause \"pause x\""},
        {"[pause 61]", "line 1: bad pause"},
        {"[back 0]", "line 1: bad back \"back 0\""},
        {"[jump 3]", "line 1: unknown command \"[jump 3]\""},
        {"[typo abc", "line 1: a '[' without its ']'"},
        {"caf\xE9", "line 1: character code 233 cannot be typed"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> out;
        std::string error;
        EXPECT_FALSE(BuildTypingRecording(c.markup, kDefaultTypingSeed, &out, &error)) << c.markup;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// The show's recording: whole records, ending with the end record; played,
// it types the credits. With the show's debug font built, each line is at
// most 180 px wide and the text fits the screen.
TEST(Swfgen, ShowRecordingEndsAndFitsTheScreen) {
    std::ifstream in(kGenerated, std::ios::binary);
    ASSERT_TRUE(in) << kGenerated << " is missing: build the show_data target";
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size() % kTypingRecordSize, 0u);
    std::vector<TypingRecord> records = Records(bytes);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().code, kTypingEnd);
    EXPECT_LT(records.back().time, 60.0f);

    std::vector<std::string> texts = Play(bytes, 60 * 70);
    std::string text = texts.back();
    EXPECT_EQ(text.rfind("VELMOR CREDITS\r", 0), 0u) << text;

    std::ifstream fontIn(kDebugFont, std::ios::binary);
    if (!fontIn) GTEST_SKIP() << "no " << kDebugFont << " yet: line widths not checked";
    std::vector<unsigned char> fontBytes((std::istreambuf_iterator<char>(fontIn)), std::istreambuf_iterator<char>());
    BitmapFont font(fontBytes.data(), (int32_t)fontBytes.size(), "debugfont.dat", 1, 1, 1);
    int32_t lines = 1;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\r', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        EXPECT_LE(font.TextWidth(line.c_str()), 180) << line;
        if (end == std::string::npos) break;
        start = end + 1;
        lines++;
    }
    EXPECT_LE(23 + (lines - 1) * (font.FontHeight() + 2) + font.FontHeight(), 240) << lines << " lines";
}

}  // namespace
