/*
 * Turns markup into a list of keys, each with its gap after the key before it, and then into
 * fixed-size timed records. A single MarkupReader takes the lines in order, because the pending
 * pause and the line-break flag carry over from one line to the next. BuildTypingRecording splits
 * the text into lines, skips comment lines, appends the end key, sums the gaps into due times, and
 * stamps each record with the due time of the record after it. The random gaps come from one
 * RandomState seeded once, so a given seed and markup always produce the same output.
 */
#include "tools/swfgen/swfgen.h"

#include <cstdlib>
#include <cstring>

#include "Base/System/random.h"
#include "effects/ScreenWriter/typing-format.h"

namespace {

// One key of the recording and the gap before it, in seconds.
struct Key {
    uint8_t code;
    double gap;
};

class MarkupReader {
public:
    MarkupReader(uint32_t seed) { random.state = seed; }

    bool ReadLine(const std::string& line, int32_t number, bool lineBreakFollows, std::string* error);
    std::vector<Key> keys;

private:
    // A gap of kKeyGapMin .. kKeyGapMax seconds in steps of 10 ms.
    double KeyGap() {
        // (0.17 - 0.05) * 100 rounds to 12, giving 13 steps: 0.05, 0.06 and so on up to 0.17
        // seconds. The + 0.5 keeps a product just under 12 from truncating to 11.
        int steps = (int)((kKeyGapMax - kKeyGapMin) * 100 + 0.5) + 1;
        return kKeyGapMin + (random.Next() % steps) * 0.01;
    }
    void Type(uint8_t code, double extra) {
        keys.push_back({code, KeyGap() + extra});
    }

    RandomState random;
    double pendingPause = 0;  // from [pause], added to the next key's gap
    // Set after a typed line break so that the next key waits kLineGap more; the return key itself
    // does not clear it, so several blank lines in a row add kLineGap only once.
    bool lineBreakBefore = false;
};

bool Fail(std::string* error, int32_t number, const std::string& what) {
    *error = "line " + std::to_string(number) + ": " + what;
    return false;
}

bool MarkupReader::ReadLine(const std::string& line, int32_t number, bool lineBreakFollows, std::string* error) {
    for (size_t at = 0; at < line.size();) {
        // Gives the pending pause and line-break delay to the first key that asks, then clears
        // both.
        auto takeExtra = [&]() {
            double extra = pendingPause + (lineBreakBefore ? kLineGap : 0);
            pendingPause = 0;
            lineBreakBefore = false;
            return extra;
        };
        char c = line[at];
        if (c == '[' && at + 1 < line.size() && line[at + 1] == '[') {
            Type('[', takeExtra());
            at += 2;
            continue;
        }
        if (c == '[') {
            // The command ends at the first ']', so a command cannot contain one.
            size_t close = line.find(']', at);
            if (close == std::string::npos) return Fail(error, number, "a '[' without its ']'");
            std::string command = line.substr(at + 1, close - at - 1);
            at = close + 1;
            if (command.rfind("pause ", 0) == 0) {
                char* end;
                double seconds = strtod(command.c_str() + 6, &end);
                if (*end || !(seconds > 0 && seconds <= 60)) return Fail(error, number, "bad pause \"" + command + "\"");
                pendingPause += seconds;
            } else if (command.rfind("back ", 0) == 0) {
                char* end;
                long count = strtol(command.c_str() + 5, &end, 10);
                if (*end || count < 1 || count > 99) return Fail(error, number, "bad back \"" + command + "\"");
                // Only the first backspace waits a random key gap and receives the pending delay;
                // the rest follow kBackspaceGap apart, since takeExtra has already been emptied.
                for (long k = 0; k < count; k++) keys.push_back({kTypingBackspace, (k == 0 ? KeyGap() : kBackspaceGap) + takeExtra()});
            } else if (command.rfind("typo ", 0) == 0 && command.size() > 5) {
                std::string typo = command.substr(5);
                for (char t : typo) {
                    if ((unsigned char)t < 32 || (unsigned char)t > 126)
                        return Fail(error, number, "a character the font does not hold in a typo");
                    Type((uint8_t)t, takeExtra());
                }
                // The takeback draws no random gaps: the first backspace waits kTypoGap and the
                // rest wait kBackspaceGap.
                for (size_t k = 0; k < typo.size(); k++) keys.push_back({kTypingBackspace, k == 0 ? kTypoGap : kBackspaceGap});
            } else {
                return Fail(error, number, "unknown command \"[" + command + "]\"");
            }
            continue;
        }
        unsigned char u = (unsigned char)c;
        if (u != '\t' && (u < 32 || u > 126)) return Fail(error, number, "character code " + std::to_string(u) + " cannot be typed");
        Type(u, takeExtra());
        at++;
    }
    if (lineBreakFollows) {
        double extra = pendingPause;
        pendingPause = 0;
        // The return key gets any pending pause but not kLineGap, which goes to the key after it.
        keys.push_back({kTypingReturn, KeyGap() + extra});
        lineBreakBefore = true;
    }
    return true;
}

}  // namespace

bool BuildTypingRecording(const std::string& markup, uint32_t seed, std::vector<unsigned char>* out,
                          std::string* error) {
    MarkupReader reader(seed);

    // Lines, each without its CR LF or LF; only lines followed by a line end
    // type a break.
    int32_t number = 0;
    // The loop stops once start passes the last byte, so a final line end adds no empty line, and
    // empty markup yields only the end record.
    for (size_t start = 0; start < markup.size();) {
        size_t end = markup.find('\n', start);
        bool lineBreak = end != std::string::npos;
        if (!lineBreak) end = markup.size();
        std::string line = markup.substr(start, end - start);
        // Dropping a trailing CR makes CR LF input read the same as LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        number++;
        start = end + 1;
        // Comment lines still count toward the line numbers in messages, and their line ends type
        // nothing.
        if (line.rfind("//", 0) == 0) continue;
        if (!reader.ReadLine(line, number, lineBreak, error)) return false;
    }

    // Due times: the first key at once, each later one its gap after the one
    // before. A record's time field says when the next record is due.
    std::vector<Key>& keys = reader.keys;
    // The end record follows the last key after kLineGap.
    keys.push_back({kTypingEnd, kLineGap});
    std::vector<double> due(keys.size());
    // due[0] stays 0, so the first key's gap and any pause before it are dropped; for example,
    // gaps x, 0.1, 0.2 and 0.45 give due times 0, 0.1, 0.3 and 0.75.
    for (size_t k = 1; k < keys.size(); k++) due[k] = due[k - 1] + keys[k].gap;

    out->clear();
    unsigned char bytes[kTypingRecordSize];
    auto put = [&](uint8_t code, double time) {
        WriteTypingRecord(bytes, {code, (float)time});
        out->insert(out->end(), bytes, bytes + kTypingRecordSize);
    };
    for (size_t k = 0; k < keys.size(); k++) {
        // Each record carries the due time of the next record, and the end record, with nothing
        // after it, carries its own; with the due times above, the records are stamped 0.1, 0.3,
        // 0.75 and 0.75.
        double next = k + 1 < keys.size() ? due[k + 1] : due[k];
        put(keys[k].code, next);
        if (keys[k].code == kTypingReturn) put(kTypingLineFeed, next);  // read together with the CR
    }
    return true;
}
