// The archive writer (see bigfile-writer.h).
#include "Base/System/bigfile-writer.h"

#include <cstring>
#include <set>

#include <ucl/ucl.h>

#include "Base/System/bigfile-format.h"

// Empty input skips compression and goes straight to the scrambled form. Compressed output is kept
// only when strictly smaller than the plain bytes, so a stored block as long as its plain bytes is
// always the scrambled form.
bool StoreBigfileBlock(const std::vector<unsigned char>& plain, std::vector<unsigned char>* stored,
                       std::string* problem) {
    if (!plain.empty()) {
        if (ucl_init() != UCL_E_OK) {
            *problem = "the UCL library failed to start";
            return false;
        }
        // UCL's bound for incompressible input.
        std::vector<unsigned char> packed(plain.size() + plain.size() / 8 + 256);
        ucl_uint packedSize = (ucl_uint)packed.size();
        // Level 10 of the NRV2B compressor. packedSize goes in as the buffer's capacity and comes
        // back as the bytes written. For a 1000-byte block the buffer holds 1000 + 125 + 256 =
        // 1381 bytes.
        int result = ucl_nrv2b_99_compress(plain.data(), (ucl_uint)plain.size(), packed.data(), &packedSize,
                                           nullptr, 10, nullptr, nullptr);
        if (result != UCL_E_OK) {
            *problem = "compression failed (UCL error " + std::to_string(result) + ")";
            return false;
        }
        if (packedSize < plain.size()) {
            packed.resize(packedSize);
            // Proof that the reader will get the bytes back.
            std::vector<unsigned char> check(plain.size());
            if (!UnpackBigfileBlock(packed.data(), packedSize, check.data(), (uint32_t)plain.size()) ||
                check != plain) {
                *problem = "compressed data does not unpack to the original";
                return false;
            }
            *stored = std::move(packed);
            return true;
        }
    }
    *stored = plain;
    ScrambleBigfileBytes(stored->data(), (uint32_t)stored->size());
    return true;
}

bool WriteBigfile(const std::vector<BigfileMember>& members, std::vector<unsigned char>* archive,
                  std::string* problem) {
    // Every name is checked before any block is compressed. The archive is built in a local buffer
    // and moved out only at the end, so *archive stays unchanged on any failure.
    std::set<std::string> seen;
    for (const BigfileMember& member : members) {
        if (member.name.empty() || member.name.size() >= kBigfileNameSize) {
            *problem = "member name \"" + member.name + "\" is not 1 to " + std::to_string(kBigfileNameSize - 1) +
                       " characters long";
            return false;
        }
        if (!seen.insert(member.name).second) {
            *problem = "member name " + member.name + " is given twice";
            return false;
        }
    }

    std::vector<unsigned char> out;
    std::vector<BigfileEntry> entries(members.size());
    uint64_t offset = 0;
    for (size_t i = 0; i < members.size(); i++) {
        const BigfileMember& member = members[i];
        // Checking the plain size on its own first keeps the 32-bit casts below exact. The stored
        // form is never longer than the plain bytes, so offset plus plain size bounds the new
        // offset.
        if (member.bytes.size() > kBigfileMaxBlockSize || offset + member.bytes.size() > kBigfileMaxBlockSize) {
            *problem = "the archive would be larger than 2 GiB";
            return false;
        }
        std::vector<unsigned char> stored;
        if (!StoreBigfileBlock(member.bytes, &stored, problem)) {
            *problem = member.name + ": " + *problem;
            return false;
        }
        BigfileEntry& entry = entries[i];
        // Zeroing the whole entry pads the name with NUL bytes. The name is shorter than its
        // field, so it always ends in one. It also fixes every other byte, so equal members give
        // equal archives.
        memset(&entry, 0, sizeof entry);
        memcpy(entry.name, member.name.c_str(), member.name.size());
        entry.size = (uint32_t)member.bytes.size();
        entry.storedSize = (uint32_t)stored.size();
        // Members lie back to back from offset 0. Stored sizes 100 and 40 give offsets 0 and 100,
        // and the directory then starts at 140.
        entry.offset = (uint32_t)offset;
        offset += stored.size();
        if (offset > kBigfileMaxBlockSize) {
            *problem = "the archive would be larger than 2 GiB";
            return false;
        }
        out.insert(out.end(), stored.begin(), stored.end());
    }

    // The directory is the entries' memory copied byte for byte and stored by the same rule as a
    // member. With no members it is an empty block.
    std::vector<unsigned char> directory(entries.size() * kBigfileEntrySize);
    if (!directory.empty()) memcpy(directory.data(), entries.data(), directory.size());
    std::vector<unsigned char> storedDirectory;
    if (!StoreBigfileBlock(directory, &storedDirectory, problem)) {
        *problem = "the directory: " + *problem;
        return false;
    }
    if (offset + storedDirectory.size() + kBigfileFooterSize > kBigfileMaxBlockSize) {
        *problem = "the archive would be larger than 2 GiB";
        return false;
    }
    // The footer records the entry count, where the stored directory starts (just after the last
    // member) and its stored length.
    BigfileFooter footer{(uint32_t)entries.size(), (uint32_t)offset, (uint32_t)storedDirectory.size()};
    unsigned char footerBytes[kBigfileFooterSize];
    EncodeBigfileFooter(footer, footerBytes);
    out.insert(out.end(), storedDirectory.begin(), storedDirectory.end());
    out.insert(out.end(), footerBytes, footerBytes + kBigfileFooterSize);
    *archive = std::move(out);
    return true;
}
