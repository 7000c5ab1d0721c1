// A fresh folder of the running test's own that becomes the current directory
// for the test's lifetime, so fixture files with the fixed names the effects
// open ("credits1.swf", ...) never meet another test's running in parallel.
// Removed afterwards unless the test failed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class ScratchFolder {
public:
    ScratchFolder() {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() /
               ("lumora-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                std::to_string(getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~ScratchFolder() {
        std::filesystem::current_path(previous);
        if (!testing::Test::HasFailure()) std::filesystem::remove_all(path);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    std::filesystem::path path;
    std::filesystem::path previous;
};
