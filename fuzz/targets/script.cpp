// The script loader: declarations, events and commands of a script file, with
// a music clock of four orders of 64 rows so that "@ORDER:ROW" times are read
// as far as a real module lets them be.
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
};

}  // namespace

FUZZ_TARGET(script) {
    std::string path = WriteFuzzFile(data, size, ".script");
    FourOrders music;
    FxProcessor processor;
    processor.SetMusicClock(&music);
    processor.LoadScript(path.c_str());
    // Walk what was loaded.
    processor.DeclarationCount();
    for (ScriptEvent* event = processor.CurrentEvent(); event; event = nullptr)
        for (ScriptCommand* command = event->commands.First(); command; command = event->commands.Next()) {
        }
}
