// Test archives written byte by byte, independently of bigpack, so each test
// chooses how the directory and every member are stored and can damage them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <ucl/ucl.h>

#include "Base/System/File.h"
#include "Base/System/bigfile-format.h"

enum class Stored { Scrambled, Compressed };

struct TestMember {
    std::string name;
    std::string bytes;
    Stored stored = Stored::Scrambled;
};

struct TestArchive {
    std::vector<unsigned char> bytes;
    std::vector<BigfileEntry> entries;  // as written (after tampering)
    uint32_t directoryOffset = 0;
};

inline std::vector<unsigned char> StoreForTest(const std::string& plain, Stored stored) {
    std::vector<unsigned char> out(plain.begin(), plain.end());
    if (stored == Stored::Scrambled) {
        // Written out here rather than through the shared helper: the key index
        // restarts at 0 for every block.
        for (size_t i = 0; i < out.size(); i++) out[i] ^= kBigfileKey[i % 8];
        return out;
    }
    EXPECT_EQ(ucl_init(), UCL_E_OK);
    std::vector<unsigned char> packed(plain.size() + plain.size() / 8 + 256);
    ucl_uint packedSize = (ucl_uint)packed.size();
    EXPECT_EQ(ucl_nrv2b_99_compress(reinterpret_cast<const unsigned char*>(plain.data()),
                                    (ucl_uint)plain.size(), packed.data(), &packedSize, nullptr, 10,
                                    nullptr, nullptr),
              UCL_E_OK);
    packed.resize(packedSize);
    // The reader takes a block as compressed exactly when the sizes differ.
    EXPECT_NE(packed.size(), plain.size()) << "pick other test data";
    return packed;
}

// Members in order from offset 0 (after `lead` filler bytes), then the
// directory, then the footer. tamper may change the entries before the
// directory is stored.
inline TestArchive BuildArchive(const std::vector<TestMember>& members, Stored directoryStored,
                                const std::function<void(std::vector<BigfileEntry>&)>& tamper = {},
                                size_t lead = 0) {
    TestArchive archive;
    archive.bytes.assign(lead, 0xAA);
    for (const TestMember& member : members) {
        std::vector<unsigned char> stored = StoreForTest(member.bytes, member.stored);
        BigfileEntry entry;
        memset(&entry, 0, sizeof entry);
        strncpy(entry.name, member.name.c_str(), sizeof entry.name - 1);
        entry.size = (uint32_t)member.bytes.size();
        entry.storedSize = (uint32_t)stored.size();
        entry.offset = (uint32_t)archive.bytes.size();
        archive.entries.push_back(entry);
        archive.bytes.insert(archive.bytes.end(), stored.begin(), stored.end());
    }
    if (tamper) tamper(archive.entries);
    std::string directory(archive.entries.size() * sizeof(BigfileEntry), '\0');
    if (!directory.empty()) memcpy(directory.data(), archive.entries.data(), directory.size());
    std::vector<unsigned char> stored = StoreForTest(directory, directoryStored);
    archive.directoryOffset = (uint32_t)archive.bytes.size();
    archive.bytes.insert(archive.bytes.end(), stored.begin(), stored.end());
    unsigned char footer[kBigfileFooterSize];
    EncodeBigfileFooter({(uint32_t)archive.entries.size(), archive.directoryOffset, (uint32_t)stored.size()},
                        footer);
    archive.bytes.insert(archive.bytes.end(), footer, footer + sizeof footer);
    return archive;
}

inline void WriteFile(const std::string& path, const void* bytes, size_t count) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    if (count) {
        ASSERT_EQ(fwrite(bytes, 1, count, f), count);
    }
    fclose(f);
}
inline void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    WriteFile(path, bytes.data(), bytes.size());
}
inline void WriteFile(const std::string& path, const std::string& bytes) {
    WriteFile(path, bytes.data(), bytes.size());
}

// Every test works in a fresh directory of its own: the file layer opens data
// relative to the current directory, and ctest runs tests side by side.
class ArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-archive-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        directory = pattern;
        std::filesystem::current_path(directory);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(directory);
    }
    std::filesystem::path previous, directory;
};

// Text of n bytes that NRV2B shrinks, and bytes it cannot shrink.
inline std::string Repetitive(size_t n) {
    std::string s;
    while (s.size() < n) s += "The quick brown fox jumps over the lazy dog. ";
    s.resize(n);
    return s;
}
inline std::string Noise(size_t n, uint32_t seed = 1) {
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1664525u + 1013904223u;
        c = (char)(seed >> 24);
    }
    return s;
}

// The whole of a file as the program reads it: archive first, disk second.
inline std::string ReadWhole(const char* name) {
    File file;
    file.Open(name);
    std::string bytes((size_t)file.Size(), '\0');
    if (!bytes.empty()) file.Read(bytes.data(), 1, (int32_t)bytes.size());
    file.Close();
    return bytes;
}
