/*
 * Reads and writes one 5-byte typing record: the code byte, then the float time's bits as a
 * little-endian 32-bit word, moved through memcpy rather than a pointer cast.
 */
#include "effects/ScreenWriter/typing-format.h"

#include <cstring>

#include "Base/System/byte-order.h"

bool ReadTypingRecord(const unsigned char* bytes, int64_t size, int64_t offset, TypingRecord* record) {
    // Offset 10 in a 12-byte recording leaves 2 bytes, so this returns false.
    if (offset < 0 || size - offset < kTypingRecordSize) return false;
    const unsigned char* p = bytes + offset;
    uint32_t word = ReadLittle32(p + 1);
    record->code = p[0];
    memcpy(&record->time, &word, sizeof word);
    return true;
}

void WriteTypingRecord(unsigned char* out, const TypingRecord& record) {
    uint32_t word;
    memcpy(&word, &record.time, sizeof word);
    out[0] = record.code;
    WriteLittle32(out + 1, word);
}
