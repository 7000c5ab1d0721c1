// The song text, line by line (CR LF or LF), in the words of the data tools'
// text formats (tools/common/text-words.h: "//" starts a comment):
//
//   title TEXT                 module title, at most 20 characters
//   speed N                    ticks per row, 1..31
//   bpm N                      tempo, 32..255 (a tick lasts 2.5 / N seconds)
//   channels A B C D           names of the four channels
//   pan A B C D                the channels' panning, 0 (left) .. 255 (right)
//                              (speed, tempo and panning are written into
//                              the first free effect slots of the first
//                              pattern played)
//   instrument NAME KIND key=value ...
//                              KIND is tone or drum; the keys are listed in
//                              kToneKeys and kDrumKeys below
//   track NAME INSTRUMENT CELL x16
//                              one bar of one channel; INSTRUMENT (or "-")
//                              plays the notes that name none
//   pattern NAME               followed by one line per channel, in order:
//     CHANNEL TRACK x4         "-" for an empty bar, TRACK+N / TRACK-N
//                              transposes it by N semitones
//   order PATTERN ...          the order list; several lines append
//
// A cell is "." (nothing), "=" (silence: volume 0), "~" (the previous row's
// effect again), or NOTE[@INSTRUMENT][:EFFECT], @INSTRUMENT[:EFFECT] (the
// instrument's own note) or :EFFECT. NOTE is C-1 .. B-3 with # for sharps,
// EFFECT three hex digits as in a tracker (047 arpeggio, C20 volume, ...).
#include "tools/modgen/song.h"

#include <cctype>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>

#include "tools/common/text-words.h"

namespace {

// One settable instrument key: its name, the InstrumentSettings field it writes, and the inclusive
// range its value must lie in.
struct Key {
    const char* name;
    // A pointer to member lets SetKey write any field through one table entry.
    double InstrumentSettings::*value;
    double low, high;
};

// Keys valid for both kinds; SetKey tries these before the kind's own table.
const Key kCommonKeys[] = {
    {"volume", &InstrumentSettings::volume, 0, 64},
    {"level", &InstrumentSettings::level, 0, 1},
};

// Keys only tone instruments accept. The upper bound on length and loop, 131070, is 65535 × 2, the
// most bytes a 16-bit word count in the module header can give.
const Key kToneKeys[] = {
    {"cycle", &InstrumentSettings::cycle, 2, 1024},
    {"width", &InstrumentSettings::width, 0.01, 0.99},
    {"pwm", &InstrumentSettings::pwm, 0, 0.49},
    {"pwmcycles", &InstrumentSettings::pwmCycles, 1, 64},
    {"detune", &InstrumentSettings::detune, 0, 64},
    {"detunemix", &InstrumentSettings::detuneMix, 0, 1},
    {"sub", &InstrumentSettings::sub, 0, 4},
    {"cutoff", &InstrumentSettings::cutoff, 0, 512},
    {"cutoffstart", &InstrumentSettings::cutoffStart, 0, 512},
    {"sweep", &InstrumentSettings::sweep, 0, 10000},
    {"attack", &InstrumentSettings::attack, 0, 10000},
    {"decay", &InstrumentSettings::decay, 0.1, 100000},
    {"sustain", &InstrumentSettings::sustain, 0, 1},
    {"length", &InstrumentSettings::length, 2, 131070},
    {"loop", &InstrumentSettings::loop, 0, 131070},
};

// Keys only drum instruments accept.
const Key kDrumKeys[] = {
    {"pitch", &InstrumentSettings::pitch, 0, 20000},
    {"pitchend", &InstrumentSettings::pitchEnd, 0, 20000},
    {"drop", &InstrumentSettings::drop, 0.1, 10000},
    {"tone", &InstrumentSettings::tone, 0, 4},
    {"tonedecay", &InstrumentSettings::toneDecay, 0.1, 100000},
    {"noise", &InstrumentSettings::noise, 0, 4},
    {"noisedecay", &InstrumentSettings::noiseDecay, 0.1, 100000},
    {"metal", &InstrumentSettings::metal, 0, 4},
    {"highpass", &InstrumentSettings::highpass, 0, 20000},
    {"lowpass", &InstrumentSettings::lowpass, 0, 20000},
    {"click", &InstrumentSettings::click, 0, 4},
    {"drive", &InstrumentSettings::drive, 0, 20},
    {"ms", &InstrumentSettings::ms, 1, 4000},
    {"loopms", &InstrumentSettings::loopMs, 0, 4000},
    {"seed", &InstrumentSettings::seed, 0, 1e9},
};

// Wave names are only checked against this list and stored as text.
const char* kWaves[] = {"saw", "square", "pulse", "triangle", "sine", "organ"};

// Reads the song text into a Song. Lines are dispatched by their first word, except while a
// pattern is open, when the next four lines must be its channel lines. Order names are resolved
// only after the whole text is read, so patterns may be defined after the order lines that name
// them.
class Parser {
public:
    explicit Parser(const std::string& fileName) : fileName(fileName) {}

    Song Parse(const std::string& text) {
        TextLines lines(text);
        std::string raw;
        std::vector<TextWord> textWords;
        std::vector<std::string> words;
        while (lines.Next(raw)) {
            line = lines.Number();
            if (!SplitWords(raw, textWords)) Fail("a text in quotes is not closed");
            words.clear();
            for (const TextWord& w : textWords) words.push_back(w.text);
            if (words.empty()) continue;
            // pendingChannel below kChannels means a pattern still lacks channel lines, so the
            // line is read as one of them and keywords are not recognized.
            if (pendingChannel < kChannels) {
                PatternLine(words);
                continue;
            }
            const std::string& word = words[0];
            if (word == "title") Title(raw, textWords);
            else if (word == "speed") song.speed = Integer(words, 1, 31);
            else if (word == "bpm") song.bpm = Integer(words, 32, 255);
            else if (word == "channels") Channels(words);
            else if (word == "pan") Pan(words);
            else if (word == "instrument") InstrumentLine(words);
            else if (word == "track") TrackLine(words);
            else if (word == "pattern") PatternStart(words);
            else if (word == "order") OrderLine(words);
            else Fail("unknown line \"" + word + "\"");
        }
        // The text ended inside a pattern.
        if (pendingChannel < kChannels)
            Fail("pattern \"" + patterns.back().name + "\" lacks the line for channel \"" +
                 channelNames[pendingChannel] + "\"");
        if (orderNames.empty()) Fail("no order list");
        if (orderNames.size() > 128) Fail("the order list holds more than 128 patterns");
        // Only the patterns that are played are kept, in the order first played.
        std::map<int, int> kept;
        // kept maps a defined pattern's index to its index in song.patterns, assigned on first
        // play. With B defined before A and the order "A B A", kept becomes {1→0, 0→1},
        // song.patterns is [A, B] and song.order is [0, 1, 0].
        for (const auto& [name, orderLine] : orderNames) {
            auto it = patternIndex.find(name);
            if (it == patternIndex.end()) {
                // The error is reported at the order line that named the pattern, not at the end
                // of the file.
                line = orderLine;
                Fail("unknown pattern \"" + name + "\"");
            }
            if (!kept.count(it->second)) {
                kept[it->second] = (int)song.patterns.size();
                song.patterns.push_back(patterns[it->second]);
            }
            song.order.push_back(kept[it->second]);
        }
        // Counted after duplicates are merged, so a pattern played many times counts once.
        if (song.patterns.size() > 64) Fail("more than 64 different patterns are played");
        // This must come last: it needs a non-empty order and writes into the copies in
        // song.patterns, not into the parsed patterns.
        PutSettings();
        return song;
    }

private:
    // One bar of one channel, already parsed into cells; transposition is applied only when a
    // pattern uses it.
    struct Track {
        Cell cells[kRowsPerBar];
    };

    // Prefixes the message with the file name and the current value of line, which callers may set
    // back to an earlier line first.
    [[noreturn]] void Fail(const std::string& message) const {
        throw SongError(fileName + ":" + std::to_string(line) + ": " + message);
    }

    int Integer(const std::vector<std::string>& words, int low, int high) {
        if (words.size() != 2) Fail("\"" + words[0] + "\" takes one number");
        char* end = nullptr;
        long value = strtol(words[1].c_str(), &end, 10);
        // A nonzero *end means characters follow the number, e.g. "speed 6x".
        if (*end || value < low || value > high)
            Fail("\"" + words[0] + "\" must be a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high));
        return (int)value;
    }

    // The title is the rest of the line as written, blanks inside included.
    void Title(const std::string& raw, const std::vector<TextWord>& words) {
        std::string title;
        // The title is cut from the raw line between the first word's start and the last word's
        // end, so the blanks inside it are kept.
        if (words.size() > 1) title = raw.substr(words[1].start, words.back().end - words[1].start);
        if (title.size() > 20) Fail("the title is longer than 20 characters");
        song.title = title;
    }

    void Channels(const std::vector<std::string>& words) {
        if (words.size() != kChannels + 1) Fail("\"channels\" names four channels");
        channelNames.assign(words.begin() + 1, words.end());
    }

    // "-" is reserved for "no instrument" and "empty bar", and names hold only letters, digits and
    // '_'. This keeps '+' and '-' free to mark transposition.
    static bool IsName(const std::string& s) {
        if (s.empty() || s == "-") return false;
        for (char c : s)
            if (!isalnum((unsigned char)c) && c != '_') return false;
        return true;
    }

    // Returns a 1-based number, leaving 0 for "no instrument" in cells. Only instruments defined
    // above the current line are found.
    int InstrumentNumber(const std::string& name) {
        for (size_t i = 0; i < song.instruments.size(); i++)
            if (song.instruments[i].name == name) return (int)i + 1;
        Fail("unknown instrument \"" + name + "\"");
    }

    // Returns false when the key is not in this table, so the caller can try another table. A key
    // that is found but has a bad value fails at once.
    bool SetKey(const Key* keys, size_t count, const std::string& key, const std::string& value,
                InstrumentSettings& settings) {
        for (size_t i = 0; i < count; i++) {
            if (key != keys[i].name) continue;
            char* end = nullptr;
            double v = strtod(value.c_str(), &end);
            // The negated range test also rejects NaN, which fails every comparison.
            if (value.empty() || *end || !(v >= keys[i].low && v <= keys[i].high)) {
                std::ostringstream range;
                range << keys[i].low << " to " << keys[i].high;
                Fail("\"" + key + "\" must be a number from " + range.str());
            }
            settings.*keys[i].value = v;
            return true;
        }
        return false;
    }

    void InstrumentLine(const std::vector<std::string>& words) {
        if (words.size() < 3) Fail("\"instrument\" needs a name and a kind");
        Instrument instrument;
        instrument.name = words[1];
        instrument.line = line;
        if (!IsName(instrument.name)) Fail("bad instrument name \"" + instrument.name + "\"");
        for (const Instrument& other : song.instruments)
            if (other.name == instrument.name) Fail("instrument \"" + instrument.name + "\" is defined twice");
        // 31 is the number of sample headers the module holds.
        if (song.instruments.size() == 31) Fail("more than 31 instruments");
        InstrumentSettings& s = instrument.settings;
        if (words[2] == "tone") {
            s.kind = InstrumentSettings::kTone;
            // The default notes are C-2 (index 12) for tones and C-3 (index 24) for drums.
            s.note = NoteIndex("C-2");
        } else if (words[2] == "drum") {
            s.kind = InstrumentSettings::kDrum;
            s.note = NoteIndex("C-3");
        } else {
            Fail("instrument kind must be tone or drum, not \"" + words[2] + "\"");
        }
        bool tone = s.kind == InstrumentSettings::kTone;
        for (size_t i = 3; i < words.size(); i++) {
            size_t equals = words[i].find('=');
            if (equals == std::string::npos) Fail("expected key=value, found \"" + words[i] + "\"");
            std::string key = words[i].substr(0, equals), value = words[i].substr(equals + 1);
            if (key == "note") {
                s.note = NoteIndex(value);
                if (s.note < 0) Fail("bad note \"" + value + "\"");
            } else if (key == "wave" && tone) {
                bool known = false;
                for (const char* w : kWaves) known = known || value == w;
                if (!known) Fail("unknown wave \"" + value + "\"");
                s.wave = value;
            } else if (!SetKey(kCommonKeys, std::size(kCommonKeys), key, value, s) &&
                       !(tone ? SetKey(kToneKeys, std::size(kToneKeys), key, value, s)
                              : SetKey(kDrumKeys, std::size(kDrumKeys), key, value, s))) {
                Fail("unknown " + words[2] + " setting \"" + key + "\"");
            }
        }
        // Checked after all keys are read, so the order of keys on the line does not matter.
        if (tone) CheckTone(s);
        song.instruments.push_back(instrument);
    }

    // The loop must hold whole cycles of every oscillator, so that it joins
    // without a click.
    void CheckTone(const InstrumentSettings& s) {
        // Each value is cast and compared back to catch fractions such as cycle=64.5.
        int cycle = (int)s.cycle, length = (int)s.length, loop = (int)s.loop;
        if (cycle != s.cycle || length != s.length || loop != s.loop)
            Fail("cycle, length and loop are whole numbers of bytes");
        // Lengths and loops must be even because the module stores them in 2-byte words.
        if (length % 2 || loop % 2) Fail("length and loop must be even");
        if (loop > length) Fail("the loop is longer than the sample");
        // With sub above zero the loop must hold whole pairs of cycles. For example, cycle=64 and
        // sub=1 need a loop that is a multiple of 128.
        int period = s.sub > 0 ? 2 * cycle : cycle;
        if (loop % period) Fail("the loop must hold whole cycles (" + std::to_string(period) + " bytes)");
        if (s.detune != (int)s.detune || s.pwmCycles != (int)s.pwmCycles)
            Fail("detune and pwmcycles are whole numbers (cycles over the loop)");
        if ((s.detune > 0 || s.pwm > 0) && loop == 0) Fail("detune and pwm need a loop");
    }

    // Parses one track cell. defaultInstrument is the track's instrument (0 for "-"), and previous
    // is the cell one row above in the same track, or null on the first row.
    Cell ParseCell(const std::string& token, int defaultInstrument, const Cell* previous) {
        Cell cell;
        if (token == ".") return cell;
        if (token == "=") {
            // "=" is effect C with the parameter left as the Cell was constructed.
            cell.effect = 0xC;
            cell.hasEffect = true;
            return cell;
        }
        if (token == "~") {
            if (!previous || !previous->hasEffect) Fail("\"~\" repeats an effect, but the row before has none");
            // Only the effect and its parameter are copied, not the note or instrument. Because
            // previous is the cell just built, "~" can follow "~".
            cell.effect = previous->effect;
            cell.parameter = previous->parameter;
            cell.hasEffect = true;
            return cell;
        }
        std::string rest = token;
        size_t colon = rest.find(':');
        if (colon != std::string::npos) {
            std::string effect = rest.substr(colon + 1);
            rest.erase(colon);
            if (effect.size() != 3 || !isxdigit((unsigned char)effect[0]) ||
                !isxdigit((unsigned char)effect[1]) || !isxdigit((unsigned char)effect[2]))
                Fail("bad effect \"" + effect + "\" in \"" + token + "\" (three hex digits)");
            // For "C-2@lead:C20", effect is "C20", value is 0xC20, the effect is 0xC and the
            // parameter is 0x20.
            int value = (int)strtol(effect.c_str(), nullptr, 16);
            cell.effect = value >> 8;
            cell.parameter = value & 0xFF;
            cell.hasEffect = true;
        }
        size_t at = rest.find('@');
        // With no '@', at is npos and note is the whole remaining token.
        std::string note = rest.substr(0, at);
        if (at != std::string::npos) cell.instrument = InstrumentNumber(rest.substr(at + 1));
        if (!note.empty()) {
            cell.note = NoteIndex(note);
            if (cell.note < 0) Fail("bad cell \"" + token + "\"");
            // An instrument named with '@' takes precedence over the track's default.
            if (cell.instrument == 0) cell.instrument = defaultInstrument;
            if (cell.instrument == 0) Fail("\"" + token + "\": the track has no instrument");
        } else if (cell.instrument != 0) {
            // A cell such as "@kick" plays the instrument's own note.
            cell.note = song.instruments[cell.instrument - 1].settings.note;
        } else if (!cell.hasEffect) {
            Fail("bad cell \"" + token + "\"");
        }
        return cell;
    }

    // Cells are parsed as soon as the line is read, so every instrument a track names must be
    // defined above it.
    void TrackLine(const std::vector<std::string>& words) {
        if (words.size() < 3) Fail("\"track\" needs a name, an instrument and 16 cells");
        const std::string& name = words[1];
        if (!IsName(name)) Fail("bad track name \"" + name + "\"");
        if (tracks.count(name)) Fail("track \"" + name + "\" is defined twice");
        if (words.size() != 3 + kRowsPerBar)
            Fail("a track holds 16 cells, found " + std::to_string(words.size() - 3));
        int instrument = words[2] == "-" ? 0 : InstrumentNumber(words[2]);
        Track track;
        for (int row = 0; row < kRowsPerBar; row++)
            track.cells[row] = ParseCell(words[3 + row], instrument, row > 0 ? &track.cells[row - 1] : nullptr);
        tracks[name] = track;
    }

    void PatternStart(const std::vector<std::string>& words) {
        // Channel lines are matched by channel name, so the names must already be known.
        if (channelNames.empty()) Fail("\"channels\" must come before the first pattern");
        if (words.size() != 2 || !IsName(words[1])) Fail("\"pattern\" needs one name");
        if (patternIndex.count(words[1])) Fail("pattern \"" + words[1] + "\" is defined twice");
        patternIndex[words[1]] = (int)patterns.size();
        patterns.emplace_back();
        patterns.back().name = words[1];
        // Opens the pattern; the next four lines must be its channel lines.
        pendingChannel = 0;
    }

    // Copies up to four tracks into the channel's column, bar after bar, at rows bar × 16 + row. A
    // bar marked "-" is left as constructed.
    void PatternLine(const std::vector<std::string>& words) {
        const std::string& channel = channelNames[pendingChannel];
        if (words[0] != channel) Fail("expected the line for channel \"" + channel + "\"");
        if (words.size() != 1 + kBarsPerPattern)
            Fail("a pattern line names 4 tracks, found " + std::to_string(words.size() - 1));
        Pattern& pattern = patterns.back();
        for (int bar = 0; bar < kBarsPerPattern; bar++) {
            const std::string& word = words[1 + bar];
            if (word == "-") continue;
            std::string name = word;
            int transpose = 0;
            // Track names cannot contain '+' or '-', so the first sign splits the name from the
            // offset: "bass+12" gives "bass" and 12, and "bass-3" gives "bass" and −3.
            size_t sign = word.find_first_of("+-");
            if (sign != std::string::npos) {
                name = word.substr(0, sign);
                char* end = nullptr;
                transpose = (int)strtol(word.c_str() + sign + 1, &end, 10);
                if (*end || sign + 1 == word.size()) Fail("bad transposition in \"" + word + "\"");
                if (word[sign] == '-') transpose = -transpose;
            }
            auto it = tracks.find(name);
            if (it == tracks.end()) Fail("unknown track \"" + name + "\"");
            for (int row = 0; row < kRowsPerBar; row++) {
                Cell cell = it->second.cells[row];
                if (cell.note >= 0) {
                    cell.note += transpose;
                    // The valid indexes are 0..35, the same range NoteIndex returns; A-3 (33)
                    // transposed by +3 gives 36 and fails. Cells without a note are copied
                    // unchanged.
                    if (cell.note < 0 || cell.note > 35) Fail("\"" + word + "\" leaves the notes C-1..B-3");
                }
                pattern.cells[bar * kRowsPerBar + row][pendingChannel] = cell;
            }
        }
        // After the fourth channel line, pendingChannel reaches kChannels and ordinary lines are
        // read again.
        pendingChannel++;
    }

    void OrderLine(const std::vector<std::string>& words) {
        if (words.size() < 2) Fail("\"order\" names at least one pattern");
        // The line is kept with each name, so an unknown pattern can be reported at the right
        // place.
        for (size_t i = 1; i < words.size(); i++) orderNames.push_back({words[i], line});
    }

    // The first pattern played sets the speed, the tempo and the channels'
    // panning, each in the first free effect slot from its first row on, so
    // that the song keeps them when it starts over.
    bool PutSetting(int channel, int effect, int parameter) {
        // song.order[0] is the index of the first played pattern in song.patterns. The scan is
        // row-major, so with every cell of row 0 already holding an effect, the first setting
        // lands on row 1, channel 0.
        Pattern& first = song.patterns[song.order[0]];
        for (int row = 0; row < kRowsPerPattern; row++)
            for (int c = 0; c < kChannels; c++) {
                Cell& cell = first.cells[row][c];
                // A channel of −1 accepts any channel. A cell that already has an effect is never
                // overwritten.
                if ((channel >= 0 && c != channel) || cell.hasEffect) continue;
                cell.effect = effect;
                cell.parameter = parameter;
                cell.hasEffect = true;
                return true;
            }
        return false;
    }

    void PutSettings() {
        // Speed and tempo both use effect F; their ranges, 1..31 and 32..255, do not overlap, so
        // the value alone tells them apart. The && chain stops at the first setting that finds no
        // slot.
        bool placed = PutSetting(-1, 0xF, song.speed) && PutSetting(-1, 0xF, song.bpm);
        for (int c = 0; c < kChannels && placed; c++)
            if (panning[c] >= 0) placed = PutSetting(c, 0x8, panning[c]);
        if (!placed) {
            // The failure is reported at the order line naming the first played pattern.
            line = orderNames[0].second;
            Fail("pattern \"" + orderNames[0].first +
                 "\" has no free effect slot left for the speed, tempo and panning");
        }
    }

    // The values are only stored here; PutSettings writes them into the first pattern after
    // parsing.
    void Pan(const std::vector<std::string>& words) {
        if (words.size() != kChannels + 1) Fail("\"pan\" takes four numbers, 0 (left) to 255 (right)");
        for (int c = 0; c < kChannels; c++) {
            char* end = nullptr;
            long value = strtol(words[c + 1].c_str(), &end, 10);
            if (*end || value < 0 || value > 255) Fail("\"pan\" takes four numbers, 0 (left) to 255 (right)");
            panning[c] = (int)value;
        }
    }

    std::string fileName;
    // The number of the line being read, used by Fail.
    int line = 0;
    Song song;
    std::vector<std::string> channelNames;
    std::map<std::string, Track> tracks;
    // All defined patterns in definition order. patternIndex maps a pattern's name to its position
    // here. song.patterns later receives copies of only the played ones.
    std::vector<Pattern> patterns;
    std::map<std::string, int> patternIndex;
    std::vector<std::pair<std::string, int>> orderNames;  // name, line
    int pendingChannel = kChannels;                       // next channel line of a pattern
    int panning[kChannels] = {-1, -1, -1, -1};            // 0..255, -1 = the player's own
};

}  // namespace

// Maps names C-1..B-3 to 0..35 as (octave − 1) × 12 + semitone; "F#2" gives 12 + 6 = 18. Any other
// text gives −1, including a lowercase name or "E#1".
int NoteIndex(const std::string& name) {
    static const char* names[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    if (name.size() != 3 || name[2] < '1' || name[2] > '3') return -1;
    for (int n = 0; n < 12; n++)
        if (name.compare(0, 2, names[n]) == 0) return (name[2] - '1') * 12 + n;
    return -1;
}

Song ParseSong(const std::string& text, const std::string& fileName) {
    // Each call uses a fresh Parser, so no state carries over between texts. Errors arrive as
    // SongError exceptions.
    return Parser(fileName).Parse(text);
}
