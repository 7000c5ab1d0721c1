#include "Base/System/FlatEngine/flatrenderer.h"

#include <algorithm>
#include <cmath>

#include "Base/System/FlatEngine/Object.h"
#include "Base/System/FlatEngine/flattexture.h"
#include "Base/System/FlatEngine/mempool.h"
#include "Base/System/FlatEngine/spanfill.h"
#include "Base/System/layer.h"

SortBuckets::SortBuckets() {
    for (int i = 0; i < 256; i++) low[i] = high[i] = nullptr;
}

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
    height = frameBuffer ? frameBuffer->height : 0;
}

void FlatRenderer::Flush() {
    gDisplay.UnlockFrameBuffer();
    Rasterise();
}

namespace {

// A colour channel 0..1 as a byte; NaN and values below 0 count as 0.
uint32_t ChannelByte(float channel) {
    double scaled = (double)channel * 255.0;
    if (!(scaled > 0.0)) return 0;
    if (scaled >= 255.0) return 255;
    return (uint32_t)std::lrint(scaled);
}

// A screen coordinate that 16.16 fixed point holds with room for rounding up.
bool Drawable(float pixels) { return std::fabs(pixels) < 32767.0f; }

int32_t Fixed(float pixels) { return (int32_t)std::lrint((double)pixels * 65536.0); }

}  // namespace

void FlatRenderer::AddTriangle(Face* face, Vertex* vertices) {
    const Vertex& a = vertices[face->indices[0]];
    const Vertex& b = vertices[face->indices[1]];
    const Vertex& c = vertices[face->indices[2]];
    if (a.depth < 0 || b.depth < 0 || c.depth < 0) return;
    if (!Drawable(a.screenX) || !Drawable(a.screenY) || !Drawable(b.screenX) ||
        !Drawable(b.screenY) || !Drawable(c.screenX) || !Drawable(c.screenY))
        return;

    PolygonRecord* record = static_cast<PolygonRecord*>(pool->Allocate());
    record->colour = ((ChannelByte(face->r) << 8 | ChannelByte(face->g)) << 8) | ChannelByte(face->b);
    record->x0 = Fixed(a.screenX);
    record->y0 = Fixed(a.screenY);
    record->x1 = Fixed(b.screenX);
    record->y1 = Fixed(b.screenY);
    record->x2 = Fixed(c.screenX);
    record->y2 = Fixed(c.screenY);
    // -100 times the depth sum; only the low 16 bits order the drawing, so a
    // far scene wraps around into bands (kept as designed).
    int64_t depthSum = (int64_t)a.depth + b.depth + c.depth;
    int64_t key = std::llrint((double)depthSum * -100.0);
    record->sortKey = (int32_t)(uint32_t)(uint64_t)key;
    record->mode = face->mode;
    record->vertexCount = 3;
    record->next = nullptr;
    if (pendingTail) pendingTail->next = record;
    else pendingHead = record;
    pendingTail = record;
}

void FlatRenderer::SetCamera(Camera* camera) {
    if (pendingHead) {
        if (unseenFrame) DropPending();
        else Rasterise();
    }
    xMin = camera->x0 * 65536;
    yMin = camera->y0 * 65536;
    xMax = camera->x1 * 65536;
    yMax = camera->y1 * 65536;
}

void FlatRenderer::Rasterise() {
    if (!pendingHead) return;
    pendingTail->next = nullptr;

    // Two-pass radix sort on the low 16 bits: pushing onto the fronts of the
    // buckets and emptying the first table from 255 down leaves each second
    // bucket in ascending key order, equal keys in submission order.
    PolygonRecord** low = gSortBuckets.low;
    PolygonRecord** high = gSortBuckets.high;
    for (PolygonRecord* r = pendingHead; r;) {
        PolygonRecord* next = r->next;
        int index = r->sortKey & 0xFF;
        r->next = low[index];
        low[index] = r;
        r = next;
    }
    for (int i = 255; i >= 0; i--) {
        while (PolygonRecord* r = low[i]) {
            low[i] = r->next;
            int index = (r->sortKey >> 8) & 0xFF;
            r->next = high[index];
            high[index] = r;
        }
    }
    for (int i = 0; i < 256; i++) {
        while (PolygonRecord* r = high[i]) {
            high[i] = r->next;
            if (pixels) FillPolygon(*r);
        }
    }
    pendingHead = nullptr;
    pendingTail = nullptr;
    pool->Reset();
}

void FlatRenderer::DropPending() {
    if (!pendingHead) return;
    pendingHead = nullptr;
    pendingTail = nullptr;
    pool->Reset();
}

void FlatRenderer::ResetRun() {
    DropPending();
    xMin = yMin = xMax = yMax = 0;
}

namespace {

// A triangle clipped by four lines has at most 7 vertices; each pass at most
// doubles its input even for degenerate input, so 3 * 16 + 1 always fit.
constexpr int32_t kMaxClipVertices = 64;

// 16.16 ceiling: the first whole pixel at or after v.
int64_t CeilFixed(int64_t v) { return (v + 0xFFFF) >> 16; }

// One clip pass against the line (x or y, by axis) = c. keepAbove: the inside
// lies at values > c (left, top) instead of < c (right, bottom). The input is
// closed (its first vertex repeated at the end, n + 1 entries for n edges);
// returns the output's vertex count, not counting the closing repeat.
int32_t ClipPass(const int32_t* inX, const int32_t* inY, int32_t edges, int32_t* outX, int32_t* outY,
                 bool onX, int32_t c, bool keepAbove, bool close) {
    const int32_t* along = onX ? inX : inY;   // the clipped coordinate
    const int32_t* across = onX ? inY : inX;  // the interpolated one
    int32_t* outAlong = onX ? outX : outY;
    int32_t* outAcross = onX ? outY : outX;
    int32_t n = 0;
    for (int32_t i = 0; i < edges; i++) {
        int64_t p = along[i], q = along[i + 1];
        bool pInside = keepAbove ? p > c : p < c;
        bool crosses = pInside ? (keepAbove ? q <= c : q >= c) : (keepAbove ? q >= c : q <= c);
        if (pInside) {
            outAlong[n] = along[i];
            outAcross[n] = across[i];
            n++;
        }
        if (!crosses) continue;
        int64_t value;
        if (q == p) {
            value = across[i + 1];  // an edge lying on the line: its end point
        } else {
            int64_t t = ((c - p) * 65536) / (q - p);
            value = ((t * across[i + 1]) >> 16) + (((65536 - t) * across[i]) >> 16);
        }
        outAlong[n] = c;
        outAcross[n] = (int32_t)value;
        n++;
    }
    if (close && n > 0) {
        outX[n] = outX[0];
        outY[n] = outY[0];
    }
    return n;
}

// One side of the polygon, walked edge by edge in one direction round the
// vertex list.
struct EdgeWalker {
    const int32_t* xs;
    const int32_t* ys;
    int32_t n;
    int32_t step;     // +1 or -1 through the list
    int32_t current;  // the vertex the current edge ends at
    int32_t bottom;
    int64_t rows;     // rows left on the current edge
    int32_t dx;       // x per row, 16.16
    int32_t x;        // x on the current row, 16.16

    // Moves to the next edge with at least one row; false when the walker
    // stands on the bottom vertex, which ends the polygon.
    bool NextEdge() {
        for (;;) {
            if (current == bottom) return false;
            int32_t from = current;
            current = (current + step + n) % n;
            int64_t py = ys[from], qy = ys[current];
            rows = CeilFixed(qy) - CeilFixed(py);
            if (rows <= 0) continue;
            int64_t dy = qy - py;
            int64_t dxTotal = (int64_t)xs[current] - xs[from];
            if (rows > 1) dx = (int32_t)((dxTotal * 65536) / dy);
            else dx = (int32_t)(uint32_t)(uint64_t)(((int64_t)(0x40000000 / dy) * dxTotal) >> 14);
            int64_t firstRow = (py + 0xFFFF) & ~(int64_t)0xFFFF;
            x = (int32_t)(xs[from] + (((int64_t)dx * (firstRow - py)) >> 16));
            return true;
        }
    }

    // Moves down one row; false when the polygon ends.
    bool Advance() {
        if (--rows > 0) {
            x = (int32_t)((uint32_t)x + (uint32_t)dx);  // a wrapped step stays defined
            return true;
        }
        return NextEdge();
    }
};

}  // namespace

void FlatRenderer::FillPolygon(const PolygonRecord& record) {
    int32_t xa[kMaxClipVertices], ya[kMaxClipVertices];
    int32_t xb[kMaxClipVertices], yb[kMaxClipVertices];
    xa[0] = record.x0, ya[0] = record.y0;
    xa[1] = record.x1, ya[1] = record.y1;
    xa[2] = record.x2, ya[2] = record.y2;
    xa[3] = record.x0, ya[3] = record.y0;

    int32_t outcode = 0;
    for (int i = 0; i < 3; i++) {
        if (xa[i] > xMax) outcode |= 1;
        if (ya[i] > yMax) outcode |= 2;
        if (xa[i] < xMin) outcode |= 4;
        if (ya[i] < yMin) outcode |= 8;
    }
    if (outcode == 0) {
        ScanConvert(xa, ya, 3, record.colour, record.mode);
        return;
    }
    int32_t n = 3;
    n = ClipPass(xa, ya, n, xb, yb, true, xMin, true, true);
    n = ClipPass(xb, yb, n, xa, ya, false, yMin, true, true);
    n = ClipPass(xa, ya, n, xb, yb, true, xMax, false, true);
    n = ClipPass(xb, yb, n, xa, ya, false, yMax, false, false);
    ScanConvert(xa, ya, n, record.colour, record.mode);
}

void FlatRenderer::ScanConvert(const int32_t* xs, const int32_t* ys, int32_t n, uint32_t colour,
                               int32_t mode) {
    if (n < 1 || mode < 0 || mode > 2) return;
    int32_t top = 0, bottom = 0;
    for (int32_t i = 1; i < n; i++) {
        if (ys[i] < ys[top]) top = i;
        if (ys[i] > ys[bottom]) bottom = i;
    }
    // Walker a runs backwards through the list (the right side of a visible
    // face), walker b forwards (the left side).
    EdgeWalker a{xs, ys, n, -1, top, bottom, 0, 0, 0};
    EdgeWalker b{xs, ys, n, +1, top, bottom, 0, 0, 0};
    if (!a.NextEdge() || !b.NextEdge()) return;

    // Spans stay inside the clip rectangle and the frame buffer.
    int64_t clipLeft = std::max<int64_t>(xMin >> 16, 0);
    int64_t clipRight = std::min<int64_t>(xMax >> 16, rowLength);
    int64_t clipTop = std::max<int64_t>(yMin >> 16, 0);
    int64_t clipBottom = std::min<int64_t>(yMax >> 16, height);

    for (int64_t row = CeilFixed(ys[top]);; row++) {
        int64_t left = CeilFixed(b.x), right = CeilFixed(a.x);
        if (right - left > 0 && row >= clipTop && row < clipBottom) {
            if (left < clipLeft) left = clipLeft;
            if (right > clipRight) right = clipRight;
            if (right > left) {
                uint32_t* p = pixels + row * rowLength + left;
                int32_t count = (int32_t)(right - left);
                if (mode == 0) FillSpanCopy(p, count, colour);
                else if (mode == 1) FillSpanAdd(p, count, colour);
                else FillSpanSubtract(p, count, colour);
            }
        }
        if (!a.Advance() || !b.Advance()) return;
    }
}

void FlatRenderer::Reserved(int32_t, int32_t, int32_t) {}

FlatTexture* FlatRenderer::CreateTexture(int32_t width, int32_t height, int32_t, int32_t kind) {
    return new FlatTexture(width, height, kind);
}
