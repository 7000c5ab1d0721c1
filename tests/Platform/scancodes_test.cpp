#include <gtest/gtest.h>

#include "Base/Platform/sdl/scancodes.h"

// SDL scancodes are USB usage numbers: A = 4, 1..0 = 30..39, Enter 40,
// Escape 41, Space 44, F1..F12 = 58..69, Right 79.
TEST(ScanCodeFromSdl, KeysTheEffectsUse) {
    EXPECT_EQ(ScanCodeFromSdl(41), 1);  // escape
    for (int digit = 0; digit < 10; digit++) EXPECT_EQ(ScanCodeFromSdl(30 + digit), 2 + digit);
    EXPECT_EQ(ScanCodeFromSdl(44), 57);  // space
    for (int f = 0; f < 10; f++) EXPECT_EQ(ScanCodeFromSdl(58 + f), 59 + f);
    EXPECT_EQ(ScanCodeFromSdl(4), 0x1E);    // A
    EXPECT_EQ(ScanCodeFromSdl(40), 0x1C);   // enter
    EXPECT_EQ(ScanCodeFromSdl(79), 0xCD);   // cursor right, an extended key
    EXPECT_EQ(ScanCodeFromSdl(0), 0);       // unknown
    EXPECT_EQ(ScanCodeFromSdl(9999), 0);
}
