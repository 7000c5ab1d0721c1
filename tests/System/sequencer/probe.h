// Probe effects for the sequencer tests: each instance gets a serial number
// and writes what the sequencer does to it into one shared log.
#pragma once

#include <string>
#include <vector>

#include "Base/System/fx-processor.h"

class ProbeEffect : public Effect {
public:
    ProbeEffect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~ProbeEffect() override;
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    void Advance(double time) override;
    void SetParameters(const char* text) override;

    int serial;
    std::string parameters;  // the text of the last SetParameters
};

// Entries like "new 1", "advance 1", "draw 1", "params 1 <text>", "delete 1".
std::vector<std::string>& ProbeLog();
void ClearProbeLog();

// The probe creators, registered with the global sequencer under
// "SeqProbeA" (type 2), "SeqProbeB" (type 2), "SeqProbeBack" (type 1) and
// "SeqProbeTop" (type 3).
extern EffectCreatorOf<ProbeEffect> gProbeA, gProbeB, gProbeBack, gProbeTop;

// A script written to a file named after the running test in the working
// directory (File opens names relative to it), removed again on destruction.
// Lines in text end with "\n"; they are written with CR LF unless crlf is false.
class ScriptFile {
public:
    explicit ScriptFile(const std::string& text, bool crlf = true);
    ~ScriptFile();
    const char* Name() const { return name.c_str(); }

private:
    std::string name;
};
