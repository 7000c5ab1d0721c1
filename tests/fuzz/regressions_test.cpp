// Replays every kept fuzz input (fuzz/corpus/<target>/*) and every saved
// finding (fuzz/regressions/<target>/*) through the target's own entry
// function, built here without libFuzzer: each must be rejected cleanly or
// read without fault. Under scripts/test --sanitize the sanitizers watch
// every replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz-target.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> TargetNames() {
    int count = 0;
    const FuzzTargetInfo* targets = FuzzTargets(&count);
    std::vector<std::string> names;
    for (int i = 0; i < count; i++) names.push_back(targets[i].name);
    std::sort(names.begin(), names.end());
    return names;
}

FuzzBody BodyOf(const std::string& name) {
    int count = 0;
    const FuzzTargetInfo* targets = FuzzTargets(&count);
    for (int i = 0; i < count; i++)
        if (name == targets[i].name) return targets[i].body;
    return nullptr;
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class FuzzRegressions : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(FuzzRegressions, SavedInputsAreHandled) {
    FuzzBody body = BodyOf(GetParam());
    ASSERT_NE(body, nullptr);
    // The empty input and a few bytes first: every reader must reject them cleanly.
    const uint8_t few[] = {0, 1, 2, 0xFF, '\r', '\n'};
    EXPECT_EQ(RunFuzzInput(body, nullptr, 0), 0);
    EXPECT_EQ(RunFuzzInput(body, few, sizeof few), 0);

    for (const char* kind : {"corpus", "regressions"}) {
        fs::path folder = fs::path(LUMORA_SOURCE_DIR) / "fuzz" / kind / GetParam();
        if (!fs::is_directory(folder)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.string());
            std::vector<uint8_t> bytes = ReadAll(file);
            EXPECT_EQ(RunFuzzInput(body, bytes.data(), bytes.size()), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, testing::ValuesIn(TargetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
