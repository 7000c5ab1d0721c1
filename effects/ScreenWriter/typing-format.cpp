#include "effects/ScreenWriter/typing-format.h"

#include <cstring>

bool ReadTypingRecord(const unsigned char* bytes, int64_t size, int64_t offset, TypingRecord* record) {
    if (offset < 0 || size - offset < kTypingRecordSize) return false;
    const unsigned char* p = bytes + offset;
    uint32_t word = (uint32_t)p[1] | (uint32_t)p[2] << 8 | (uint32_t)p[3] << 16 | (uint32_t)p[4] << 24;
    record->code = p[0];
    memcpy(&record->time, &word, sizeof word);
    return true;
}

void WriteTypingRecord(unsigned char* out, const TypingRecord& record) {
    uint32_t word;
    memcpy(&word, &record.time, sizeof word);
    out[0] = record.code;
    for (int i = 0; i < 4; i++) out[1 + i] = (unsigned char)(word >> (8 * i));
}
