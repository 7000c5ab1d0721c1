// The file layer: archive before disk, and the memory-backed reads, seeks and
// writes behaving like the disk ones.
#include "Base/System/File.h"

#include <string>

#include "Base/System/bigfile.h"
#include "tests/System/archive/archive-fixture.h"

namespace {

// Opens name with an archive holding "member.bin" = bytes, or from the disk.
class FileKinds : public ArchiveTest, public testing::WithParamInterface<bool> {
protected:
    // With the parameter true, the member is packed into data.bigfile and the archive is opened
    // before file.Open, so the look-up in Open can find it there; with false, member.bin is plain
    // on disk in the test's own folder.
    void Prepare(const std::string& bytes) {
        if (GetParam()) {
            WriteFile("data.bigfile", BuildArchive({{"member.bin", bytes, Stored::Compressed}}, Stored::Scrambled).bytes);
            archive.Open("data.bigfile");
        } else {
            WriteFile("member.bin", bytes);
        }
        file.Open("member.bin");
    }
    // The file is closed before the archive it may come from, and both before the base class
    // leaves and removes the working folder.
    void TearDown() override {
        file.Close();
        archive.Close();
        ArchiveTest::TearDown();
    }
    Bigfile archive;
    File file;
};

// The text the file layer gives for name (up to 63 bytes).
std::string TextOf(const char* name) {
    File file;
    file.Open(name);
    // The buffer starts zeroed and at most 63 bytes are read into it, so the last byte stays 0 and
    // ends the string; longer text is cut at 63 bytes.
    char buffer[64] = {};
    file.Read(buffer, 1, sizeof buffer - 1);
    file.Close();
    return buffer;
}

}  // namespace

// Ten one-byte reads each return 1; the eleventh, at the end, returns 0 and must leave c as it
// was.
TEST_P(FileKinds, ByteAtATimeGivesOneUntilTheEnd) {
    Prepare("0123456789");
    std::string got;
    char c;
    for (int i = 0; i < 10; i++) {
        ASSERT_EQ(file.Read(&c, 1, 1), 1) << i;
        got += c;
    }
    c = '#';
    EXPECT_EQ(file.Read(&c, 1, 1), 0);
    EXPECT_EQ(c, '#') << "destination untouched";
    EXPECT_EQ(got, "0123456789");
}

// Asking for 100000 bytes of a 1000-byte file copies the 1000 that are left and nothing beyond
// them, so buffer[1000] keeps its '#'.
TEST_P(FileKinds, LongReadCopiesWhatIsLeft) {
    std::string bytes = Noise(1000);
    Prepare(bytes);
    std::vector<char> buffer(100000, '#');
    EXPECT_EQ(file.Read(buffer.data(), 1, 100000), 1);
    EXPECT_EQ(std::string(buffer.data(), 1000), bytes);
    EXPECT_EQ(buffer[1000], '#');
    EXPECT_EQ(file.Size(), 1000);
    EXPECT_EQ(file.Read(buffer.data(), 1, 1), 0);
}

// Origins 0, 1 and 2 are from the start, the current position and the end. On 100 bytes, Seek(-12,
// 2) gives 88, so 12 bytes read 88 to 99; Seek(10, 0) then Seek(5, 1) gives 15, and one 4-byte
// item reads 15 to 18.
TEST_P(FileKinds, SeeksFromEveryOrigin) {
    std::string bytes = Repetitive(100);
    Prepare(bytes);
    char got[12];
    file.Seek(-12, 2);
    EXPECT_EQ(file.Size(), 100) << "Size keeps the position";
    ASSERT_EQ(file.Read(got, 1, 12), 1);
    EXPECT_EQ(std::string(got, 12), bytes.substr(88));
    file.Seek(10, 0);
    file.Seek(5, 1);
    ASSERT_EQ(file.Read(got, 4, 1), 1);
    EXPECT_EQ(std::string(got, 4), bytes.substr(15, 4));
    file.Seek(100, 0);
    EXPECT_EQ(file.Read(got, 1, 1), 0);
    file.Seek(500, 0);
    EXPECT_EQ(file.Read(got, 1, 1), 0) << "past the end";
}

// Every FileKinds test runs twice, as Member (true, from the archive) and as Disk (false).
INSTANTIATE_TEST_SUITE_P(ArchiveAndDisk, FileKinds, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Member" : "Disk";
                         });

// both.txt is in the archive and on disk, and the archive wins even for "Both.TXT"; empty.txt has
// size 0 in the archive, so it counts as absent and the disk copy is read; Mixed.txt is only on
// disk and is found under its capitals.
TEST_F(ArchiveTest, ArchiveComesBeforeDiskAndEmptyMembersFallBack) {
    WriteFile("d.bigfile", BuildArchive({{"both.txt", "archive"}, {"empty.txt", ""}}, Stored::Scrambled).bytes);
    WriteFile("both.txt", std::string("disk"));
    WriteFile("empty.txt", std::string("disk, not empty"));
    WriteFile("Mixed.txt", std::string("capitals on disk"));
    Bigfile archive;
    archive.Open("d.bigfile");
    for (auto [name, expected] : {std::pair{"Both.TXT", "archive"}, {"empty.txt", "disk, not empty"},
                                  {"Mixed.txt", "capitals on disk"}})
        EXPECT_EQ(TextOf(name), expected) << name;
    archive.Close();
}

// Without an archive the message keeps the name as given; once any archive is open, even an empty
// one, it shows the name lower-cased. Each backslash is doubled once for C++ and once for the
// regex.
TEST_F(ArchiveTest, MissingFileNamesTheLowerCasedNameOnceAnArchiveIsAsked) {
    EXPECT_EXIT(
        {
            File file;
            file.Open("Intro\\NoSuch.MOD");
        },
        testing::ExitedWithCode(1), "File not found or could not be opened: Intro\\\\NoSuch\\.MOD");
    WriteFile("e.bigfile", BuildArchive({}, Stored::Scrambled).bytes);
    EXPECT_EXIT(
        {
            Bigfile archive;
            archive.Open("e.bigfile");
            File file;
            file.Open("Intro\\NoSuch.MOD");
        },
        testing::ExitedWithCode(1), "File not found or could not be opened: intro\\\\nosuch\\.mod");
}

TEST_F(ArchiveTest, FolderIsNotAFile) {
    // The C library opens a folder for reading; its size and reads are
    // meaningless, so the file layer refuses it like a missing file.
    std::filesystem::create_directories("intro/velmor.mod");
    EXPECT_EXIT(
        {
            File file;
            file.Open("intro\\velmor.mod");
        },
        testing::ExitedWithCode(1), "File not found or could not be opened: intro\\\\velmor\\.mod");
}

// Write on a File opened from a member ends the program with exit code 1 instead of writing.
TEST_F(ArchiveTest, WritingToAMemberIsFatal) {
    WriteFile("w.bigfile", BuildArchive({{"w.txt", "abc"}}, Stored::Scrambled).bytes);
    EXPECT_EXIT(
        {
            Bigfile archive;
            archive.Open("w.bigfile");
            File file;
            file.Open("w.txt");
            file.Write("x", 1, 1);
        },
        testing::ExitedWithCode(1), "Writing in Bigfile not supported!");
}

// Data folders are read as archive members are: after the archives, in the
// order they were added, lower-cased names with '\' as the folder separator,
// an empty file or a folder counting as absent; the current folder comes last.
TEST_F(ArchiveTest, DataFoldersActLikeArchivesInTheirOrder) {
    std::filesystem::create_directories("one/intro");
    std::filesystem::create_directories("two/intro");
    // In "one", dir.txt is a folder, so the search passes on to "two".
    std::filesystem::create_directories("one/dir.txt");
    WriteFile("d.bigfile", BuildArchive({{"archived.txt", "archive"}}, Stored::Scrambled).bytes);
    // On disk in the current folder, but the archive comes first.
    WriteFile("archived.txt", std::string("folder, not archive"));
    WriteFile("one/intro/song.mod", std::string("first folder"));
    WriteFile("two/intro/song.mod", std::string("second folder"));
    WriteFile("one/empty.txt", std::string());
    WriteFile("two/empty.txt", std::string("second, since the first is empty"));
    WriteFile("two/dir.txt", std::string("second, since the first is a folder"));
    WriteFile("cwd.txt", std::string("current folder"));
    // Never found: the name is lower-cased to upper.txt before the folders are searched.
    WriteFile("one/Upper.txt", std::string("capitals are never found"));
    Bigfile archive;
    archive.Open("d.bigfile");
    // Folders are searched in the order they are added: "one" before "two".
    AddDataFolder("one");
    AddDataFolder("two");
    // "INTRO\Song.mod" becomes intro\song.mod, and the backslash maps to the folder separator, so
    // one/intro/song.mod answers before two's copy.
    for (auto [name, expected] : {std::pair{"archived.txt", "archive"},
                                  {"INTRO\\Song.mod", "first folder"},
                                  {"empty.txt", "second, since the first is empty"},
                                  {"dir.txt", "second, since the first is a folder"},
                                  {"cwd.txt", "current folder"}})
        EXPECT_EQ(TextOf(name), expected) << name;
    EXPECT_EXIT(
        {
            File file;
            file.Open("Upper.txt");
        },
        testing::ExitedWithCode(1), "File not found or could not be opened: upper\\.txt");
    // The folders are registered through free functions, not through the fixture, so they are
    // cleared before the next test.
    ClearDataFolders();
    archive.Close();
}

// An author's folder placed before the archive: its files stand in for the
// archive's members, the archive supplies the rest, the current folder comes
// last; a folder placed as usual still comes after the archive.
TEST_F(ArchiveTest, DataFoldersBeforeTheArchiveWinOverItsMembers) {
    std::filesystem::create_directories("mine/intro");
    std::filesystem::create_directories("late");
    WriteFile("d.bigfile", BuildArchive({{"intro\\velmor.mod", "shipped music"},
                                         {"font.dat", "shipped font"},
                                         {"later.txt", "archive"}},
                                        Stored::Scrambled)
                               .bytes);
    WriteFile("mine/intro/velmor.mod", std::string("my music"));
    WriteFile("mine/later.txt", std::string());  // empty: absent, the archive's is read
    WriteFile("late/later.txt", std::string("after the archive"));
    WriteFile("late/own.txt", std::string("late folder"));
    WriteFile("cwd.txt", std::string("current folder"));
    Bigfile archive;
    archive.Open("d.bigfile");
    // Added first, yet it is searched after the archive, since only "mine" asks to come before the
    // archives.
    AddDataFolder("late");
    AddDataFolder("mine", FolderPlace::BeforeArchives);
    // "INTRO\Velmor.mod" is found in mine before the archive; font.dat exists only in the archive;
    // later.txt is empty in mine, so the archive's copy is read ahead of late's; own.txt exists
    // only in late; cwd.txt exists only in the current folder.
    for (auto [name, expected] : {std::pair{"INTRO\\Velmor.mod", "my music"},
                                  {"font.dat", "shipped font"},
                                  {"later.txt", "archive"},
                                  {"own.txt", "late folder"},
                                  {"cwd.txt", "current folder"}})
        EXPECT_EQ(TextOf(name), expected) << name;
    ClearDataFolders();
    archive.Close();
}
