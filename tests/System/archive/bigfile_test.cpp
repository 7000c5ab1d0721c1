// The archive reader: storage methods, look-up rules and the list of open
// archives, on archives written by archive-fixture.h.
#include "Base/System/File.h"
#include "Base/System/bigfile.h"
#include "tests/System/archive/archive-fixture.h"

namespace {

int32_t SizeOf(Bigfile& archive, const char* name) {
    char buffer[64];
    strcpy(buffer, name);
    return archive.MemberSize(buffer);
}

}  // namespace

TEST_F(ArchiveTest, EveryStorageOfDirectoryAndMembersReadsBack) {
    for (Stored directory : {Stored::Scrambled, Stored::Compressed}) {
        std::vector<TestMember> members = {
            {"intro\\velmor.mod", Repetitive(3000), Stored::Compressed},
            {"noise.bin", Noise(777), Stored::Scrambled},
            {"noise-packed.bin", Noise(500), Stored::Compressed},  // stored larger: still unpacked
            {"text.txt", Repetitive(100), Stored::Scrambled},
        };
        // Filler before the first member: offsets are absolute in the file.
        WriteFile("show.bigfile", BuildArchive(members, directory, {}, 5).bytes);
        int32_t blocks = gMemoryManager.BlockCount();

        Bigfile archive;
        archive.Open("show.bigfile");
        for (const TestMember& m : members) {
            EXPECT_EQ(SizeOf(archive, m.name.c_str()), (int32_t)m.bytes.size()) << m.name;
            EXPECT_EQ(ReadWhole(m.name.c_str()), m.bytes) << m.name;
        }
        archive.Close();
        EXPECT_EQ(gMemoryManager.BlockCount(), blocks) << "temporary buffers and the directory are freed";
        EXPECT_TRUE(gOpenArchives.IsEmpty());
    }
}

TEST_F(ArchiveTest, ScrambleKeyRestartsAtEveryMember) {
    // A 16-byte member of zeros is stored as the key twice; it sits at an odd
    // offset behind a 3-byte member, so an index counted from the file start
    // would read it wrong.
    std::vector<TestMember> members = {{"a", "xyz"}, {"zeros", std::string(16, '\0')}};
    TestArchive built = BuildArchive(members, Stored::Scrambled);
    for (int i = 0; i < 16; i++) EXPECT_EQ(built.bytes[3 + i], kBigfileKey[i % 8]);
    WriteFile("k.bigfile", built.bytes);

    Bigfile archive;
    archive.Open("k.bigfile");
    EXPECT_EQ(ReadWhole("zeros"), std::string(16, '\0'));
    EXPECT_EQ(ReadWhole("a"), "xyz");
    archive.Close();
}

TEST_F(ArchiveTest, NamesAreLowerCasedAndComparedByteForByte) {
    std::vector<TestMember> members = {
        {"intro\\velmor.mod", "first"},
        {"intro\\velmor.mod", "second one"},  // later duplicate: never found
        {"empty.dat", ""},
    };
    WriteFile("n.bigfile", BuildArchive(members, Stored::Compressed).bytes);
    Bigfile archive;
    archive.Open("n.bigfile");

    char upper[] = "INTRO\\Velmor.MOD";
    EXPECT_EQ(archive.MemberSize(upper), 5);
    EXPECT_STREQ(upper, "intro\\velmor.mod") << "lower-cased in place";
    EXPECT_EQ(ReadWhole("INTRO\\VELMOR.MOD"), "first");

    EXPECT_EQ(SizeOf(archive, "intro/velmor.mod"), 0) << "no separator conversion";
    EXPECT_EQ(SizeOf(archive, "intro\\velmor.mo"), 0);
    EXPECT_EQ(SizeOf(archive, "intro\\velmor.mod2"), 0);
    EXPECT_EQ(SizeOf(archive, "empty.dat"), 0) << "a member of size 0 counts as absent";
    archive.Close();
    EXPECT_EQ(SizeOf(archive, "intro\\velmor.mod"), 0) << "closed";
}

TEST_F(ArchiveTest, ArchiveWithoutEntriesOpensAndFindsNothing) {
    TestArchive built = BuildArchive({}, Stored::Scrambled);
    ASSERT_EQ(built.bytes.size(), kBigfileFooterSize) << "count 0, directory stored size 0";
    WriteFile("none.bigfile", built.bytes);
    WriteFile("x", std::string("disk"));
    Bigfile archive;
    archive.Open("none.bigfile");
    EXPECT_EQ(SizeOf(archive, "x"), 0);
    EXPECT_EQ(ReadWhole("x"), "disk");
    archive.Close();
}

TEST_F(ArchiveTest, FirstOpenedArchiveWinsUntilItIsClosed) {
    WriteFile("one.bigfile", BuildArchive({{"same.txt", "from one"}}, Stored::Scrambled).bytes);
    WriteFile("two.bigfile", BuildArchive({{"same.txt", "from two"}, {"only2", "2"}}, Stored::Compressed).bytes);
    Bigfile one, two;
    one.Open("one.bigfile");
    two.Open("two.bigfile");
    EXPECT_EQ(ReadWhole("same.txt"), "from one");
    EXPECT_EQ(ReadWhole("only2"), "2");
    one.Close();
    EXPECT_EQ(ReadWhole("same.txt"), "from two");
    two.Close();
    EXPECT_TRUE(gOpenArchives.IsEmpty());
}

TEST_F(ArchiveTest, ArchiveCanComeFromAnArchiveOpenedBefore) {
    // The inner archive's file is itself a member of the outer one, so every
    // member read of the inner archive reopens it through the outer one.
    TestArchive inner = BuildArchive({{"deep.txt", Repetitive(400), Stored::Compressed}}, Stored::Compressed);
    std::string innerBytes(inner.bytes.begin(), inner.bytes.end());
    WriteFile("outer.bigfile", BuildArchive({{"inner.bigfile", innerBytes}}, Stored::Scrambled).bytes);
    Bigfile outer, nested;
    outer.Open("outer.bigfile");
    nested.Open("inner.bigfile");
    EXPECT_EQ(ReadWhole("deep.txt"), Repetitive(400));
    nested.Close();
    outer.Close();
}

TEST_F(ArchiveTest, ArchivePathWithCapitalsKeepsWorking) {
    // Member reads reopen the archive by its name, which the file layer
    // lower-cases once an archive is open; the name as given still finds it.
    WriteFile("Sub/Show.bigfile", BuildArchive({{"a.txt", "abc"}}, Stored::Scrambled).bytes);
    std::string absolute = (directory / "Sub/Show.bigfile").string();
    for (const std::string& name : {std::string("Sub/Show.bigfile"), absolute}) {
        Bigfile archive;
        archive.Open(name.c_str());
        EXPECT_EQ(ReadWhole("A.TXT"), "abc") << name;
        archive.Close();
    }
}

// A member is kept unpacked after its first read; the copy serves only while
// the archive holds the same stored bytes. An archive rebuilt under the same
// name, a member's size and place unchanged, reads the new bytes at once.
TEST_F(ArchiveTest, ReopenedArchiveReadsItsNewMembers) {
    std::string before = Repetitive(2000), after = Repetitive(2000);
    after[1000] = '#';
    Bigfile archive;
    for (const std::string& bytes : {before, before, after, after, before}) {
        WriteFile("show.bigfile", BuildArchive({{"scene.txt", bytes, Stored::Compressed}}, Stored::Scrambled).bytes);
        archive.Open("show.bigfile");
        EXPECT_EQ(ReadWhole("scene.txt"), bytes);
        EXPECT_EQ(ReadWhole("scene.txt"), bytes);
        archive.Close();
    }
}
