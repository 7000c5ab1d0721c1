// bigpack: archives it builds read back through the program's reader, its
// list and extract output, and its refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "Base/System/File.h"
#include "Base/System/bigfile.h"
#include "tests/System/archive/archive-fixture.h"
#include "tests/System/resources/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Captures one run of the tool: its exit code and everything it wrote to standard output and
// standard error.
struct Outcome {
    int exitCode;
    std::string out, err;
};

// Reads a whole file as raw bytes; a file that cannot be opened gives an empty string, so a
// missing log or output compares as "".
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& path, const std::string& bytes) {
    // Creates any missing parent folders first, so nested source trees such as
    // src/Intro/Velmor.MOD can be written in one call.
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each test in a fresh directory of its own (ctest runs tests side by side).
class BigpackTool : public testing::Test {
protected:

    // Runs the tool through the shell, so single quotes in the arguments keep backslashes intact,
    // and sends its output to out.log and err.log in the test's folder. A run ended by a signal
    // rather than a normal exit reports -1.
    Outcome Invoke(const std::string& arguments) {
        std::string command = std::string(LUMORA_BINARY_DIR "/bigpack ") + arguments + " >out.log 2>err.log";
        int status = system(command.c_str());
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText("out.log"), ReadText("err.log")};
    }

    // The directory as stored in an archive file, through the shared layout code.
    std::vector<BigfileEntry> Directory(const std::string& archive, BigfileFooter* footer) {
        // The footer sits in the last kBigfileFooterSize bytes; it gives the entry count and where
        // the directory starts.
        std::string bytes = ReadText(archive);
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        *footer = DecodeBigfileFooter(data + bytes.size() - kBigfileFooterSize);
        std::vector<BigfileEntry> entries(footer->entryCount);
        char problem[kBigfileProblemSize];
        // Both checks are EXPECTs, so a bad footer or directory fails the test but the entries are
        // still returned.
        EXPECT_TRUE(CheckBigfileFooter(*footer, bytes.size(), problem));
        EXPECT_TRUE(UnpackBigfileDirectory(data + footer->directoryOffset, *footer, bytes.size(), entries.data(),
                                           problem));
        return entries;
    }

    // Built before each test body and gone after it, so out.log, err.log and every archive land in
    // a folder no other test uses.
    ScratchFolder scratch;  // the current directory while the test runs
};

}  // namespace

TEST_F(BigpackTool, ArchivesReadBackThroughTheProgramsReader) {
    // Repetitive data should compress while Noise should not, so one archive covers both storage
    // methods; key16 is exactly 16 bytes for the XOR check below.
    const std::string music = Repetitive(5000), picture = Noise(3000, 7), key16 = Noise(16, 3);
    const std::string script = "[EFFECTS]\r\n1 Plasma\r\n";
    WriteText("src/Intro/Velmor.MOD", music);
    WriteText("src/gfx/noise.tga", picture);
    WriteText("src/key16.bin", key16);
    WriteText("src/empty.dat", "");
    WriteText("more/velmor.script", script);

    // Each -C sets the folder that following paths are named relative to: "." takes all of src,
    // then velmor.script is taken from more, five members in all.
    Outcome run = Invoke("create show.bigfile -C src . -C more velmor.script");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "bigpack: warning: src/empty.dat: empty; the program treats an empty member as absent\n");

    // list: one line per member with name, size, stored size and method.
    std::map<std::string, std::string> listed;
    std::istringstream lines(Invoke("list show.bigfile").out);
    // Keys each listed line by its first field, the member name.
    for (std::string line; std::getline(lines, line);) listed[line.substr(0, line.find(' '))] = line;
    ASSERT_EQ(listed.size(), 5u);
    // Names are stored lowercased with backslashes, so Intro/Velmor.MOD lists as intro\velmor.mod;
    // 5000 repetitive bytes must shrink to a two- or three-digit stored size.
    EXPECT_TRUE(std::regex_match(listed["intro\\velmor.mod"], std::regex(R"(intro\\velmor\.mod +5000 +[0-9]{2,3} nrv2b)")))
        << listed["intro\\velmor.mod"];
    EXPECT_TRUE(std::regex_match(listed["gfx\\noise.tga"], std::regex(R"(gfx\\noise\.tga +3000 +3000 scrambled)")));
    EXPECT_TRUE(std::regex_match(listed["empty.dat"], std::regex(R"(empty\.dat +0 +0 scrambled)")));
    EXPECT_TRUE(listed.count("velmor.script"));

    // The program's reader finds every member by the name the program uses.
    Bigfile archive;
    // ReadWhole is expected to find members through the open archive; GFX\NOISE.TGA finding
    // gfx\noise.tga shows that lookup ignores case.
    archive.Open("show.bigfile");
    EXPECT_EQ(ReadWhole("intro\\velmor.mod"), music);
    EXPECT_EQ(ReadWhole("GFX\\NOISE.TGA"), picture);
    EXPECT_EQ(ReadWhole("key16.bin"), key16);
    EXPECT_EQ(ReadWhole("velmor.script"), script);
    char empty[] = "empty.dat";
    // MemberSize takes a writable char pointer, hence the array; an empty member reads as size 0.
    EXPECT_EQ(archive.MemberSize(empty), 0);
    archive.Close();

    // An incompressible 16-byte member is stored as itself XOR the key, twice.
    BigfileFooter footer;
    // Read once before the loop so each entry's offset indexes straight into the archive's bytes.
    std::string bytes = ReadText("show.bigfile");
    for (const BigfileEntry& entry : Directory("show.bigfile", &footer)) {
        if (strcmp(entry.name, "key16.bin") != 0) continue;
        ASSERT_EQ(entry.storedSize, 16u);
        // The key repeats every 8 bytes: byte 9, for example, is XORed with kBigfileKey[1].
        for (int i = 0; i < 16; i++)
            EXPECT_EQ((unsigned char)bytes[entry.offset + i], (unsigned char)key16[i] ^ kBigfileKey[i % 8]) << i;
    }
    // A stored directory size that differs from entryCount times kBigfileEntrySize means the
    // directory was compressed.
    EXPECT_NE(footer.directoryStoredSize, footer.entryCount * kBigfileEntrySize) << "five entries compress";

    // The same inputs give the same archive.
    ASSERT_EQ(Invoke("create again.bigfile -C src . -C more velmor.script").exitCode, 0);
    // Byte-for-byte equality shows that creating an archive is deterministic.
    EXPECT_EQ(ReadText("again.bigfile"), bytes);
}

TEST_F(BigpackTool, DirectoryThatDoesNotCompressIsScrambled) {
    // 31 characters is the longest accepted member name; the 32-character name below is refused.
    WriteText("one/q7w3e9r1t5y2u8i4o6p0a1s3d5f7g", Noise(1000, 11));  // 31 characters
    ASSERT_EQ(Invoke("create one.bigfile -C one q7w3e9r1t5y2u8i4o6p0a1s3d5f7g").exitCode, 0);
    BigfileFooter footer;
    Directory("one.bigfile", &footer);
    // One entry with a random-looking name cannot shrink, so the directory is stored at its raw
    // size and scrambled instead.
    EXPECT_EQ(footer.directoryStoredSize, kBigfileEntrySize);
    Bigfile archive;
    archive.Open("one.bigfile");
    EXPECT_EQ(ReadWhole("q7w3e9r1t5y2u8i4o6p0a1s3d5f7g"), Noise(1000, 11));
    archive.Close();
}

TEST_F(BigpackTool, ExtractWritesMembersBelowTheDirectory) {
    WriteText("src/Intro/velmor.mod", Repetitive(900));
    WriteText("src/texts/credits.txt", "one\r\ntwo\r\n");
    // A name that merely begins with two dots is an ordinary file inside src, not a step up out of
    // it.
    WriteText("src/..notes.txt", "dots\r\n");  // lies below src all the same
    Outcome create = Invoke("create x.bigfile -C src .");
    ASSERT_EQ(create.exitCode, 0) << create.err;

    // Extraction turns member names back into lowercase paths with forward slashes below the given
    // folder.
    Outcome all = Invoke("extract x.bigfile all");
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(ReadText("all/intro/velmor.mod"), Repetitive(900));
    EXPECT_EQ(ReadText("all/texts/credits.txt"), "one\r\ntwo\r\n");
    EXPECT_EQ(ReadText("all/..notes.txt"), "dots\r\n");

    // Only the named member is written, and the name is matched regardless of case.
    Outcome one = Invoke("extract x.bigfile some 'TEXTS\\CREDITS.TXT'");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_TRUE(fs::exists("some/texts/credits.txt"));
    EXPECT_FALSE(fs::exists("some/intro"));

    // Member names use backslashes, so a name given with a forward slash matches nothing and the
    // tool exits with 1.
    Outcome missing = Invoke("extract x.bigfile none 'intro/velmor.mod'");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "bigpack: x.bigfile has no member intro/velmor.mod\n");
}

TEST_F(BigpackTool, WarnsAboutBareLineFeedsInScriptsAndTexts) {
    // Two lines here end in a bare LF, "a" and "c"; the warning counts them and names only this
    // file, since good.txt uses CR LF throughout.
    WriteText("d/velmor.script", "a\nb\r\nc\n");
    WriteText("d/good.txt", "a\r\nb\r\n");
    WriteText("d/picture.bin", "a\nb\n");  // not a text: no warning
    Outcome run = Invoke("create w.bigfile -C d .");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err,
              "bigpack: warning: d/velmor.script: 2 line(s) end in a bare LF; the script reader expects CR LF "
              "and loses the last character of such lines\n");
}

TEST_F(BigpackTool, RefusesBadInputWithoutLeavingAnArchive) {
    WriteText("long/abcdefghijklmnopqrstuvwxyz12345.txt", "x");  // 32 characters
    // Names that differ only in case become the same member name and collide.
    WriteText("dup/A.txt", "1");
    WriteText("dup/a.txt", "2");
    WriteText("one/same.bin", "1");
    WriteText("two/same.bin", "2");
    WriteText("outside.bin", "1");
    // Too short to hold a footer, so list must refuse it as damaged.
    WriteText("damaged.bigfile", "too short");
    struct Case {
        const char* arguments;
        int exitCode;
        const char* error;
    } cases[] = {
        {"create out.bigfile -C long .", 1,
         "member name abcdefghijklmnopqrstuvwxyz12345.txt \\(from long/abcdefghijklmnopqrstuvwxyz12345.txt\\) "
         "is longer than 31 characters"},
        {"create out.bigfile dup", 1, "two files have the member name dup\\\\a.txt: dup/A.txt and dup/a.txt"},
        {"create out.bigfile -C one same.bin -C two same.bin", 1,
         "two files have the member name same.bin: one/same.bin and two/same.bin"},
        {"create out.bigfile nothing/here.bin", 1, "nothing/here.bin: no such file or directory"},
        {"create out.bigfile -C one ../outside.bin", 1, "outside.bin does not lie below /.*/one\n"},
        {"create out.bigfile -C nowhere x", 1, "nowhere: not a directory"},
        {"create out.bigfile", 2, "create needs an archive and at least one path"},
        {"list damaged.bigfile", 1, "damaged archive damaged.bigfile: too short to hold its footer"},
        {"list missing.bigfile", 1, "missing.bigfile: cannot open"},
        {"pack out.bigfile", 2, "unknown command 'pack'"},
    };
    // Each error is a regex fragment, so parentheses and backslashes in the expected text are
    // escaped. Usage mistakes exit with 2, bad inputs with 1.
    for (const Case& c : cases) {
        Outcome run = Invoke(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_TRUE(std::regex_search(run.err, std::regex(std::string("^bigpack: ") + c.error))) << run.err;
        // Neither the archive nor its .part file may remain after a refusal.
        EXPECT_FALSE(fs::exists("out.bigfile")) << c.arguments;
        EXPECT_FALSE(fs::exists("out.bigfile.part")) << c.arguments;
    }
    Outcome help = Invoke("--help");
    EXPECT_EQ(help.exitCode, 0);
    // Help goes to standard output and exits with 0.
    EXPECT_NE(help.out.find("bigpack create ARCHIVE [-C DIR] PATH..."), std::string::npos);
}

// A PNG input is stored as the picture member of the same name: 32 bits, the
// bottom row first, 0 in every top byte; a pixel with alpha below 128 is
// 0x000000, every other has each channel at least 1. corners.png is 3 x 2
// RGBA: top red, (10,20,30) at alpha 127, black at alpha 128; bottom
// (1,2,3), green at alpha 0, (40,50,60) at alpha 200.
TEST_F(BigpackTool, PngInputIsStoredAsItsPicture) {
    // Logo.png should come out as intro\logo.tga, with the name lowercased and the extension
    // changed.
    fs::create_directories("src/intro");
    fs::copy_file(LUMORA_SOURCE_DIR "/tests/tools/bigpack/corners.png", "src/intro/Logo.png");
    Outcome run = Invoke("create show.bigfile -C src .");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Traced from the rules above: top-left red (255,0,0) is stored as blue 1, green 1, red 255,
    // top byte 0; black at alpha 128 becomes 1,1,1.
    const unsigned char expected[] = {
        0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 8,  // header: 3 x 2, 32 bits, origin lower left
        3, 2, 1, 0, 0, 0, 0, 0, 60, 50, 40, 0,                  // bottom row, blue green red 0
        1, 1, 255, 0, 0, 0, 0, 0, 1, 1, 1, 0,                   // top row
    };
    Bigfile archive;
    archive.Open("show.bigfile");
    EXPECT_EQ(ReadWhole("intro\\logo.tga"), std::string((const char*)expected, sizeof expected));
    char png[] = "intro\\logo.png";
    // The PNG name itself is not kept as a member.
    EXPECT_EQ(archive.MemberSize(png), 0);
    archive.Close();

    // A damaged PNG is named as the fault, and no archive is left.
    std::string bytes = ReadText("src/intro/Logo.png");
    // The first 50 bytes of a valid PNG make a truncated one; the text file is not a PNG at all.
    // Both must be refused with exit code 1.
    WriteText("bad/broken.png", bytes.substr(0, 50));
    WriteText("bad/text.png", "just some text");
    for (const char* name : {"broken.png", "text.png"}) {
        Outcome refused = Invoke(std::string("create out.bigfile -C bad ") + name);
        EXPECT_EQ(refused.exitCode, 1) << name;
        EXPECT_TRUE(std::regex_search(refused.err, std::regex(std::string("^bigpack: bad/") + name + ": not a")))
            << refused.err;
        EXPECT_FALSE(fs::exists("out.bigfile"));
    }
}
