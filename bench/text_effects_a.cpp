// The per-frame cost (Advance + Draw) of ParticleStorm, Keftales and
// ScreenWriter; the budget is 0.7 ms of the 1/70 s frame. The effects read
// fixture files written into a scratch folder, which becomes the current
// directory (where File looks for names no archive holds).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Base/System/timer.h"
#include "effects/Keftales/keftales.h"
#include "effects/ParticleStorm/particle-storm.h"
#include "effects/ScreenWriter/screen-writer.h"
#include "effects/ScreenWriter/typing-format.h"
#include "tests/System/resources/file-images.h"

namespace {

// A ".dat" font in which the codes first..last are solid blocks of width x
// height pixels (ink 0 = white) and all others are empty.
std::vector<unsigned char> BlockFont(int32_t width, int32_t height, int32_t first, int32_t last) {
    FontFile font;
    for (int32_t code = first; code <= last; code++)
        font[code] = {width, height, 0, std::vector<unsigned char>((size_t)width * height, 0)};
    return font.Bytes();
}

void WriteFile(const char* name, const std::vector<unsigned char>& bytes) {
    FILE* f = fopen(name, "wb");
    if (!f) abort();
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Moves into a fresh scratch folder once.
void EnterScratchFolder() {
    static bool entered = false;
    if (entered) return;
    char folder[] = "/tmp/lumora-bench-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) abort();
    entered = true;
}

int32_t LiveParticles(const ParticleStorm& storm) {
    int32_t live = 0;
    for (int32_t k = 0; k < ParticleStorm::kParticleCount; k++) live += storm.Particles()[k].active;
    return live;
}

// A storm whose second cycle bursts nine 30 x 60 blocks (about 16,000 lit
// pixels) into all but the few slots its misses skipped; the third cycle's
// burst fills those.
ParticleStorm* FullStorm(double* time) {
    EnterScratchFolder();
    WriteFile("bankfont14.dat", BlockFont(30, 60, 'A', 'A'));
    std::string list = "AAAAAAAAA\r\nAAAAAAAAA\r\nAAAAAAAAA\r\nend\r\n";
    WriteFile("musikerliste.txt", std::vector<unsigned char>(list.begin(), list.end()));
    ParticleStorm* storm = new ParticleStorm(0, 0, kScreenWidth, kScreenHeight);
    storm->Advance(1.0);
    storm->Advance(2.4);
    storm->Advance(3.8);
    *time = 3.8;
    return storm;
}

// Every frame moves, samples and blends 10,000 live particles. The pool is
// refilled (untimed) before the particles start to fade out of the screen.
void BM_ParticleStormFullPool(benchmark::State& state) {
    double time = 0;
    ParticleStorm* storm = FullStorm(&time);
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight, 0);
    int32_t frames = 0;
    int32_t live = LiveParticles(*storm);
    for (auto _ : state) {
        if (++frames == 100) {
            state.PauseTiming();
            delete storm;
            storm = FullStorm(&time);
            frames = 0;
            state.ResumeTiming();
        }
        storm->Advance(time);  // no new cycle: still within 1.3 s
        storm->Draw(frame.data(), kScreenWidth);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["live"] = live;
    delete storm;
}
BENCHMARK(BM_ParticleStormFullPool);

// The tile pattern and the six copies, looping.
void BM_Keftales(benchmark::State& state) {
    Keftales keftales(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight, 0);
    for (int n = 0; n < 400; n++) keftales.Draw(frame.data(), kScreenWidth);  // tiles in view
    for (auto _ : state) {
        keftales.Advance(0);
        keftales.Draw(frame.data(), kScreenWidth);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_Keftales);

// A screenful of typed text: 15 lines of 20 characters of 6 x 8 blocks.
void BM_ScreenWriterFullText(benchmark::State& state) {
    EnterScratchFolder();
    WriteFile("debugfont.dat", BlockFont(6, 8, 33, 126));
    std::vector<unsigned char> recording;
    unsigned char record[kTypingRecordSize];
    for (int line = 0; line < 15; line++) {
        for (int c = 0; c < 20; c++) {
            WriteTypingRecord(record, {(uint8_t)('A' + (line + c) % 26), 0.0f});
            recording.insert(recording.end(), record, record + kTypingRecordSize);
        }
        WriteTypingRecord(record, {13, 0.0f});
        recording.insert(recording.end(), record, record + kTypingRecordSize);
    }
    WriteTypingRecord(record, {0, 0.0f});
    recording.insert(recording.end(), record, record + kTypingRecordSize);
    WriteFile("credits1.swf", recording);

    Clock::UseVirtual();
    ScreenWriter writer(0, 0, kScreenWidth, kScreenHeight);
    for (int n = 0; n < 400; n++) writer.Advance(0);  // one record per call
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight, 0);
    for (auto _ : state) {
        writer.Advance(0);
        writer.Draw(frame.data(), kScreenWidth);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_ScreenWriterFullText);

}  // namespace
