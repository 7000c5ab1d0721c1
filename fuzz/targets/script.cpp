// The script loader: declarations, events and commands of a script file, with
// a music clock of four orders of 64 rows so that "@ORDER:ROW" times are read
// as far as a real module lets them be, a few notes for HITS tracks, and an
// effect with live parameters for FOLLOW lines, run for a few frames.
#include "Base/System/fx-processor.h"
#include "Base/System/music-clock.h"
#include "fuzz/fuzz-target.h"

namespace {

class FourOrders : public MusicClock {
public:
    bool TimeOfPosition(int32_t order, int32_t row, double* seconds, std::string* why) override {
        if (order < 0 || order >= 4 || row < 0 || row >= 64) {
            *why = "no such position";
            return false;
        }
        *seconds = order * 7.68 + row * 0.12;
        return true;
    }
    void PositionAt(double seconds, int32_t* order, int32_t* row) override {
        *order = seconds < 0 ? 0 : seconds >= 30.72 ? 3 : (int32_t)(seconds / 7.68);
        *row = 0;
    }
    const MusicNotes& Notes() override {
        if (notes.notes.empty()) {
            notes.channels = 4;
            notes.instruments = 31;
            for (int32_t i = 0; i < 16; i++) notes.notes.push_back(MusicNote{i * 0.48, 0, i * 4, 1 + i % 4, i % 3, 37});
        }
        return notes;
    }

private:
    MusicNotes notes;
};

class FuzzLive : public Effect {
public:
    FuzzLive(int32_t left, int32_t top, int32_t right, int32_t bottom) : Effect(left, top, right, bottom) {}
    void Draw(uint32_t*, int32_t) override {}
    void Advance(double) override {}
    void SetLive(int32_t, LiveValue) override {}

    static constexpr const char* kParameterNames[] = {"Level", "Tint", "Count"};
    static constexpr LiveParameter kLive[] = {
        {"Level", LiveKind::Decimal, 0, 1, ""},
        {"Tint", LiveKind::Colour, 0, 0xFFFFFF, ""},
        {"Count", LiveKind::Integer, 0, 100, ""},
    };
    static constexpr EffectFacts kFacts = {
        .name = "FuzzLive", .layerType = 2, .parameterNames = kParameterNames, .live = kLive};
};

// Made once: a creator registers itself with the global sequencer too.
EffectCreatorOf<FuzzLive> gFuzzLive;

}  // namespace

FUZZ_TARGET(script) {
    std::string path = WriteFuzzFile(data, size, ".script");
    FourOrders music;
    FxProcessor processor;
    processor.Register("FuzzLive", &gFuzzLive, 2);
    processor.SetMusicClock(&music);
    processor.LoadScript(path.c_str());
    // Walk what was loaded.
    processor.DeclarationCount();
    for (ScriptEvent* event = processor.CurrentEvent(); event; event = nullptr)
        for (ScriptCommand* command = event->commands.First(); command; command = event->commands.Next()) {
        }
    // A few frames: the first events and the followed values.
    for (int64_t frame = 0; frame < 80; frame += 7) processor.AdvanceAll(frame / 70.0);
}
