/*
 * Builds a 4-channel module image in one byte vector, in file order: the padded title, 31 sample
 * headers (empty ones past the last sample), the order length and restart byte, a 128-byte order
 * table, the "M.K." tag, every pattern's cells row by row and channel by channel, then the raw
 * sample bytes in sample order. Two local helpers write 16-bit big-endian fields and fixed-width
 * text, so every field has its exact size.
 */
#include "tools/modgen/module.h"

#include <string>

namespace {

void PutBigEndian16(std::vector<uint8_t>& out, int value) {
    out.push_back((uint8_t)(value >> 8));
    out.push_back((uint8_t)value);
}

// Text longer than size is cut; shorter text is padded with zero bytes.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t size) {
    for (size_t i = 0; i < size; i++) out.push_back(i < text.size() ? (uint8_t)text[i] : 0);
}

}  // namespace

std::vector<uint8_t> WriteModule(const Song& song, const std::vector<Sample>& samples) {
    std::vector<uint8_t> out;
    PutText(out, song.title, 20);
    for (int i = 0; i < 31; i++) {
        if (i < (int)samples.size()) {
            const Sample& s = samples[i];
            PutText(out, song.instruments[i].name, 22);
            PutBigEndian16(out, (int)s.data.size() / 2);  // lengths in words
            out.push_back(0);                              // finetune
            out.push_back((uint8_t)song.instruments[i].settings.volume);
            PutBigEndian16(out, s.loopStart / 2);
            // A zero loop length is written as one word, the same value the empty slots below use.
            PutBigEndian16(out, s.loopLength ? s.loopLength / 2 : 1);
        } else {
            PutText(out, "", 22);
            PutBigEndian16(out, 0);
            out.push_back(0);
            out.push_back(0);
            PutBigEndian16(out, 0);
            PutBigEndian16(out, 1);
        }
    }
    out.push_back((uint8_t)song.order.size());
    out.push_back(0);  // starts over from the first position
    for (int i = 0; i < 128; i++) out.push_back(i < (int)song.order.size() ? (uint8_t)song.order[i] : 0);
    PutText(out, "M.K.", 4);

    for (const Pattern& p : song.patterns)
        for (int row = 0; row < kRowsPerPattern; row++)
            for (int channel = 0; channel < kChannels; channel++) {
                const Cell& c = p.cells[row][channel];
                // Cells without a note get period 0.
                int period = c.note >= 0 ? PeriodOfNote(c.note) : 0;
                // The instrument number is split across two bytes. Instrument 17 (0x11) with
                // period 0x1AC gives 0x11, 0xAC, then 0x1 in the high nibble of the third byte
                // beside the effect.
                out.push_back((uint8_t)((c.instrument & 0xF0) | ((period >> 8) & 0x0F)));
                out.push_back((uint8_t)(period & 0xFF));
                out.push_back((uint8_t)(((c.instrument & 0x0F) << 4) | (c.effect & 0x0F)));
                out.push_back((uint8_t)c.parameter);
            }
    for (const Sample& s : samples)
        for (int8_t b : s.data) out.push_back((uint8_t)b);
    return out;
}
