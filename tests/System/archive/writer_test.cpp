// The archive writer (bigpack create and the studio's download): what it
// writes the program's reader reads back, each block stored by the rule.
#include "Base/System/bigfile-writer.h"
#include "Base/System/bigfile.h"
#include "tests/System/archive/archive-fixture.h"

namespace {

// Copies each character of the text into its own byte, with no terminator, so Bytes("x") holds
// exactly one byte.
std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// Each case is written to a buffer, saved as w.bigfile and opened with the reader. Entry i must
// then carry member i's name and size, and a stored size equal to what StoreBigfileBlock yields
// for the same bytes. The content of each non-empty member must also read back.
TEST_F(ArchiveTest, WrittenArchivesReadBack) {
    struct Case {
        const char* what;
        std::vector<BigfileMember> members;
    };
    // Names of 31 characters, the most that fits; enough entries make the
    // directory itself compressible.
    std::vector<BigfileMember> many;
    // Generated names run 19 characters for i below 10 (e.g. "folder\member-3.txt") and 20
    // characters from 10 to 39.
    for (int i = 0; i < 40; i++) many.push_back({"folder\\member-" + std::to_string(i) + ".txt", Bytes(Repetitive(i))});
    const Case cases[] = {
        {"no members", {}},
        {"an empty member (absent to the reader)", {{"empty.txt", {}}, {"a", Bytes("x")}}},
        {"compressible and noise",
         {{"intro\\velmor.mod", Bytes(Repetitive(5000))}, {"noise.bin", Bytes(Noise(999))}}},
        {"longest name", {{std::string(31, 'n'), Bytes(Repetitive(64))}}},
        {"a compressible directory", many},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes;
        std::string problem;
        // ASSERT ends this case on a failed write, and the streamed problem text says why.
        ASSERT_TRUE(WriteBigfile(c.members, &bytes, &problem)) << problem;
        WriteFile("w.bigfile", bytes);

        Bigfile archive;
        archive.Open("w.bigfile");
        ASSERT_EQ(archive.EntryCount(), (int32_t)c.members.size());
        for (size_t i = 0; i < c.members.size(); i++) {
            const BigfileMember& m = c.members[i];
            const BigfileEntry* entry = archive.Entry((int32_t)i);
            EXPECT_EQ(std::string(entry->name), m.name);
            EXPECT_EQ(entry->size, m.bytes.size());
            // Compressed exactly when that is strictly smaller.
            std::vector<unsigned char> stored;
            // Storing the same bytes again must give the size the writer recorded, so the test
            // relies on StoreBigfileBlock giving the same result for the same input.
            ASSERT_TRUE(StoreBigfileBlock(m.bytes, &stored, &problem));
            EXPECT_EQ(entry->storedSize, stored.size());
            // A stored block is never larger than its source, so storing can only shrink a member
            // or leave it the same size.
            EXPECT_LE(stored.size(), m.bytes.size()) << m.name;
            // Empty members are not read back, since the reader's entry for them has nothing to
            // return.
            if (!m.bytes.empty()) {
                EXPECT_EQ(ReadWhole(m.name.c_str()), std::string(m.bytes.begin(), m.bytes.end()));
            }
        }
        // Closing before the next case matters because every case rewrites the same w.bigfile.
        archive.Close();
    }
}

// 300 noise bytes keep their length and are XORed with kBigfileKey, which repeats every 8 bytes;
// byte 9, for example, uses key[1]. 300 repetitive bytes must come out strictly smaller.
TEST(BigfileWriter, StoresNoiseScrambledAndTextCompressed) {
    std::string problem;
    std::vector<unsigned char> noise = Bytes(Noise(300)), stored;
    ASSERT_TRUE(StoreBigfileBlock(noise, &stored, &problem));
    ASSERT_EQ(stored.size(), noise.size());
    for (size_t i = 0; i < noise.size(); i++) ASSERT_EQ(stored[i], noise[i] ^ kBigfileKey[i % 8]) << i;

    std::vector<unsigned char> text = Bytes(Repetitive(300));
    // stored still holds the 300 noise bytes from above, so EXPECT_LT only passes if the call
    // replaces its contents rather than appending to them.
    ASSERT_TRUE(StoreBigfileBlock(text, &stored, &problem));
    EXPECT_LT(stored.size(), text.size());
}

TEST(BigfileWriter, RefusesBadNamesAndKeepsTheOutput) {
    struct Case {
        std::vector<BigfileMember> members;
        const char* problem;
    };
    // Lengths 0 and 32 are each rejected. A duplicate is caught even when another name sits
    // between the two copies.
    const Case cases[] = {
        {{{"", Bytes("x")}}, "member name \"\" is not 1 to 31 characters long"},
        {{{std::string(32, 'n'), Bytes("x")}}, "is not 1 to 31 characters long"},
        {{{"a.txt", Bytes("x")}, {"b.txt", Bytes("y")}, {"a.txt", Bytes("z")}}, "member name a.txt is given twice"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = {1, 2, 3};
        std::string problem;
        EXPECT_FALSE(WriteBigfile(c.members, &bytes, &problem));
        // The message is matched as a substring, so the 32-character case passes without naming
        // the member.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // On failure the output buffer keeps its earlier three bytes untouched.
        EXPECT_EQ(bytes, (std::vector<unsigned char>{1, 2, 3}));
    }
}
