/*
 * Each probe effect takes a serial from a counter shared by the whole file. It appends one line to
 * a single shared log whenever it is created, deleted, drawn, advanced, given parameters or given
 * a live value. Tests compare that log against the calls the sequencer should have made.
 * ScriptFile writes script text to a per-test file and deletes the file when it goes out of scope.
 */
#include "probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

EffectCreatorOf<ProbeEffect> gProbeA{"SeqProbeA", 2};
EffectCreatorOf<ProbeEffect> gProbeB{"SeqProbeB", 2};
EffectCreatorOf<ProbeEffect> gProbeBack{"SeqProbeBack", 1};
EffectCreatorOf<ProbeEffect> gProbeTop{"SeqProbeTop", 3};
// Unlike the other creators, this one takes no arguments; its name and layer type are held in
// LiveProbeEffect::kFacts.
EffectCreatorOf<LiveProbeEffect> gProbeLive;

namespace {
// The counter is never reset, so serials stay unique across every test in the process.
int gNextSerial = 1;
}

std::vector<std::string>& ProbeLog() {
    static std::vector<std::string> log;
    return log;
}

void ClearProbeLog() { ProbeLog().clear(); }

ProbeEffect::ProbeEffect(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom), serial(gNextSerial++) {
    ProbeLog().push_back("new " + std::to_string(serial));
}

ProbeEffect::~ProbeEffect() { ProbeLog().push_back("delete " + std::to_string(serial)); }

void ProbeEffect::Draw(uint32_t*, int32_t) { ProbeLog().push_back("draw " + std::to_string(serial)); }

void ProbeEffect::Advance(double) { ProbeLog().push_back("advance " + std::to_string(serial)); }

void ProbeEffect::SetParameters(const char* text) {
    parameters = text;
    ProbeLog().push_back("params " + std::to_string(serial) + " " + text);
}

void LiveProbeEffect::SetLive(int32_t index, LiveValue value) {
    char text[64];
    // The value is formatted by the parameter's kind: decimals with %g, colours as '#' followed by
    // six hex digits, and anything else as an integer.
    if (kLive[index].kind == LiveKind::Decimal) snprintf(text, sizeof text, "%g", value.decimal);
    else if (kLive[index].kind == LiveKind::Colour) snprintf(text, sizeof text, "#%06X", (unsigned)value.integer);
    else snprintf(text, sizeof text, "%d", value.integer);
    ProbeLog().push_back("live " + std::to_string(serial) + " " + kLive[index].name + " " + text);
}

ScriptFile::ScriptFile(const std::string& text, bool crlf) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps separate test processes from writing to the same file, and any '/' is
    // replaced so the name is not read as a directory path.
    name = std::string("seq_") + test->test_suite_name() + "_" + test->name() + "_" +
                       std::to_string(getpid()) + ".script";
    for (char& c : name)
        if (c == '/') c = '_';
    FILE* file = fopen(name.c_str(), "wb");
    for (char c : text) {
        // A CR goes before each LF only when crlf is set.
        if (c == '\n' && crlf) fputc('\r', file);
        fputc(c, file);
    }
    fclose(file);
}

ScriptFile::~ScriptFile() { remove(name.c_str()); }
