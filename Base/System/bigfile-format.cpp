#include "Base/System/bigfile-format.h"

#include <cstdio>
#include <cstring>

#include <ucl/ucl.h>

uint32_t ReadLittle32(const unsigned char* bytes) {
    return (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
           (uint32_t)bytes[3] << 24;
}

void WriteLittle32(unsigned char* bytes, uint32_t value) {
    bytes[0] = (unsigned char)value;
    bytes[1] = (unsigned char)(value >> 8);
    bytes[2] = (unsigned char)(value >> 16);
    bytes[3] = (unsigned char)(value >> 24);
}

BigfileFooter DecodeBigfileFooter(const unsigned char* bytes) {
    return BigfileFooter{ReadLittle32(bytes), ReadLittle32(bytes + 4), ReadLittle32(bytes + 8)};
}

void EncodeBigfileFooter(const BigfileFooter& footer, unsigned char* bytes) {
    WriteLittle32(bytes, footer.entryCount);
    WriteLittle32(bytes + 4, footer.directoryOffset);
    WriteLittle32(bytes + 8, footer.directoryStoredSize);
}

void ScrambleBigfileBytes(unsigned char* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) bytes[i] ^= kBigfileKey[i % kBigfileKeySize];
}

bool UnpackBigfileBlock(const unsigned char* stored, uint32_t storedSize,
                        unsigned char* destination, uint32_t size) {
    if (storedSize == size) {
        if (size) memcpy(destination, stored, size);
        ScrambleBigfileBytes(destination, size);
        return true;
    }
    // The safe decompressor checks every read against the input and every
    // write against the output size it is given.
    ucl_uint unpacked = size;
    int result = ucl_nrv2b_decompress_safe_8(stored, storedSize, destination, &unpacked, nullptr);
    return result == UCL_E_OK && unpacked == size;
}

bool CheckBigfileFooter(const BigfileFooter& footer, uint64_t fileSize, char* problem) {
    if (fileSize < kBigfileFooterSize) {
        snprintf(problem, kBigfileProblemSize, "too short to hold its footer");
        return false;
    }
    uint64_t dataEnd = fileSize - kBigfileFooterSize;
    if ((uint64_t)footer.directoryOffset + footer.directoryStoredSize > dataEnd) {
        snprintf(problem, kBigfileProblemSize, "the directory lies outside the file");
        return false;
    }
    if ((uint64_t)footer.entryCount * kBigfileEntrySize > kBigfileMaxBlockSize) {
        snprintf(problem, kBigfileProblemSize, "the entry count %u is too large", footer.entryCount);
        return false;
    }
    return true;
}

bool CheckBigfileEntry(const BigfileEntry& entry, uint32_t index, uint64_t fileSize,
                       char* problem) {
    if (!memchr(entry.name, 0, kBigfileNameSize)) {
        snprintf(problem, kBigfileProblemSize, "the name of entry %u has no end", index);
        return false;
    }
    uint64_t dataEnd = fileSize < kBigfileFooterSize ? 0 : fileSize - kBigfileFooterSize;
    if ((uint64_t)entry.offset + entry.storedSize > dataEnd) {
        snprintf(problem, kBigfileProblemSize, "member %s lies outside the file", entry.name);
        return false;
    }
    if (entry.size > kBigfileMaxBlockSize) {
        snprintf(problem, kBigfileProblemSize, "member %s is too large", entry.name);
        return false;
    }
    return true;
}

bool UnpackBigfileDirectory(const unsigned char* stored, const BigfileFooter& footer,
                            uint64_t fileSize, BigfileEntry* entries, char* problem) {
    uint32_t size = footer.entryCount * kBigfileEntrySize;  // no overflow: footer checked
    if (!UnpackBigfileBlock(stored, footer.directoryStoredSize,
                            reinterpret_cast<unsigned char*>(entries), size)) {
        snprintf(problem, kBigfileProblemSize, "the directory does not unpack to %u entries",
                 footer.entryCount);
        return false;
    }
    for (uint32_t i = 0; i < footer.entryCount; i++)
        if (!CheckBigfileEntry(entries[i], i, fileSize, problem)) return false;
    return true;
}
