// ScreenWriter on a fixture font ('A' a solid 2 x 3 block, advance 4; '*' one
// white pixel; font height 3, so lines are 5 rows apart) and recordings built
// in code, on the virtual clock: frame k reads k / 70 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Base/System/fx-processor.h"
#include "Base/System/input.h"
#include "Base/System/timer.h"
#include "effects/ScreenWriter/screen-writer.h"
#include "effects/ScreenWriter/typing-format.h"
#include "tests/System/resources/scratch_folder.h"
#include "tests/System/resources/test_files.h"

namespace {

constexpr uint32_t kInk = 0x00FFFFFFu;

void WriteFont() {
    FontFile font;
    font['A'].width = 2;
    font['A'].height = 3;
    font['A'].bytes.assign(6, 0);
    font['*'].width = 1;
    font['*'].height = 1;
    font['*'].bytes.assign(1, 0);
    WriteBytes("debugfont.dat", font.Bytes());
}

// Whether the cursor shows in draw k (from 0): the blink phase starts at 0,
// grows by 0.1f per draw and drops by 1 when it reaches 1; it shows above 0.5.
bool CursorShows(int draw) {
    float phase = 0;
    for (int k = 0; k < draw; k++) {
        phase += 0.1f;
        if (phase >= 1.0f) phase -= 1.0f;
    }
    return phase > 0.5f;
}

std::vector<unsigned char> Recording(const std::vector<TypingRecord>& records) {
    std::vector<unsigned char> bytes(records.size() * kTypingRecordSize);
    for (size_t k = 0; k < records.size(); k++) WriteTypingRecord(&bytes[k * kTypingRecordSize], records[k]);
    return bytes;
}

// A writer started at virtual frame 0 on the given recording.
class Writer : public testing::Test {
protected:
    void Start(const std::vector<unsigned char>& recording) {
        WriteFont();
        WriteBytes("credits1.swf", recording);
        Clock::UseVirtual();
        Clock::SetVirtualFrames(0);
        writer = new ScreenWriter(0, 0, 320, 240);
    }
    // One frame: Advance, Draw on a black frame, then the clock moves on.
    std::vector<uint32_t> Frame() {
        std::vector<uint32_t> frame(320 * 240, 0);
        writer->Advance(0);
        writer->Draw(frame.data(), 320);
        Clock::AdvanceFrame();
        return frame;
    }
    // The pixels set in a frame, as "x,y" texts.
    static std::vector<std::string> Ink(const std::vector<uint32_t>& frame) {
        std::vector<std::string> ink;
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                if (frame[y * 320 + x]) {
                    EXPECT_EQ(frame[y * 320 + x], kInk);
                    ink.push_back(std::to_string(x) + "," + std::to_string(y));
                }
        return ink;
    }
    // The pixels of an 'A' at (x, y).
    static std::vector<std::string> GlyphA(int x, int y) {
        std::vector<std::string> ink;
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 2; c++) ink.push_back(std::to_string(x + c) + "," + std::to_string(y + r));
        return ink;
    }
    void TearDown() override { delete writer; }  // no Poll follows: the listener may stay
    ScratchFolder scratch;
    ScreenWriter* writer = nullptr;
};

// The first record is due at once; each record's time says when the next is
// due; records due in the same frame come one per frame. Each line is centred
// on column 90 by its width so far.
TEST_F(Writer, CharactersAppearAtTheirTimesCentredOnColumn90) {
    Start(Recording({{'A', 0.0f}, {'A', 0.5f}, {'A', 0.5f}, {0, 100.0f}}));
    EXPECT_EQ(Ink(Frame()), GlyphA(88, 23));  // "A": width 4, x = 90 - 2
    EXPECT_STREQ(writer->Text(), "A");
    Frame();  // frame 1: the second record was due at 0
    EXPECT_STREQ(writer->Text(), "AA");
    for (int k = 2; k < 35; k++) Frame();  // 34 / 70 s < 0.5 s
    EXPECT_STREQ(writer->Text(), "AA");
    std::vector<uint32_t> frame = Frame();  // frame 35: 0.5 s
    EXPECT_STREQ(writer->Text(), "AAA");
    std::vector<std::string> expected = GlyphA(84, 23);  // width 12, x = 84
    for (const std::string& p : GlyphA(88, 23)) expected.push_back(p);
    for (const std::string& p : GlyphA(92, 23)) expected.push_back(p);
    if (CursorShows(35)) expected.push_back("96,23");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> ink = Ink(frame);
    std::sort(ink.begin(), ink.end());
    EXPECT_EQ(ink, expected);
}

// The blink phase grows by 0.1 (as a float) per Draw from 0: 0.1f added five
// times rounds to exactly 0.5, so the cursor first shows in draws 6..9; the
// rounding drifts after the wrap, so later tens show it in four or five draws.
TEST_F(Writer, CursorBlinksAfterTheText) {
    Start(Recording({{'A', 0.0f}, {0, 100.0f}}));
    int shown = 0;
    for (int k = 0; k < 20; k++) {
        std::vector<std::string> ink = Ink(Frame());
        std::vector<std::string> expected = GlyphA(88, 23);
        if (k < 10) {
            EXPECT_EQ(CursorShows(k), k >= 6) << k;
        }
        if (CursorShows(k)) {
            expected.push_back("92,23");
            shown++;
        }
        std::sort(ink.begin(), ink.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ink, expected) << "draw " << k;
    }
    EXPECT_GE(shown, 8);
    EXPECT_LE(shown, 10);
}

// Backspace, CR LF, a lone LF, one record per frame: CR LF is one break and
// takes the CR's time; backspace removes a break too, and does nothing on an
// empty text; a lone LF is text that draws nothing and advances 3 pixels.
TEST_F(Writer, BackspaceLineBreaksAndALoneLineFeed) {
    Start(Recording({{'A', 0.0f},
                     {13, 0.5f},
                     {10, 100.0f},  // its time is not used
                     {'A', 0.0f},
                     {8, 0.0f},
                     {8, 0.0f},
                     {8, 0.0f},
                     {8, 0.0f},
                     {10, 0.0f},
                     {'A', 0.0f},
                     {0, 100.0f}}));
    Frame();
    EXPECT_STREQ(writer->Text(), "A");
    Frame();
    EXPECT_STREQ(writer->Text(), "A\r");
    for (int k = 2; k < 35; k++) Frame();
    EXPECT_STREQ(writer->Text(), "A\r");
    std::vector<std::string> ink = Ink(Frame());  // frame 35: the next line's 'A'
    EXPECT_STREQ(writer->Text(), "A\rA");
    std::vector<std::string> expected = GlyphA(88, 23);
    for (const std::string& p : GlyphA(88, 28)) expected.push_back(p);
    if (CursorShows(35)) expected.push_back("92,28");
    std::sort(ink.begin(), ink.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ink, expected);

    const char* texts[] = {"A\r", "A", "", "", "\n", "\nA", "\nA"};
    int draw = 36;
    for (const char* text : texts) {
        ink = Ink(Frame());
        EXPECT_STREQ(writer->Text(), text);
        draw++;
    }
    expected = GlyphA(90, 23);  // "\nA": width 3 + 4, x = 87, LF advances 3
    if (CursorShows(draw - 1)) expected.push_back("94,23");
    std::sort(ink.begin(), ink.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ink, expected);
}

// Damaged or short recordings: fewer than 5 bytes left count as the end
// record, and the CR LF look-ahead needs a whole record.
TEST_F(Writer, ShortRecordsEndThePlayback) {
    struct Case {
        std::vector<unsigned char> bytes;
        const char* text;
    };
    std::vector<unsigned char> cutAfterA = Recording({{'A', 0.0f}});
    cutAfterA.insert(cutAfterA.end(), {'B', 0, 0});
    std::vector<unsigned char> cutAfterCr = Recording({{13, 0.0f}});
    cutAfterCr.insert(cutAfterCr.end(), {10, 0, 0, 0});
    const Case cases[] = {
        {{}, ""},
        {Recording({{0, 0.0f}, {'A', 0.0f}}), ""},
        {cutAfterA, "A"},
        {cutAfterCr, "\r"},
    };
    for (const Case& c : cases) {
        Start(c.bytes);
        for (int k = 0; k < 5; k++) Frame();
        EXPECT_STREQ(writer->Text(), c.text);
        delete writer;
        writer = nullptr;
    }
    // An empty text shows only the cursor, at (90, 23).
    Start({});
    for (int k = 0; k < 6; k++) EXPECT_TRUE(Ink(Frame()).empty());
    EXPECT_EQ(Ink(Frame()), std::vector<std::string>{"90,23"});
}

// The text holds 9,999 characters; further ones are dropped.
TEST_F(Writer, TextHoldsAtMost9999Characters) {
    Start(Recording(std::vector<TypingRecord>(10005, {'A', 0.0f})));
    for (int k = 0; k < 10005; k++) {
        writer->Advance(0);
        Clock::AdvanceFrame();
    }
    EXPECT_EQ(std::string(writer->Text()).size(), 9999u);
}

// Space going down moves the script to its next event at once, but only once
// a writer has run its Advance, and only while a writer is running: after its
// end command a viewer's space press leaves the rest of the show alone (the
// shared flag itself stays set).
TEST(WriterKeys, SpaceMovesTheScriptOnWhileAWriterRuns) {
    ScratchFolder scratch;
    WriteFont();
    WriteBytes("credits1.swf", Recording({{0, 0.0f}}));
    Clock::UseVirtual();
    Clock::SetVirtualFrames(0);
    const std::string script =
        "[EFFECTS]\r\n1 ScreenClearer\r\n2 ScreenWriter\r\n3 ScreenClearer\r\n4 ScreenClearer\r\n"
        "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n1 2\r\n"
        "[EVENT]\r\nTIME\r\n100\r\n1 3\r\n"
        "[EVENT]\r\nTIME\r\n0\r\n2 2\r\n"
        "[EVENT]\r\nTIME\r\n100\r\n1 4\r\n";
    WriteBytes("writer.script", std::vector<unsigned char>(script.begin(), script.end()));
    gFxProcessor.LoadScript("writer.script");
    gKeyboard.Init(nullptr);
    auto pressSpace = [](bool pressed) {
        gKeyboard.QueueEvent({kKeySpace, pressed});
        gKeyboard.Poll();
    };
    gFxProcessor.AdvanceAll(0.0);  // the writer starts and advances
    ASSERT_EQ(gFxProcessor.InstanceCount(), 2);
    EXPECT_TRUE(ScreenWriter::WriterActive());

    pressSpace(false);  // a release does nothing
    gFxProcessor.AdvanceAll(1.0);
    EXPECT_EQ(gFxProcessor.InstanceCount(), 2);
    pressSpace(true);  // the writer runs: the second event comes at once
    gFxProcessor.AdvanceAll(2.0);
    EXPECT_EQ(gFxProcessor.InstanceCount(), 3);
    gFxProcessor.AdvanceAll(3.0);  // the third ends the writer
    ASSERT_EQ(gFxProcessor.InstanceCount(), 2);

    pressSpace(true);  // ended: the fourth event keeps its time
    gFxProcessor.AdvanceAll(4.0);
    EXPECT_EQ(gFxProcessor.InstanceCount(), 2);
    EXPECT_TRUE(ScreenWriter::WriterActive());
    gFxProcessor.DeleteAllInstances();
}

}  // namespace
