/*
 * Tests for reading named values out of an effect's parameter text, such as "4 7 Speed: 12". The
 * name is matched without regard to case anywhere in the text, even inside a longer word, and the
 * value begins two characters after it. Integers stop at the first non-digit and wrap in 32 bits.
 * Decimals go through ParseDecimal, and text values end at a blank or line end. When the name is
 * absent, the caller's value stays as it was.
 */
#include <gtest/gtest.h>

#include "Base/System/params.h"

TEST(Params, NamesAreFoundIgnoringCaseAnywhereInTheText) {
    struct Case {
        const char* text;
        const char* name;
        int32_t expected;
    } cases[] = {
        {"4 7 SPEED: 12", "Speed", 12},
        {"4 7 speed=+5", "Speed", 5},           // any two separator characters
        {"4 7 MaxSpeed: 9 Speed: 3", "speed", 9},  // first occurrence, inside a word too
        {"4 7 Size: -7.25", "Size", -7},         // the digits stop at the point
        {"4 7 Size: x1", "Size", 0},             // no digits: 0
        {"4 7 Size:", "Size", 0},                // the text ends in the separator
        {"4 7 Size", "Size", 0},
        {"4 7 Size: 4294967297", "Size", 1},     // 32-bit accumulation wraps
    };
    for (const Case& c : cases) {
        // The 1234 starting value shows that a found name always writes a result: a name with no
        // digits after it gives 0, not 1234.
        int32_t value = 1234;
        ReadIntParameter(c.text, c.name, &value);
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

TEST(Params, MissingNameLeavesTheValue) {
    int32_t i = 77;
    float f = 1.5f;
    ReadIntParameter("4 7 Speed: 3", "Size", &i);
    ReadFloatParameter("4 7 Speed: 3", "Size", &f);
    // An empty text counts as a text without the name.
    ReadIntParameter("", "Size", &i);
    EXPECT_EQ(i, 77);
    EXPECT_EQ(f, 1.5f);
}

TEST(Params, TwoNamesAreReadIndependently) {
    const char* text = "4 3 Zoom: 2.5 Count: 40";
    int32_t count = 0;
    float zoom = 0;
    ReadIntParameter(text, "count", &count);
    ReadFloatParameter(text, "ZOOM", &zoom);
    EXPECT_EQ(count, 40);
    EXPECT_EQ(zoom, 2.5f);
}

TEST(Params, FloatsUseTheDecimalParser) {
    float value = 0;
    ReadFloatParameter("4 7 Size: -7.25", "size", &value);
    EXPECT_EQ(value, -7.25f);
    ReadFloatParameter("4 7 Size:", "size", &value);
    EXPECT_EQ(value, 0.0f);
}

TEST(Params, ParseDecimalScalesFractionsBySinglePrecisionTenths) {
    // Expected values are built from the float tenth widened to long double. This pins
    // ParseDecimal to scaling fraction digits by powers of (float)0.1, so "0.25" gives 2t + 5t²
    // rather than an exact 0.25.
    const long double tenth = (long double)0.1f;
    struct Case {
        const char* text;
        long double expected;
        int consumed;
    } cases[] = {
        {"12", 12.0L, 2},
        {"-3.5x", -(3 + 5 * tenth), 4},
        {"0.25", 2 * tenth + 5 * tenth * tenth, 4},
        {".5", 5 * tenth, 2},       // the fraction alone
        {"+1e5", 1.0L, 2},          // no exponent
        {"abc", 0.0L, 0},
        {"-", 0.0L, 1},
    };
    for (const Case& c : cases) {
        const char* cursor = c.text;
        // ParseDecimal moves the cursor past what it read: "-" uses up the sign and gives 0, while
        // "abc" uses up nothing.
        EXPECT_EQ(ParseDecimal(&cursor), c.expected) << c.text;
        EXPECT_EQ(cursor - c.text, c.consumed) << c.text;
    }
}

TEST(Params, TextValuesRunToTheNextBlankOrLineEnd) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"4 2 Scene: crystal.ffl", "crystal.ffl"},
        {"4 2 scene: a\\b.ffl\r\n", "a\\b.ffl"},
        {"4 2 Scene: x.ffl PolyGenerator: 1", "x.ffl"},
        {"4 2 Scene:", ""},
        {"4 2 Size: 3", "kept"},  // missing: untouched
    };
    for (const Case& c : cases) {
        // A name that is present but has nothing after it, as in "Scene:", still overwrites the
        // value with an empty string.
        std::string value = "kept";
        ReadTextParameter(c.text, "Scene", &value);
        EXPECT_EQ(value, c.expected) << c.text;
    }
}
