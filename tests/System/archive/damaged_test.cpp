// Damaged archives, made from good ones by patching bytes, end the program with
// a message that names the archive and the fault: never a crash or a write
// outside a buffer.
#include <sys/resource.h>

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

namespace {

// Caps the address space of the death test's child, as `ulimit -v 262144`
// does: a reader that allocated what a damaged archive claims would then end
// with the out-of-memory message instead of naming the damage. AddressSanitizer
// reserves terabytes of shadow memory, so a sanitized build runs uncapped.
void CapAddressSpace() {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMORA_ASAN 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(LUMORA_ASAN)
    struct rlimit limit = {256u << 20, 256u << 20};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

}  // namespace

TEST_F(ArchiveTest, HugeClaimsAreRejectedBeforeAllocating) {
    // 13 bytes: one stored directory byte whose footer claims 48 million
    // entries (2 GiB).
    Bytes tiny = {0x55};
    unsigned char footer[kBigfileFooterSize];
    EncodeBigfileFooter({48000000, 0, 1}, footer);
    tiny.insert(tiny.end(), footer, footer + sizeof footer);
    WriteFile("tiny.bigfile", tiny);
    EXPECT_EXIT(
        {
            CapAddressSpace();
            Bigfile bigfile;
            bigfile.Open("tiny.bigfile");
            exit(0);
        },
        testing::ExitedWithCode(1), "Damaged archive tiny\\.bigfile: the directory does not unpack to 48000000 entries");

    // A compressed member of a few hundred bytes that claims 2 GiB - 16.
    WriteFile("claims.bigfile", Good(Stored::Compressed, [](auto& e) { e[0].size = 0x7FFFFFF0u; }).bytes);
    EXPECT_EXIT(
        {
            CapAddressSpace();
            Bigfile bigfile;
            bigfile.Open("claims.bigfile");
            File file;
            file.Open("m.bin");
            exit(0);
        },
        testing::ExitedWithCode(1), "Damaged archive claims\\.bigfile: member m\\.bin does not unpack to its size");
}

TEST(Nrv2bMeasure, AgreesWithTheDecompressorAndRejectsDamage) {
    for (size_t n : {1u, 7u, 44u, 2000u, 70000u}) {
        SCOPED_TRACE(n);
        std::string plain = n % 2 ? Noise(n) + Repetitive(n) : Repetitive(n);
        Bytes packed = StoreForTest(plain, Stored::Compressed);
        uint32_t size = 0;
        ASSERT_TRUE(Nrv2bUnpackedSize(packed.data(), (uint32_t)packed.size(), 0xFFFFFFFFu, &size));
        EXPECT_EQ(size, plain.size());
        EXPECT_TRUE(BlockUnpacksToSize(packed.data(), (uint32_t)packed.size(), (uint32_t)plain.size()));
        // A limit below the size, a cut stream and a trailing byte all fail.
        EXPECT_FALSE(Nrv2bUnpackedSize(packed.data(), (uint32_t)packed.size(), (uint32_t)plain.size() - 1, &size));
        EXPECT_FALSE(Nrv2bUnpackedSize(packed.data(), (uint32_t)packed.size() - 1, 0xFFFFFFFFu, &size));
        Bytes longer = packed;
        longer.push_back(0);
        EXPECT_FALSE(Nrv2bUnpackedSize(longer.data(), (uint32_t)longer.size(), 0xFFFFFFFFu, &size));
    }
    // The empty block: the end marker alone.
    Bytes empty = StoreForTest("", Stored::Compressed);
    uint32_t size = 1;
    EXPECT_TRUE(Nrv2bUnpackedSize(empty.data(), (uint32_t)empty.size(), 0, &size));
    EXPECT_EQ(size, 0u);
}
