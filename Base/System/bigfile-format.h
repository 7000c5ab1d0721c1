// The Bigfile archive layout, shared by the reader (bigfile.cpp) and the
// archive builder (tools/bigpack), so that both agree byte for byte.
//
// File layout; only the footer has a fixed place:
//   members' stored bytes    anywhere before the footer, at their entries' offsets
//   stored directory         at the directory offset
//   footer, last 12 bytes    entry count, directory offset, directory stored size
//                            (unsigned little-endian words)
// The directory is entryCount entries of 44 bytes (BigfileEntry).
//
// Storage rule, the same for the directory and every member: when the stored
// size equals the unpacked size (entryCount * 44, or the entry's size) the bytes
// are plain bytes XOR key[i % 8], i counted from 0 at the block's first byte;
// otherwise they are NRV2B compressed (UCL, 8-bit variant) and not scrambled.
// A builder therefore stores a block compressed only when that is strictly
// smaller than the plain bytes.
//
// Nothing here allocates or reports: the functions only compute and check, and
// describe a fault in a caller's text buffer, so the builder can use them
// without the program's services.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "Base/System/byte-order.h"

constexpr uint32_t kBigfileNameSize = 32;  // with the terminating NUL: 31 characters at most
constexpr uint32_t kBigfileEntrySize = 44;
constexpr uint32_t kBigfileFooterSize = 12;
constexpr uint32_t kBigfileKeySize = 8;

// The scrambling key: a build setting (CMake cache variable LUMORA_BIGFILE_KEY).
// It only obscures the data; it is no secret.
inline constexpr unsigned char kBigfileKey[] = {LUMORA_BIGFILE_KEY};
static_assert(sizeof(kBigfileKey) == kBigfileKeySize, "LUMORA_BIGFILE_KEY must hold eight byte values");

// One directory entry, identical on disk (after unscrambling or unpacking) and
// in memory.
struct BigfileEntry {
    char name[kBigfileNameSize];  // lower case, folders separated by '\', NUL-terminated
    uint32_t size;                // unpacked size in bytes; 0 counts as absent
    uint32_t storedSize;          // bytes stored in the archive file
    uint32_t offset;              // absolute file offset of the stored bytes
};
static_assert(sizeof(BigfileEntry) == kBigfileEntrySize, "a directory entry is 44 bytes");
static_assert(std::endian::native == std::endian::little,
              "directory entries are used in place as little-endian words");

struct BigfileFooter {
    uint32_t entryCount;
    uint32_t directoryOffset;
    uint32_t directoryStoredSize;
};

// Members and directories larger than this are refused: sizes travel as
// 32-bit signed values through the file layer and the memory manager.
constexpr uint32_t kBigfileMaxBlockSize = 0x7FFFFFFF;

// A text buffer of this size receives the description of a fault.
constexpr size_t kBigfileProblemSize = 128;

BigfileFooter DecodeBigfileFooter(const unsigned char* bytes);  // 12 bytes
void EncodeBigfileFooter(const BigfileFooter& footer, unsigned char* bytes);

// XOR with the key, the key index starting at 0 at bytes[0]. Its own inverse.
void ScrambleBigfileBytes(unsigned char* bytes, uint32_t count);

// Turns storedSize stored bytes into exactly size plain bytes at destination,
// by the storage rule. False when compressed data is corrupt or does not unpack
// to exactly size bytes; the decompressor never writes past destination + size.
bool UnpackBigfileBlock(const unsigned char* stored, uint32_t storedSize,
                        unsigned char* destination, uint32_t size);

// The number of bytes NRV2B data (8-bit variant) unpacks to, found by walking
// its bit stream without writing anything: a match is counted, not copied, so
// a block that claims gigabytes is measured before any of it is allocated.
// False when the stream is malformed (a match reaching before the output's
// start, the end marker missing or not at the last byte, a read past the
// end) or would unpack to more than limit bytes.
bool Nrv2bUnpackedSize(const unsigned char* stored, uint32_t storedSize, uint32_t limit, uint32_t* size);

// True when storedSize stored bytes unpack to exactly size bytes by the
// storage rule, checked without allocating or writing: the test to make
// before allocating a block's size.
bool BlockUnpacksToSize(const unsigned char* stored, uint32_t storedSize, uint32_t size);

// Checks the footer of an archive of fileSize bytes: the footer fits, the
// directory lies inside the file before the footer and its unpacked size is
// representable. False with problem filled in otherwise.
bool CheckBigfileFooter(const BigfileFooter& footer, uint64_t fileSize, char* problem);

// Checks one entry (index counts from 0): its name ends within 32 bytes, its
// stored bytes lie inside the file before the footer, and its sizes are
// representable. False with problem filled in otherwise.
bool CheckBigfileEntry(const BigfileEntry& entry, uint32_t index, uint64_t fileSize,
                       char* problem);

// Unpacks a stored directory (footer.directoryStoredSize bytes) into entries
// (footer.entryCount of them) and checks every entry. The footer must have
// passed CheckBigfileFooter. False with problem filled in otherwise.
bool UnpackBigfileDirectory(const unsigned char* stored, const BigfileFooter& footer,
                            uint64_t fileSize, BigfileEntry* entries, char* problem);
