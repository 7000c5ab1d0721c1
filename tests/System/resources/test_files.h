// Test files built from bytes, written to the current directory (where File
// looks for names that no archive holds).
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "tests/System/resources/file-images.h"

inline void WriteBytes(const char* name, const std::vector<unsigned char>& bytes) {
    FILE* f = fopen(name, "wb");
    ASSERT_NE(f, nullptr) << name;
    // An empty vector's data() may be null, which fwrite must not get.
    if (!bytes.empty()) {
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    fclose(f);
}
