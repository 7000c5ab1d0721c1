#include "Base/Platform/openmpt/sound-module.h"
#include "Base/Platform/backends.h"
#include "Base/System/sound.h"

#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <cstdio>

openmpt_module* CreateModule(const void* bytes, int32_t size) {
    if (!bytes || size <= 0) return nullptr;
    // Silent: a refused module is reported by the caller's own rule.
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes, (size_t)size, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    if (!module) return nullptr;
    // The show may outlast the song: it starts again from its loop point.
    openmpt_module_set_repeat_count(module, -1);
    // No dither: libopenmpt's noise comes from a random seed per module, so
    // two renders of the same music (two exports, say) would differ in their
    // lowest bit. Without it the sound is the same on every run.
    openmpt_module_ctl_set_integer(module, "dither", 0);
    return module;
}

void ApplySoundSettings(openmpt_module* module, const SoundSettings& settings) {
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, settings.stereo);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, settings.interpolation);
    static const char* const kAmigaTypes[] = {"auto", "auto", "a500", "a1200", "unfiltered"};  // by SoundSettings::Amiga
    bool amiga = settings.amiga != SoundSettings::Amiga::Off;
    openmpt_module_ctl_set_boolean(module, "render.resampler.emulate_amiga", amiga ? 1 : 0);
    openmpt_module_ctl_set_text(module, "render.resampler.emulate_amiga_type", kAmigaTypes[(int)settings.amiga]);
}

double ModuleDurationSeconds(const void* bytes, int32_t size) {
    openmpt_module* module = CreateModule(bytes, size);
    if (!module) return -1;
    double seconds = openmpt_module_get_duration_seconds(module);
    openmpt_module_destroy(module);
    return seconds;
}

namespace {

// libopenmpt tells a module's beat only through its tempo estimate: beats a
// minute from the speed, the tempo and the module's own rows per beat (an IT
// or MPTM file's row highlight; 4 for a MOD). One row's length gives the rows
// back. A module whose estimate makes no sense counts 4.
int32_t RowsPerBeat(openmpt_module* module, int32_t order) {
    double row0 = openmpt_module_set_position_order_row(module, order, 0);
    double row1 = openmpt_module_set_position_order_row(module, order, 1);
    double bpm = openmpt_module_get_current_estimated_bpm(module);
    double rowSeconds = row1 - row0;
    if (!(rowSeconds > 0) || !(bpm > 0)) return 4;
    double rows = 60.0 / (bpm * rowSeconds);
    if (!(rows >= 1 && rows <= 64)) return 4;
    return (int32_t)std::lround(rows);
}

}  // namespace

bool ReadMusicMarks(const void* bytes, int32_t size, MusicMarks* marks) {
    openmpt_module* module = CreateModule(bytes, size);
    if (!module) return false;
    marks->rowsPerBeat = 4;
    marks->patternStarts.clear();
    marks->beats.clear();
    int32_t patterns = openmpt_module_get_num_patterns(module);
    int32_t orders = openmpt_module_get_num_orders(module);
    double last = -1;
    for (int32_t order = 0; order < orders; order++) {
        int32_t pattern = openmpt_module_get_order_pattern(module, order);
        if (pattern < 0 || pattern >= patterns) continue;  // a skip or end marker
        double start = openmpt_module_set_position_order_row(module, order, 0);
        // An order the song never reaches (after a jump) seeks nowhere new.
        if (start <= last) continue;
        // The beat of the song's first pattern counts for all of it.
        if (last < 0) marks->rowsPerBeat = RowsPerBeat(module, order);
        last = start;
        marks->patternStarts.push_back(start);
        int32_t rows = openmpt_module_get_pattern_num_rows(module, pattern);
        double previous = start;
        marks->beats.push_back(start);
        for (int32_t row = marks->rowsPerBeat; row < rows; row += marks->rowsPerBeat) {
            double at = openmpt_module_set_position_order_row(module, order, row);
            if (at <= previous) break;  // past a pattern break
            marks->beats.push_back(at);
            previous = at;
        }
    }
    openmpt_module_destroy(module);
    return true;
}

void ApplyFadeRamp(int16_t* samples, int32_t frames, int32_t* fadeLeft, int32_t volume) {
    for (int32_t i = 0; i < frames; i++) {
        int64_t numerator = (int64_t)volume * *fadeLeft;
        int64_t denominator = 100 * (int64_t)kFadeSamples;
        samples[2 * i] = (int16_t)(samples[2 * i] * numerator / denominator);
        samples[2 * i + 1] = (int16_t)(samples[2 * i + 1] * numerator / denominator);
        if (*fadeLeft > 0) (*fadeLeft)--;
    }
}

ModulePlayer::~ModulePlayer() { Unload(); }

bool ModulePlayer::Load(const void* bytes, int32_t size, const SoundSettings& settings) {
    Unload();
    module = CreateModule(bytes, size);
    if (module) ApplySoundSettings(module, settings);
    return module != nullptr;
}

void ModulePlayer::Unload() {
    if (module) openmpt_module_destroy(module);
    module = nullptr;
    playing = false;
}

void ModulePlayer::Play(double seconds) {
    if (!module) return;
    openmpt_module_set_position_seconds(module, seconds < 0 ? 0.0 : seconds);
    playing = true;
    fading = false;
}

void ModulePlayer::SetVolume(int32_t value) {
    volume = value < 0 ? 0 : value > 100 ? 100 : value;
}

void ModulePlayer::StartFade() {
    if (fading) return;
    fading = true;
    fadeLeft = kFadeSamples;
}

bool ModulePlayer::FadeDone() const { return !playing || (fading && fadeLeft == 0); }

void ModulePlayer::Render(int16_t* out, int32_t frames) {
    int32_t done = 0;
    if (playing && !(fading && fadeLeft == 0)) {
        // At the song's end (repeat is infinite, so only for an empty song)
        // the rest stays silent.
        while (done < frames) {
            size_t n = openmpt_module_read_interleaved_stereo(module, kSampleRate, (size_t)(frames - done),
                                                              out + done * 2);
            if (n == 0) break;
            done += (int32_t)n;
        }
    }
    for (int32_t i = done * 2; i < frames * 2; i++) out[i] = 0;

    if (fading) {
        ApplyFadeRamp(out, done, &fadeLeft, volume);
    } else if (volume != 100) {
        for (int32_t i = 0; i < done * 2; i++) out[i] = (int16_t)(out[i] * volume / 100);
    }
    // A ramp that ran while the song gave nothing still ends.
    if (fading && done < frames) fadeLeft = fadeLeft > frames - done ? fadeLeft - (frames - done) : 0;
}

ModuleClock::~ModuleClock() { Unload(); }

bool ModuleClock::Load(const void* data, int32_t size) {
    std::string given = data && size > 0 ? std::string((const char*)data, (size_t)size) : std::string();
    // The same module again (a preview's reload) keeps its notes.
    bool same = notesRead && given == bytes;
    MusicNotes kept;
    if (same) kept = std::move(notes);
    Unload();
    module = CreateModule(data, size);
    if (!module) return false;
    bytes = std::move(given);
    if (same) {
        notes = std::move(kept);
        notesRead = true;
    }
    // The length of one pass through the order list, not the endless repeat.
    openmpt_module_set_repeat_count(module, 0);
    duration = openmpt_module_get_duration_seconds(module);
    return true;
}

void ModuleClock::Unload() {
    if (module) openmpt_module_destroy(module);
    module = nullptr;
    orderStarts.clear();
    rowTimes.clear();
    bytes.clear();
    notes = MusicNotes();
    notesRead = false;
}

int32_t ModuleClock::RowsAt(int32_t order) {
    int32_t pattern = openmpt_module_get_order_pattern(module, order);
    if (pattern < 0 || pattern >= openmpt_module_get_num_patterns(module)) return 0;
    return openmpt_module_get_pattern_num_rows(module, pattern);
}

// libopenmpt's seek answers a position it never reaches with the song's
// whole length (it played to the end looking for it); a reachable row
// always begins before the end.
double ModuleClock::RowTime(int32_t order, int32_t row) {
    // Each answer is kept: the preview's status line asks for the rows
    // around the frame shown again and again.
    int64_t key = (int64_t)order << 32 | (uint32_t)row;
    auto known = rowTimes.find(key);
    if (known != rowTimes.end()) return known->second;
    double at = openmpt_module_set_position_order_row(module, order, row);
    if (!(at < duration)) at = -1;
    rowTimes[key] = at;
    return at;
}

void ModuleClock::ReadOrderStarts() {
    if (!orderStarts.empty() || !module) return;
    int32_t orders = openmpt_module_get_num_orders(module);
    orderStarts.assign((size_t)orders, -1.0);
    for (int32_t order = 0; order < orders; order++)
        if (RowsAt(order) > 0) orderStarts[(size_t)order] = RowTime(order, 0);
}

bool ModuleClock::TimeOfPosition(int32_t order, int32_t row, double* seconds, std::string* why) {
    char text[160];
    if (!module) {
        *why = "there is no music to place it on";
        return false;
    }
    int32_t orders = openmpt_module_get_num_orders(module);
    if (order < 0 || order >= orders) {
        snprintf(text, sizeof text, "order %d is past the end of the order list (%d entries)", order, orders);
        *why = text;
        return false;
    }
    int32_t rows = RowsAt(order);
    if (rows == 0) {
        snprintf(text, sizeof text, "order %d holds no pattern", order);
        *why = text;
        return false;
    }
    if (row < 0 || row >= rows) {
        snprintf(text, sizeof text, "row %d is past the end of order %d's pattern (%d rows)", row, order, rows);
        *why = text;
        return false;
    }
    double at = RowTime(order, row);
    if (at < 0) {
        snprintf(text, sizeof text, "the song never plays order %d, row %d (a pattern break or a jump skips it)",
                 order, row);
        *why = text;
        return false;
    }
    *seconds = at;
    return true;
}

void ModuleClock::PositionAt(double seconds, int32_t* order, int32_t* row) {
    *order = 0;
    *row = 0;
    ReadOrderStarts();
    // The order whose first visit began last at or before the time.
    double best = -1;
    for (size_t o = 0; o < orderStarts.size(); o++)
        if (orderStarts[o] >= 0 && orderStarts[o] <= seconds && orderStarts[o] > best) {
            best = orderStarts[o];
            *order = (int32_t)o;
        }
    if (best < 0) return;
    // Rows begin in rising time up to a break, and a row past the break
    // reads as never played: the last row begun at or before the time is
    // found by halving.
    int32_t low = 0, high = RowsAt(*order) - 1;
    while (low < high) {
        int32_t middle = (low + high + 1) / 2;
        double at = RowTime(*order, middle);
        if (at >= 0 && at >= best && at <= seconds) low = middle;
        else high = middle - 1;
    }
    *row = low;
}

// The song's notes, found by playing it once on an instance of its own (a
// seek here would move this clock's module, and rendering at another rate
// could change the times its seeks answer). The walk renders mono at a low
// rate without interpolation, in reads of kWalkRead samples, and notes each
// change of the playing row: every visit of a row, a pattern loop's repeats
// included. A row's first visit takes its time from TimeOfPosition's own
// answer, so a note and an event on the same row agree exactly; a repeat
// takes its first visit's time plus the samples played between the two
// visits: exact where the loop lasts a whole number of reads (a row at 125
// BPM is 960 samples at this rate), within one read (2 ms) otherwise. A read
// is shorter than any row (a tick at the highest tempo is 78 samples), so no
// visit is missed; much shorter reads cost more in calls than in mixing. The
// mixer counts whole samples, so the walk is the same on every platform.
const MusicNotes& ModuleClock::Notes() {
    if (notesRead || !module) return notes;
    notesRead = true;
    constexpr int32_t kWalkRate = 8000;
    constexpr int32_t kWalkRead = 16;
    notes.channels = openmpt_module_get_num_channels(module);
    int32_t instruments = openmpt_module_get_num_instruments(module);
    notes.instruments = instruments > 0 ? instruments : openmpt_module_get_num_samples(module);
    openmpt_module* walk = CreateModule(bytes.data(), (int32_t)bytes.size());
    if (!walk) return notes;
    openmpt_module_set_repeat_count(walk, 0);
    openmpt_module_set_render_param(walk, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    std::map<int64_t, int64_t> firstPlayed;  // order << 32 | row: the sample its first visit was seen at
    int16_t buffer[kWalkRead];
    int64_t played = 0;
    int32_t lastOrder = -1, lastRow = -1;
    // A guard against a song that never ends: its length and a minute more.
    const int64_t limit = (int64_t)((duration + 60) * kWalkRate);
    for (bool first = true; played < limit; first = false) {
        if (!first) {
            size_t n = openmpt_module_read_mono(walk, kWalkRate, kWalkRead, buffer);
            if (n == 0) break;
            played += (int64_t)n;
        }
        int32_t order = openmpt_module_get_current_order(walk);
        int32_t row = openmpt_module_get_current_row(walk);
        if (!first && order == lastOrder && row == lastRow) continue;
        // A new row seen: at the start only after the first read, since a
        // fresh module tells its position before playing anything.
        if (first) continue;
        lastOrder = order;
        lastRow = row;
        int64_t key = (int64_t)order << 32 | (uint32_t)row;
        double at;
        auto seen = firstPlayed.find(key);
        bool firstVisit = seen == firstPlayed.end();
        if (firstVisit) {
            firstPlayed[key] = played;
            std::string why;
            if (!TimeOfPosition(order, row, &at, &why)) at = (double)played / kWalkRate;
        } else {
            double firstAt;
            std::string why;
            if (!TimeOfPosition(order, row, &firstAt, &why)) firstAt = (double)seen->second / kWalkRate;
            at = firstAt + (double)(played - seen->second) / kWalkRate;
            // At the song's end the player goes back to its start before it
            // stops: that is no visit. (No row begins within a read of the
            // end: a row lasts a tick or more.)
            if (at >= duration - (double)kWalkRead / kWalkRate) break;
        }
        notes.rows.push_back(MusicRow{at, order, row, firstVisit});
        int32_t pattern = openmpt_module_get_order_pattern(walk, order);
        for (int32_t channel = 0; channel < notes.channels; channel++) {
            int32_t note = openmpt_module_get_pattern_row_channel_command(walk, pattern, row, channel,
                                                                         OPENMPT_MODULE_COMMAND_NOTE);
            if (note < 1 || note > 120) continue;
            int32_t instrument = openmpt_module_get_pattern_row_channel_command(
                walk, pattern, row, channel, OPENMPT_MODULE_COMMAND_INSTRUMENT);
            notes.notes.push_back(MusicNote{at, order, row, channel + 1, instrument, note});
        }
    }
    openmpt_module_destroy(walk);
    return notes;
}
