// The typing recording (".swf", such as "credits1.swf"), shared by the
// ScreenWriter effect that plays it and the swfgen tool that writes it, so both
// agree byte for byte.
//
// The file is a sequence of 5-byte records with no header:
//   offset 0, 1 byte   character code
//   offset 1, 4 bytes  time: a little-endian 32-bit float, seconds after the
//                      player's start at which the NEXT record is due
// The first record is due at once. Codes with a meaning of their own:
//   0   the end; playback stays on this record
//   8   backspace: the last character goes
//   13  line break; a record of code 10 right after it belongs to it (its time
//       is not used)
//   any other code (9 and a lone 10 included) is appended to the text.
//
// Pure code: nothing here allocates or reports.
#pragma once

#include <cstdint>

constexpr int32_t kTypingRecordSize = 5;

constexpr uint8_t kTypingEnd = 0;
constexpr uint8_t kTypingBackspace = 8;
constexpr uint8_t kTypingTab = 9;
constexpr uint8_t kTypingLineFeed = 10;
constexpr uint8_t kTypingReturn = 13;

struct TypingRecord {
    uint8_t code;
    float time;  // seconds: when the next record is due
};

// The record at offset in a recording of size bytes. False (and *record
// untouched) when fewer than kTypingRecordSize bytes are left there.
bool ReadTypingRecord(const unsigned char* bytes, int64_t size, int64_t offset, TypingRecord* record);

// Writes the record's kTypingRecordSize bytes at out.
void WriteTypingRecord(unsigned char* out, const TypingRecord& record);
