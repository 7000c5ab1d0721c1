// The generated music: a 4-channel ProTracker module that the player accepts,
// small, and the same bytes on every run of modgen.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Base/Platform/sound.h"

namespace fs = std::filesystem;

namespace {

const char kModule[] = LUMORA_BINARY_DIR "/data-gen/intro/velmor.mod";
const char kModgen[] = LUMORA_BINARY_DIR "/tools/modgen/modgen";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Modgen, WritesASmallFourChannelModuleThePlayerAccepts) {
    std::string module = ReadFile(kModule);
    ASSERT_FALSE(module.empty()) << kModule << " is missing: build the show_data target";
    EXPECT_LT(module.size(), 100u * 1024);
    EXPECT_EQ(module.substr(0, 12), "lumora intro");
    EXPECT_EQ(module.substr(1080, 4), "M.K.");  // after the title, 31 samples and the order list

    Sound* sound = CreateNullSound();
    ASSERT_TRUE(sound->Init());
    EXPECT_TRUE(sound->LoadModule(module.data(), (int32_t)module.size()));
    sound->Free();
    delete sound;
}

TEST(Modgen, IsDeterministic) {
    fs::path out = fs::temp_directory_path() / ("lumora-modgen-" + std::to_string(getpid()) + ".mod");
    std::string command = std::string("'") + kModgen + "' '" + out.string() + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    EXPECT_EQ(ReadFile(out), ReadFile(kModule));
    fs::remove(out);
}

}  // namespace
