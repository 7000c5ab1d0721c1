#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Base/System/fx-processor.h"
#include "effects/catalog.h"

namespace {

TEST(EffectCatalog, RegistersNamesWithLayerTypes) {
    struct Case {
        const char* name;
        int32_t layerType;
        int32_t priority;  // base priority + the layer type's band
    };
    const Case cases[] = {
        {"FlatWorld", 2, 10050},
        {"Keftales", 2, 10050},
        {"Lines", 2, 10050},
        {"Dots2", 2, 10050},
        {"Sin3DDots", 2, 10050},
        {"WhiteBlend", 2, 22000},
        {"SplineScroller", 2, 10050},
        {"EdgeScroller", 2, 10050},
        {"PlasmaBlender", 2, 10050},
        {"Balken1", 2, 10040},  // under the other type-2 effects
        {"ParticleStorm", 2, 10050},
        {"ScreenWriter", 2, 10050},
        {"PlasmaExploder", 2, 10050},
        {"Plasma", 2, 10050},
        {"Presents", 2, 10050},
        {"QorvLogo", 2, 10040},  // under the other type-2 effects
        {"MusikerListLogo", 2, 10050},
        {"Gfx1", 2, 10050},
        {"Gfx2", 2, 10050},
        {"Schriften", 2, 10050},
        {"Sprites", 2, 10050},
        {"SinPlasma", 1, 50},
        {"ScreenClearer", 1, 50},
        {"Fade", 3, 20050},  // over every effect but WhiteBlend
    };
    for (const Case& c : cases) {
        RegistryEntry* entry = gFxProcessor.FindEffect(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_STREQ(entry->name, c.name);
        EXPECT_EQ(entry->layerType, c.layerType) << c.name;
        int32_t band = (entry->layerType - 1) * 10000;
        EXPECT_EQ(BasePriority(c.name) + band, c.priority) << c.name;
    }
    EXPECT_EQ(gFxProcessor.FindEffect("WhiteBlend")->creator, static_cast<EffectCreator*>(&gEffectCatalog.whiteBlend));
    EXPECT_EQ(gFxProcessor.FindEffect("Plasma")->creator, static_cast<EffectCreator*>(&gEffectCatalog.plasma));
    EXPECT_EQ(gFxProcessor.FindEffect("ScreenClearer")->creator, static_cast<EffectCreator*>(&gEffectCatalog.screenClearer));
    EXPECT_EQ(gFxProcessor.FindEffect("plasma"), nullptr);  // case matters
}

std::string Lower(const char* text) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return lower;
}

// The parameter reader finds a name anywhere in a command's text, ignoring
// case: a name inside another of the same effect's names ("X1" in
// "X1Start") would be set by every line that sets the longer one. And every
// live parameter is one of the effect's names, with a range.
TEST(EffectCatalog, ParameterNamesAreApartAndLiveOnesAreNamed) {
    ASSERT_EQ(gFxProcessor.RegistryCount(), 24);
    for (int32_t i = 0; i < gFxProcessor.RegistryCount(); i++) {
        EffectFacts facts = gFxProcessor.RegistryAt(i)->creator->Facts();
        for (const char* name : facts.parameterNames)
            for (const char* other : facts.parameterNames) {
                if (name == other) continue;
                EXPECT_EQ(Lower(other).find(Lower(name)), std::string::npos)
                    << facts.name << ": \"" << name << "\" is inside \"" << other << "\"";
            }
        for (const LiveParameter& live : facts.live) {
            bool named = false;
            for (const char* name : facts.parameterNames) named = named || strcmp(name, live.name) == 0;
            EXPECT_TRUE(named) << facts.name << ": live \"" << live.name << "\" is not a parameter name";
            EXPECT_LT(live.low, live.high) << facts.name << " " << live.name;
        }
    }
}

TEST(EffectCatalog, CreatorsMakeIndependentEffectsOfTheirKind) {
    Effect* a = gEffectCatalog.plasma.Create();
    Effect* b = gEffectCatalog.plasma.Create();
    EXPECT_NE(a, b);
    EXPECT_NE(dynamic_cast<Plasma*>(a), nullptr);
    Effect* clearer = gEffectCatalog.screenClearer.Create();
    Effect* blend = gEffectCatalog.whiteBlend.Create();
    EXPECT_NE(dynamic_cast<ScreenClearer*>(clearer), nullptr);
    EXPECT_NE(dynamic_cast<WhiteBlend*>(blend), nullptr);
    delete a;
    delete b;
    delete clearer;
    delete blend;
}

// Started in the opposite of their layer order, the three still run
// background first and the flash last.
TEST(EffectCatalog, InstancesRunInLayerOrder) {
    EXPECT_EQ(gFxProcessor.CreateInstance("WhiteBlend", BasePriority("WhiteBlend"), 3), 3);
    EXPECT_EQ(gFxProcessor.CreateInstance("Plasma", BasePriority("Plasma"), 2), 2);
    EXPECT_EQ(gFxProcessor.CreateInstance("ScreenClearer", BasePriority("ScreenClearer"), 1), 1);
    ASSERT_EQ(gFxProcessor.InstanceCount(), 3);
    EXPECT_EQ(gFxProcessor.InstanceAt(0)->priority, 50);
    EXPECT_NE(dynamic_cast<ScreenClearer*>(gFxProcessor.InstanceAt(0)->effect), nullptr);
    EXPECT_EQ(gFxProcessor.InstanceAt(1)->priority, 10050);
    EXPECT_NE(dynamic_cast<Plasma*>(gFxProcessor.InstanceAt(1)->effect), nullptr);
    EXPECT_EQ(gFxProcessor.InstanceAt(2)->priority, 22000);
    EXPECT_NE(dynamic_cast<WhiteBlend*>(gFxProcessor.InstanceAt(2)->effect), nullptr);

    // One frame: the flash lies over the plasma, which covers the background.
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight, 0);
    gFxProcessor.AdvanceAll(0.0);
    gFxProcessor.DrawAll(frame.data(), kScreenWidth);
    EXPECT_EQ(frame[0], 0x00FDFDFFu);  // 119 (0x77) + 0xFDFDFD, blue saturated
    gFxProcessor.DeleteAllInstances();
}

}  // namespace
