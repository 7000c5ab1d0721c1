// ParticleStorm's text list ("musikerliste.txt"): every line is read in turn,
// shown and burst into particles.
#include <vector>

#include "Base/System/effect.h"
#include "effects/ParticleStorm/particle-storm.h"
#include "fuzz/fuzz-target.h"
#include "fuzz/targets/fixture-font.h"

FUZZ_TARGET(textlist) {
    static const std::vector<uint8_t> font = FixtureFont();
    WriteFuzzFileNamed("bankfont14.dat", font.data(), font.size());
    WriteFuzzFileNamed("musikerliste.txt", data, size);
    InFuzzFolder inFolder;
    ParticleStorm* storm = new ParticleStorm(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> screen((size_t)kScreenWidth * kScreenHeight);
    // A new line every 1.3 s: step the clock past that each frame, a line a
    // frame, as many frames as the text can have lines.
    int64_t frames = 0;
    for (size_t i = 0; i < size; i++)
        if (data[i] == '\n') frames++;
    frames += 4;
    if (frames > 400) frames = 400;
    double time = 0;
    for (int64_t k = 0; k < frames; k++) {
        time += 1.4;
        storm->Advance(time);
        storm->Draw(screen.data(), kScreenWidth);
    }
    delete storm;
}
