// For effect tests that load pictures: each test case works in a scratch
// folder of its own (the File layer reads a name that no archive holds from
// the current folder, "intro\p.tga" as intro/p.tga), so test cases running
// side by side never see each other's pictures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/System/resources/test_files.h"

class PictureFolder {
public:
    PictureFolder() {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        previous = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() /
                 ("lumora-fx-" + std::to_string(getpid()) + "-" + test->test_suite_name() + "-" + test->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "intro");
        std::filesystem::current_path(folder);
    }
    ~PictureFolder() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    // A 32-bit TGA of width x height pixels (0xAARRGGBB), given top row first,
    // written under the name an effect asks for ("intro\\p.tga").
    static void WriteTga(const std::string& name, int32_t width, int32_t height,
                         const std::vector<uint32_t>& topDown) {
        ASSERT_EQ(topDown.size(), (size_t)width * height);
        std::string path = name;
        for (char& c : path)
            if (c == '\\') c = '/';
        WriteBytes(path.c_str(), TgaFile::TopDown(width, height, topDown).Bytes());
    }

    // A picture whose every pixel is colour.
    static void WriteFilled(const std::string& name, int32_t width, int32_t height, uint32_t colour) {
        WriteTga(name, width, height, std::vector<uint32_t>((size_t)width * height, colour));
    }

private:
    std::filesystem::path previous;
    std::filesystem::path folder;
};
