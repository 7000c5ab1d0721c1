/*
 * Tests ResourceManager. Request hands out integer ids per name and counts references without
 * loading anything. Get loads through the loader registered for the type on its first call and
 * caches the result, and unknown ids or types end the program. CountingLoader lets loads be
 * counted. The later tests use the program's gResourceManager with its TGA loader, and the
 * TgaImage handle that goes through it.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "Base/System/ResourceLoader/tgaloader.h"
#include "Base/System/resource.h"
#include "test_files.h"

namespace {

// Hands out one object per name and counts its loads.
class CountingLoader : public ResourceLoader {
public:
    void* Load(const char*) override {
        loads++;
        // Each load returns a different slot while fewer than four loads have happened: the first
        // gives objects[1] and the second objects[2], so the two Gets below see distinct pointers.
        return &objects[loads % 4];
    }
    void Save(void*, const char*) override {}
    void Unload(void*) override {}
    int loads = 0;
    int objects[4] = {};
};

TEST(ResourceManager, RequestHandsOutIdsAndGetLoadsOnce) {
    ResourceManager manager;
    CountingLoader loader;
    manager.RegisterLoader("COUNT", &loader);

    // Ids start at 1 in a fresh manager, and each new name takes the next one.
    int32_t first = manager.Request("COUNT", "intro\\velmorlow.tga", 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(manager.Request("COUNT", "intro\\velmorlow.tga", 1), first);
    EXPECT_EQ(manager.ReferenceCount(first), 2);
    EXPECT_EQ(manager.Request("OTHER", "intro\\velmorlow.tga", 0), first);  // the type is not compared
    int32_t second = manager.Request("COUNT", "intro\\ten2.tga", 0);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(manager.Request("COUNT", "INTRO\\TEN2.TGA", 0), 3);  // names compare case-sensitively
    EXPECT_EQ(loader.loads, 0);  // Request never loads

    void* data = manager.Get(first);
    EXPECT_EQ(loader.loads, 1);
    EXPECT_EQ(manager.Get(first), data);
    EXPECT_EQ(loader.loads, 1);
    manager.Release(first);
    EXPECT_EQ(manager.Get(first), data);  // nothing is unloaded
    EXPECT_NE(manager.Get(second), data);
    EXPECT_EQ(loader.loads, 2);
}

TEST(ResourceManager, NamesAreKeptByTheManager) {
    ResourceManager manager;
    CountingLoader loader;
    manager.RegisterLoader("COUNT", &loader);
    char name[16] = "first.tga";
    int32_t id = manager.Request("COUNT", name, 0);
    // Overwriting the caller's buffer after Request must not change the name the manager matches
    // against.
    snprintf(name, sizeof name, "second.tga");
    EXPECT_EQ(manager.Request("COUNT", "first.tga", 0), id);
}

TEST(ResourceManagerDeathTest, UnknownIdsAndTypesAreFatal) {
    ResourceManager manager;
    EXPECT_EXIT(manager.Get(1), testing::ExitedWithCode(1), "ResourceManager: unknown resource id 1");
    // Requesting a type with no registered loader succeeds; the fault shows only at Get.
    int32_t id = manager.Request("PNG", "logo.png", 0);
    EXPECT_EXIT(manager.Get(id), testing::ExitedWithCode(1), "ResourceManager: no loader for type \"PNG\" of logo.png");
}

// The program's manager with its TGA loader: the file is read at the first
// Get and only then.
TEST(ResourceManager, TgaResourcesLoadAtTheFirstGet) {
    int32_t missing = gResourceManager.Request("TGA", "res_not_there.tga", 0);
    EXPECT_GT(missing, 0);  // requesting reads nothing, so a missing file is no fault yet

    TgaFile tga;
    tga.width = 2;
    tga.pixels = {0x11, 0x22};
    WriteBytes("res_shared.tga", tga.Bytes());
    int32_t id = gResourceManager.Request("TGA", "res_shared.tga", 1);
    auto* image = static_cast<TgaImageRecord*>(gResourceManager.Get(id));
    ASSERT_EQ(image->width, 2);
    // With the file gone a second read would fail, so an equal pointer shows the record was
    // cached.
    remove("res_shared.tga");
    EXPECT_EQ(gResourceManager.Get(id), image);  // not read again

    // A handle built from the same name gets the existing id. Its height of 1 comes from TgaFile's
    // default, since only the width was set.
    TgaImage handle("res_shared.tga");
    EXPECT_EQ(handle.Id(), id);
    EXPECT_EQ(handle.ImageWidth(), 2);
    EXPECT_EQ(handle.ImageHeight(), 1);
    EXPECT_EQ(handle.ImagePixels()[1], 0x22u);
}

TEST(TgaImage, HandlesHoldIds) {
    TgaImage none;
    EXPECT_EQ(none.Id(), -1);

    const char* letters[] = {"res_p.tga", "res_r.tga", "res_e.tga", "res_s.tga", "res_n.tga", "res_t.tga"};
    TgaImage handle;
    int32_t width = 1;
    for (const char* name : letters) {
        TgaFile tga;
        tga.width = width;
        tga.pixels.assign(width, 0xFF00FF00);
        WriteBytes(name, tga.Bytes());
        handle.LoadImage(name);
        EXPECT_EQ(handle.ImageWidth(), width) << name;
        width++;
    }
    // All six stay in the manager.
    for (int i = 0; i < 6; i++) {
        int32_t id = gResourceManager.Request("TGA", letters[i], 0);
        EXPECT_EQ(static_cast<TgaImageRecord*>(gResourceManager.Get(id))->width, i + 1);
        // One reference comes from the handle's LoadImage and one from the Request at the loop's
        // head, so loading the next name leaves the previous request counted.
        EXPECT_EQ(gResourceManager.ReferenceCount(id), 2);
    }
}

}  // namespace
