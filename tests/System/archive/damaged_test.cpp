// Damaged archives, made from good ones by patching bytes, end the program with
// a message that names the archive and the fault: never a crash or a write
// outside a buffer.
#include "Base/System/File.h"
#include "Base/System/bigfile.h"
#include "tests/System/archive/archive-fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// m.bin is compressed, s.bin scrambled.
TestArchive Good(Stored directory, const std::function<void(std::vector<BigfileEntry>&)>& tamper = {}) {
    return BuildArchive({{"m.bin", Repetitive(2000), Stored::Compressed}, {"s.bin", Noise(64), Stored::Scrambled}},
                        directory, tamper);
}

void PatchWord(Bytes& bytes, size_t at, uint32_t value) { WriteLittle32(bytes.data() + at, value); }
size_t Footer(const Bytes& bytes) { return bytes.size() - kBigfileFooterSize; }

struct Damage {
    const char* what;
    std::function<Bytes()> make;
    const char* member;   // read after Open; null: Open alone must fail
    const char* message;  // after "Damaged archive <dir>/bad.bigfile: "
};

const Damage kDamages[] = {
    {"truncated below a footer", [] { Bytes b = Good(Stored::Scrambled).bytes; b.resize(8); return b; }, nullptr,
     "too short to hold its footer"},
    {"footer cut off", [] { Bytes b = Good(Stored::Compressed).bytes; b.resize(b.size() - 5); return b; }, nullptr,
     ""},
    {"directory offset past the end",
     [] { Bytes b = Good(Stored::Scrambled).bytes; PatchWord(b, Footer(b) + 4, 0xFFFFFFF0u); return b; }, nullptr,
     "the directory lies outside the file"},
    {"directory reaching into the footer",
     [] { Bytes b = Good(Stored::Compressed).bytes; PatchWord(b, Footer(b) + 8, ReadLittle32(&b[Footer(b) + 8]) + 1); return b; },
     nullptr, "the directory lies outside the file"},
    {"entry count beyond any memory",
     [] { Bytes b = Good(Stored::Compressed).bytes; PatchWord(b, Footer(b), 0x7FFFFFFFu); return b; }, nullptr,
     "the entry count 2147483647 is too large"},
    {"entry count larger than the compressed directory",
     [] { Bytes b = Good(Stored::Compressed).bytes; PatchWord(b, Footer(b), 3); return b; }, nullptr,
     "the directory does not unpack to 3 entries"},
    {"compressed directory overwritten",
     [] {
         TestArchive a = Good(Stored::Compressed);
         std::fill(a.bytes.begin() + a.directoryOffset, a.bytes.end() - kBigfileFooterSize, 0);
         return a.bytes;
     },
     nullptr, "the directory does not unpack to 2 entries"},
    {"member offset past the end",
     [] { return Good(Stored::Scrambled, [](auto& e) { e[1].offset = 1u << 30; }).bytes; }, nullptr,
     "member s\\.bin lies outside the file"},
    {"member running into the footer",
     [] { return Good(Stored::Compressed, [](auto& e) { e[0].storedSize += 4000; }).bytes; }, nullptr,
     "member m\\.bin lies outside the file"},
    {"member offset and size wrapping 32 bits",
     [] { return Good(Stored::Scrambled, [](auto& e) { e[1].offset = 0xFFFFFFF0u; e[1].storedSize = 0x20; }).bytes; },
     nullptr, "member s\\.bin lies outside the file"},
    {"member too large for the file layer",
     [] { return Good(Stored::Scrambled, [](auto& e) { e[0].size = 0x80000000u; }).bytes; }, nullptr,
     "member m\\.bin is too large"},
    {"name without an end",
     [] { return Good(Stored::Compressed, [](auto& e) { memset(e[1].name, 'a', sizeof e[1].name); }).bytes; },
     nullptr, "the name of entry 1 has no end"},
    {"compressed member overwritten",
     [] {
         TestArchive a = Good(Stored::Scrambled);
         std::fill_n(a.bytes.begin() + a.entries[0].offset, a.entries[0].storedSize, 0);
         return a.bytes;
     },
     "m.bin", "member m\\.bin does not unpack to its size"},
    {"compressed member longer than stated",
     [] { return Good(Stored::Scrambled, [](auto& e) { e[0].size -= 1; }).bytes; }, "m.bin",
     "member m\\.bin does not unpack to its size"},
    {"compressed member shorter than stated",
     [] { return Good(Stored::Scrambled, [](auto& e) { e[0].size += 1; }).bytes; }, "m.bin",
     "member m\\.bin does not unpack to its size"},
};

}  // namespace

TEST_F(ArchiveTest, DamagedArchivesAreFatalWithTheirNameAndFault) {
    std::string archive = (directory / "bad.bigfile").string();
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        WriteFile(archive, damage.make());
        std::string pattern = "Damaged archive " + archive + ": " + damage.message;
        EXPECT_EXIT(
            {
                Bigfile bigfile;
                bigfile.Open(archive.c_str());
                if (damage.member) {
                    File file;
                    file.Open(damage.member);
                }
                exit(0);
            },
            testing::ExitedWithCode(1), pattern);
    }
}

TEST_F(ArchiveTest, ArchiveShrunkAfterOpenIsFatalAtTheMemberRead) {
    TestArchive built = Good(Stored::Scrambled);
    WriteFile("shrinks.bigfile", built.bytes);
    EXPECT_EXIT(
        {
            Bigfile bigfile;
            bigfile.Open("shrinks.bigfile");
            std::filesystem::resize_file("shrinks.bigfile", built.entries[1].offset + 10);
            File file;
            file.Open("s.bin");
            exit(0);
        },
        testing::ExitedWithCode(1), "Damaged archive shrinks\\.bigfile: member s\\.bin lies outside the file");
}

TEST_F(ArchiveTest, ArchiveHoldingItselfIsFatal) {
    // Reading the member reopens the archive by its name, which finds the member
    // again: without a guard this recursion would never end.
    WriteFile("self.bigfile", BuildArchive({{"self.bigfile", "x"}}, Stored::Scrambled).bytes);
    EXPECT_EXIT(
        {
            Bigfile bigfile;
            bigfile.Open("self.bigfile");
            File file;
            file.Open("self.bigfile");
            exit(0);
        },
        testing::ExitedWithCode(1), "Damaged archive self\\.bigfile: it holds itself as member self\\.bigfile");
}
