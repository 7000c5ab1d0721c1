/*
 * Registers fuzz targets in a fixed table during static initialisation and runs one input with
 * fatal errors turned into exceptions and tracked memory counted. It also keeps one scratch folder
 * per process, made on first use and removed at exit, for readers that open files by name.
 */
#include "fuzz/fuzz-target.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Base/System/memory.h"
#include "Base/System/utils.h"

namespace {

constexpr int kMaxTargets = 64;
FuzzTargetInfo gTargets[kMaxTargets];
int gTargetCount = 0;

struct FatalRejection {};

void ThrowOnFatal(const ShowFault&) { throw FatalRejection{}; }

}  // namespace

FuzzRegistration::FuzzRegistration(const char* name, FuzzBody body) {
    // A 65th registration aborts rather than write past the table.
    if (gTargetCount == kMaxTargets) abort();
    gTargets[gTargetCount++] = {name, body};
}

const FuzzTargetInfo* FuzzTargets(int* count) {
    *count = gTargetCount;
    return gTargets;
}

int RunFuzzInput(FuzzBody body, const uint8_t* data, size_t size) {
    // Installed before each run: the hook throws, so the reader's stack unwinds to the catch below
    // instead of the process ending.
    SetFatalErrorHook(ThrowOnFatal);
    // The block count before the run. On rejection, every block allocated after it is freed; on a
    // normal return, the count must match.
    int32_t blocks = gMemoryManager.BlockCount();
    try {
        body(data, size);
    } catch (const FatalRejection&) {
        gMemoryManager.FreeBlocksAfter(blocks);
        return 0;
    }
    if (gMemoryManager.BlockCount() != blocks) {
        fprintf(stderr, "fuzz: %d memory-manager blocks leaked\n", gMemoryManager.BlockCount() - blocks);
        abort();
    }
    return 0;
}

namespace {

// The scratch folder for files under fixed names, made on first use.
const std::string& FuzzFolder() {
    static std::string* folder = nullptr;
    if (!folder) {
        std::error_code ec;
        std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        // The process id in the name keeps parallel fuzz processes apart; /tmp stands in when the
        // temporary folder cannot be found.
        folder = new std::string(((ec ? std::filesystem::path("/tmp") : temp) /
                                  ("lumora-fuzz-" + std::to_string(getpid()))).string());
        std::filesystem::create_directories(*folder, ec);
        if (ec) {
            perror(folder->c_str());
            abort();
        }
        atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
    }
    return *folder;
}

}  // namespace

void WriteFuzzFileNamed(const char* name, const uint8_t* data, size_t size) {
    std::string path = FuzzFolder() + "/" + name;
    FILE* out = fopen(path.c_str(), "wb");
    // Any failure to open, write or close aborts, so a reader never sees a partly written input.
    if (!out || (size && fwrite(data, 1, size, out) != size) || fclose(out) != 0) {
        perror(path.c_str());
        abort();
    }
}

std::string WriteFuzzFile(const uint8_t* data, size_t size, const char* suffix) {
    std::string name = std::string("input") + suffix;
    WriteFuzzFileNamed(name.c_str(), data, size);
    return FuzzFolder() + "/" + name;
}

// Saves the current folder before the chdir, so the destructor can return there, also during
// unwinding.
InFuzzFolder::InFuzzFolder() : previous(std::filesystem::current_path().string()) {
    if (chdir(FuzzFolder().c_str()) != 0) {
        perror(FuzzFolder().c_str());
        abort();
    }
}

InFuzzFolder::~InFuzzFolder() {
    if (chdir(previous.c_str()) != 0) abort();
}

#ifdef LUMORA_LIBFUZZER
// The libFuzzer program holds exactly one target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (gTargetCount != 1) abort();
    return RunFuzzInput(gTargets[0].body, data, size);
}
#endif
