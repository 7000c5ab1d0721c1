#include "Base/System/FlatEngine/flatrenderer.h"

#include "Base/System/FlatEngine/flattexture.h"
#include "Base/System/FlatEngine/mempool.h"
#include "Base/System/layer.h"

FlatRenderer::FlatRenderer() { gDisplay.SetRenderer(this); }

FlatRenderer::~FlatRenderer() {
    delete pool;
    // The display outlives the device; it must not keep a dangling pointer.
    if (gDisplay.Renderer() == this) gDisplay.SetRenderer(nullptr);
}

void FlatRenderer::Init() {
    if (!pool) pool = new MemPool(sizeof(PolygonRecord), 1000, 200);
    pendingHead = nullptr;
    pendingTail = nullptr;
}

void FlatRenderer::BindFrameBuffer() {
    FlatTexture* frameBuffer = gDisplay.FrameBuffer();
    pixels = frameBuffer ? frameBuffer->Pixels() : nullptr;
    rowLength = gDisplay.Width();
}

// The polygon rasterizer fills these in.
void FlatRenderer::Flush() {}
void FlatRenderer::AddTriangle(Face*, Vertex*) {}
void FlatRenderer::SetCamera(Camera*) {}

void FlatRenderer::Reserved(int32_t, int32_t, int32_t) {}

FlatTexture* FlatRenderer::CreateTexture(int32_t width, int32_t height, int32_t, int32_t kind) {
    return new FlatTexture(width, height, kind);
}
