#include <gtest/gtest.h>

#include <cstring>

#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/FlatEngine/flattexture.h"
#include "Base/System/FlatEngine/mempool.h"
#include "Base/System/layer.h"
#include "Base/System/memory.h"

namespace {

bool InBlock(const void* record, const void* block, int32_t records, int32_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(record);
    const uint8_t* b = static_cast<const uint8_t*>(block);
    return p >= b && p < b + (size_t)records * size;
}

TEST(MemPool, GrowsByBlocksOf200AndResetKeepsTheFirst) {
    const int32_t size = sizeof(PolygonRecord);
    int32_t before = gMemoryManager.BlockCount();
    MemPool pool(size);
    EXPECT_EQ(pool.BlockCount(), 1);

    void* first = pool.Allocate();
    for (int i = 2; i <= 1000; i++) {
        void* record = pool.Allocate();
        ASSERT_TRUE(InBlock(record, first, 1000, size)) << "record " << i;
    }
    EXPECT_EQ(pool.BlockCount(), 1);
    EXPECT_EQ(pool.freeInBlock, 0);

    void* r1001 = pool.Allocate();  // a second block of 200
    EXPECT_EQ(pool.BlockCount(), 2);
    EXPECT_FALSE(InBlock(r1001, first, 1000, size));
    for (int i = 1002; i <= 1200; i++) ASSERT_TRUE(InBlock(pool.Allocate(), r1001, 200, size));
    EXPECT_EQ(pool.BlockCount(), 2);

    void* r1201 = pool.Allocate();  // a third
    EXPECT_EQ(pool.BlockCount(), 3);
    EXPECT_FALSE(InBlock(r1201, r1001, 200, size));
    EXPECT_EQ(pool.count, 1201);
    EXPECT_EQ(pool.current, r1201);
    EXPECT_EQ(gMemoryManager.BlockCount(), before + 3 + 1);  // + the block list's sentinel

    pool.Reset();
    EXPECT_EQ(pool.BlockCount(), 1);
    EXPECT_EQ(pool.count, 0);
    EXPECT_EQ(pool.freeInBlock, 1000);
    EXPECT_FALSE(gMemoryManager.Holds(r1001));
    EXPECT_FALSE(gMemoryManager.Holds(r1201));
    EXPECT_EQ(pool.Allocate(), first);  // the first block is handed out again
}

TEST(FlatTexture, FrameSizedTexture) {
    FlatRenderer renderer;
    int32_t before = gMemoryManager.BlockCount();
    FlatTexture* texture = renderer.CreateTexture(320, 240, 32, 2);
    EXPECT_EQ(texture->width, 320);
    EXPECT_EQ(texture->height, 240);
    EXPECT_EQ(texture->kind, 2);
    EXPECT_EQ(texture->rowLength, 320);
    EXPECT_EQ(texture->Pixels(), texture->pixels);
    EXPECT_TRUE(gMemoryManager.Holds(texture->pixels));
    texture->pixels[320 * 240 - 1] = 0x00FFFFFF;  // 76,800 pixels
    delete texture;
    EXPECT_EQ(gMemoryManager.BlockCount(), before);
}

// A frame drawn before any effect runs shows black, not what the heap held:
// the dirty block freed here is what the allocator hands out next.
TEST(FlatTexture, StartsBlack) {
    FlatRenderer renderer;
    void* dirty = gMemoryManager.Alloc(64 * 64 * 4, "test", 1);
    memset(dirty, 0xBE, 64 * 64 * 4);
    gMemoryManager.Free(dirty, "test", 2);
    FlatTexture* texture = renderer.CreateTexture(64, 64, 32, 2);
    for (int32_t i = 0; i < 64 * 64; i++) ASSERT_EQ(texture->pixels[i], 0u) << i;
    delete texture;
}

// A size the allocator's 32-bit count cannot hold must not wrap into a small
// block that every row walk would overrun.
TEST(FlatTexture, ImpossibleSizeIsFatal) {
    EXPECT_EXIT(FlatTexture(65536, 65536, 2), testing::ExitedWithCode(1), "Texture size 65536 x 65536");
    EXPECT_EXIT(FlatTexture(-1, 240, 2), testing::ExitedWithCode(1), "Texture size -1 x 240");
}

TEST(FlatRenderer, RegistersWithTheDisplayForItsLifetime) {
    FlatRenderer* renderer = new FlatRenderer();
    EXPECT_EQ(gDisplay.Renderer(), renderer);
    EXPECT_EQ(renderer->pool, nullptr);  // until Init
    renderer->Init();
    EXPECT_NE(renderer->pool, nullptr);
    delete renderer;
    EXPECT_EQ(gDisplay.Renderer(), nullptr);
}

}  // namespace
