#include <gtest/gtest.h>

#include "probe.h"

TEST(Registry, LookupIsExactAndInRegistrationOrder) {
    RegistryEntry* a = gFxProcessor.FindEffect("SeqProbeA");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->creator, &gProbeA);
    EXPECT_EQ(a->layerType, 2);
    EXPECT_EQ(gFxProcessor.FindEffect("SeqProbeBack")->layerType, 1);
    EXPECT_EQ(gFxProcessor.FindEffect("seqprobea"), nullptr);   // case matters
    EXPECT_EQ(gFxProcessor.FindEffect("SeqProbe"), nullptr);    // whole name only
    EXPECT_EQ(gFxProcessor.FindEffect("SeqProbeAB"), nullptr);

    // No duplicate check: the first registration of a name wins.
    FxProcessor local;
    local.Register("Twice", &gProbeB, 2);
    local.Register("Twice", &gProbeA, 1);
    EXPECT_EQ(local.FindEffect("Twice")->creator, &gProbeB);
    // The read-only views list both, in registration order.
    ASSERT_EQ(local.RegistryCount(), 2);
    EXPECT_EQ(local.RegistryAt(0)->creator, &gProbeB);
    EXPECT_EQ(local.RegistryAt(1)->creator, &gProbeA);
    EXPECT_EQ(local.RegistryAt(2), nullptr);
}

TEST(Registry, BasePriorityByName) {
    EXPECT_EQ(BasePriority("WhiteBlend"), 12000);
    EXPECT_EQ(BasePriority("Balken1"), 40);
    EXPECT_EQ(BasePriority("QorvLogo"), 40);
    EXPECT_EQ(BasePriority("Plasma"), 50);
    EXPECT_EQ(BasePriority("whiteblend"), 50);
    EXPECT_EQ(BasePriority("Balken"), 50);
}

TEST(Registry, CreateInstanceAddsTheLayerBandAndCountsAutomaticIds) {
    FxProcessor local;
    local.Register("Back", &gProbeA, 1);
    local.Register("Middle", &gProbeA, 2);
    local.Register("Top", &gProbeA, 3);

    EXPECT_EQ(local.CreateInstance("Top", 50, 0), 1);
    EXPECT_EQ(local.CreateInstance("Middle", 40, 0), 2);
    EXPECT_EQ(local.CreateInstance("Back", 50, 9), 9);   // a given id is kept
    EXPECT_EQ(local.CreateInstance("Middle", 50, 0), 3);  // the automatic count goes on
    EXPECT_EQ(local.CreateInstance("middle", 50, 0), 0);  // unknown: nothing made
    ASSERT_EQ(local.InstanceCount(), 4);

    int32_t expected[][2] = {{9, 50}, {2, 10040}, {3, 10050}, {1, 20050}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(local.InstanceAt(i)->id, expected[i][0]) << i;
        EXPECT_EQ(local.InstanceAt(i)->priority, expected[i][1]) << i;
    }
    // Two instances of one name are separate objects.
    EXPECT_NE(local.InstanceAt(1)->effect, local.InstanceAt(2)->effect);
}

// The real effects register under their own names; lookup needs the exact case.
TEST(Registry, RealEffectsRegisterWithTheirLayerTypes) {
    struct Case {
        const char* name;
        int32_t layerType;
    } cases[] = {{"WhiteBlend", 2}, {"Plasma", 2}, {"ScreenClearer", 1}};
    for (const Case& c : cases) {
        RegistryEntry* entry = gFxProcessor.FindEffect(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->layerType, c.layerType) << c.name;
    }
    EXPECT_EQ(gFxProcessor.FindEffect("plasma"), nullptr);
}
