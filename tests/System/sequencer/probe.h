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

// A probe with live parameters ("Level" decimal, "Tint" colour, "Count"
// integer), registered as "SeqProbeLive" (type 2): every SetLive is logged as
// "live SERIAL NAME VALUE".
class LiveProbeEffect : public ProbeEffect {
public:
    using ProbeEffect::ProbeEffect;
    void SetLive(int32_t index, LiveValue value) override;

    static constexpr const char* kParameterNames[] = {"Level", "Tint", "Count"};
    static constexpr LiveParameter kLive[] = {
        {"Level", LiveKind::Decimal, 0, 1, ""},
        {"Tint", LiveKind::Colour, 0, 0xFFFFFF, "0xRRGGBB"},
        {"Count", LiveKind::Integer, 0, 100, ""},
    };
    static constexpr EffectFacts kFacts = {
        .name = "SeqProbeLive", .layerType = 2, .parameterNames = kParameterNames, .live = kLive};
};

// Entries like "new 1", "advance 1", "draw 1", "params 1 <text>", "delete 1".
std::vector<std::string>& ProbeLog();
void ClearProbeLog();

// The probe creators, registered with the global sequencer under
// "SeqProbeA" (type 2), "SeqProbeB" (type 2), "SeqProbeBack" (type 1) and
// "SeqProbeTop" (type 3).
extern EffectCreatorOf<ProbeEffect> gProbeA, gProbeB, gProbeBack, gProbeTop;
extern EffectCreatorOf<LiveProbeEffect> gProbeLive;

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
