#include "Base/System/bigfile-format.h"

#include <cstdio>
#include <cstring>

#include <ucl/ucl.h>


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

namespace {

// The NRV2B bit stream, 8-bit variant: control bits come eight to a byte,
// most significant first, and are interleaved with the literal and offset
// bytes in the order the decoder needs them. A read past the end sets
// overrun and yields 0 bits.
struct Nrv2bStream {
    const unsigned char* bytes;
    uint32_t size;
    uint32_t at = 0;
    uint32_t bits = 0;  // the current control byte shifted left, with a marker bit below it
    bool overrun = false;

    uint32_t Byte() {
        if (at >= size) {
            overrun = true;
            return 0;
        }
        return bytes[at++];
    }
    uint32_t Bit() {
        if (bits & 0x7F) bits *= 2;
        else bits = Byte() * 2 + 1;  // the marker reaches bit 7 after eight bits
        return (bits >> 8) & 1;
    }
};

}  // namespace

bool Nrv2bUnpackedSize(const unsigned char* stored, uint32_t storedSize, uint32_t limit, uint32_t* size) {
    Nrv2bStream in{stored, storedSize};
    uint32_t out = 0;         // bytes the decoder would have written
    uint32_t lastOffset = 1;  // a match may reuse the previous distance
    for (;;) {
        // Literals: a 1 bit, then one byte each.
        while (in.Bit()) {
            if (out >= limit) return false;
            in.Byte();
            if (in.overrun) return false;
            out++;
        }
        // The distance: an Elias-gamma-like code, 2 meaning "the previous one".
        uint32_t offset = 1;
        do {
            offset = offset * 2 + in.Bit();
            if (in.overrun || offset > 0xFFFFFF + 3) return false;
        } while (!in.Bit());
        if (offset == 2) {
            offset = lastOffset;
        } else {
            offset = (offset - 3) * 256 + in.Byte();
            if (in.overrun) return false;
            if (offset == 0xFFFFFFFFu) break;  // the end marker
            lastOffset = ++offset;
        }
        // The length: two bits, or a gamma code after two zero bits.
        uint32_t length = in.Bit();
        length = length * 2 + in.Bit();
        if (length == 0) {
            length = 1;
            do {
                length = length * 2 + in.Bit();
                if (in.overrun || length >= limit) return false;
            } while (!in.Bit());
            length += 2;
        }
        if (in.overrun) return false;
        length += offset > 0xD00;
        // The match copies length + 1 bytes from offset bytes back.
        if (offset > out || (uint64_t)out + length + 1 > limit) return false;
        out += length + 1;
    }
    if (in.at != storedSize) return false;  // the end marker must end the block
    *size = out;
    return true;
}

bool BlockUnpacksToSize(const unsigned char* stored, uint32_t storedSize, uint32_t size) {
    if (storedSize == size) return true;
    uint32_t unpacked;
    return Nrv2bUnpackedSize(stored, storedSize, size, &unpacked) && unpacked == size;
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
