#include "Base/Platform/sound-module.h"
#include "Base/Platform/backends.h"
#include "Base/System/sound.h"

#include <libopenmpt/libopenmpt.h>

#include <cmath>

openmpt_module* CreateModule(const void* bytes, int32_t size) {
    if (!bytes || size <= 0) return nullptr;
    // Silent: a refused module is reported by the caller's own rule.
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes, (size_t)size, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    // The show may outlast the song: it starts again from its loop point.
    if (module) openmpt_module_set_repeat_count(module, -1);
    return module;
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

bool ModulePlayer::Load(const void* bytes, int32_t size) {
    Unload();
    module = CreateModule(bytes, size);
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
