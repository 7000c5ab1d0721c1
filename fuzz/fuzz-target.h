// The frame every fuzz target runs in. A target is one file in fuzz/targets/
// that feeds arbitrary bytes to one reader:
//
//     #include "fuzz/fuzz-target.h"
//     FUZZ_TARGET(font) {                 // data, size: the input
//         BitmapFont font(data, (int32_t)size, "fuzz.dat", 1, 1, 1);
//         ...
//     }
//
// plus one line in fuzz/CMakeLists.txt naming it and its seed files. The same
// file is linked into the libFuzzer program fuzz_<name> (scripts/fuzz) and into
// the regression test (tests/fuzz), which replays fuzz/regressions/<name>/.
//
// A fatal error is a clean rejection: RunFuzzInput installs a fatal-error hook
// that throws, and after the unwinding frees the memory-manager blocks the
// reader had allocated. A reader that returns normally must have freed all of
// them itself (a leak of tracked memory aborts, like any sanitizer finding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

using FuzzBody = void (*)(const uint8_t* data, size_t size);

struct FuzzTargetInfo {
    const char* name;
    FuzzBody body;
};

// Registers a target (one static object per FUZZ_TARGET).
struct FuzzRegistration {
    FuzzRegistration(const char* name, FuzzBody body);
};

// The registered targets, in no particular order; count set to their number.
const FuzzTargetInfo* FuzzTargets(int* count);

// Runs body on one input: 0 after it returned or was rejected by a fatal
// error; aborts when it leaked tracked memory.
int RunFuzzInput(FuzzBody body, const uint8_t* data, size_t size);

// Writes the input as "input" + suffix (such as ".bigfile") into the scratch
// folder below and returns its absolute path, for readers that open by name.
std::string WriteFuzzFile(const uint8_t* data, size_t size, const char* suffix);

// Writes the input under a fixed name (such as "credits1.swf") into a scratch
// folder of this process, removed at exit. Readers that open their file by
// that name find it while an InFuzzFolder is alive.
void WriteFuzzFileNamed(const char* name, const uint8_t* data, size_t size);

// Makes the scratch folder the current folder for its lifetime (also when a
// fatal error unwinds), so that libFuzzer's own relative paths stay valid
// outside the target's body.
class InFuzzFolder {
public:
    InFuzzFolder();
    ~InFuzzFolder();
    InFuzzFolder(const InFuzzFolder&) = delete;
    InFuzzFolder& operator=(const InFuzzFolder&) = delete;

private:
    std::string previous;
};

#define FUZZ_TARGET(name)                                                   \
    static void FuzzBody_##name(const uint8_t* data, size_t size);          \
    static FuzzRegistration gFuzzRegistration_##name(#name, FuzzBody_##name); \
    static void FuzzBody_##name(const uint8_t* data, size_t size)
