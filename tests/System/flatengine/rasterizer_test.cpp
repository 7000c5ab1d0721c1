// The polygon rasterizer: fill modes, which pixels a triangle covers (also
// when clipped), the painter's order and what AddTriangle refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Base/System/FlatEngine/Object.h"
#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/FlatEngine/mempool.h"
#include "Base/System/FlatEngine/spanfill.h"

namespace {

// A renderer bound to a frame of its own, clipped to a viewport.
struct Canvas {
    FlatRenderer renderer;
    std::vector<uint32_t> frame;
    int32_t width, height;

    Canvas(int32_t w, int32_t h, uint32_t fill = 0) : width(w), height(h) {
        renderer.Init();
        frame.assign((size_t)w * h, fill);
        renderer.pixels = frame.data();
        renderer.rowLength = w;
        renderer.height = h;
        SetViewport(0, 0, w, h);
    }
    void SetViewport(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        Camera camera(x0, y0, x1, y1, 1.0f);
        renderer.SetCamera(&camera);
    }
    uint32_t At(int32_t x, int32_t y) const { return frame[(size_t)y * width + x]; }
};

int32_t Fixed(double pixels) { return (int32_t)std::lrint(pixels * 65536.0); }

PolygonRecord Triangle(double x0, double y0, double x1, double y1, double x2, double y2,
                       uint32_t colour = 0x00FFFFFF, int32_t mode = 0) {
    PolygonRecord r{};
    r.x0 = Fixed(x0), r.y0 = Fixed(y0);
    r.x1 = Fixed(x1), r.y1 = Fixed(y1);
    r.x2 = Fixed(x2), r.y2 = Fixed(y2);
    r.colour = colour;
    r.mode = mode;
    r.vertexCount = 3;
    return r;
}

TEST(Rasterizer, FillModesPerPixelWithTheTopByte) {
    struct Case {
        int32_t mode;
        uint32_t colour, before, after;
    } cases[] = {
        {0, 0x00123456, 0xAB000000, 0x00123456},  // copy clears the top byte
        {1, 0x00808080, 0x00A0A0A0, 0x00FFFFFF},  // saturates at 255
        {1, 0x00808080, 0xAB101010, 0xAB909090},  // keeps the top byte
        {1, 0x00010203, 0x00FE0000, 0x00FF0203},
        {2, 0x00808080, 0x00404040, 0x00000000},  // saturates at 0
        {2, 0x00102030, 0xCD302010, 0xCD200000},
        {3, 0x00FFFFFF, 0x00445566, 0x00445566},  // an unknown mode draws nothing
        {-1, 0x00FFFFFF, 0x00445566, 0x00445566},
    };
    for (const Case& c : cases) {
        // Spans of 1, 2 and 3 pixels (odd widths end in a single pixel).
        for (int32_t width = 1; width <= 3; width++) {
            Canvas canvas(4, 4, c.before);
            // A right triangle far larger than the viewport, clipped to width x 4.
            canvas.SetViewport(0, 0, width, 4);
            canvas.renderer.FillPolygon(Triangle(0, 0, 0, 16, 16, 0, c.colour, c.mode));
            for (int32_t y = 0; y < 4; y++)
                for (int32_t x = 0; x < 4; x++)
                    ASSERT_EQ(canvas.At(x, y), x < width ? c.after : c.before)
                        << "mode " << c.mode << " colour " << std::hex << c.colour << " before "
                        << c.before << std::dec << " width " << width << " at " << x << "," << y;
        }
    }
}

// The four-pixel loops against the one-pixel rule, worked out here byte by
// byte, for every start alignment and the widths around the loop sizes.
TEST(Rasterizer, SpanLoopsMatchThePixelRule) {
    std::vector<uint32_t> pixels(80);
    uint32_t seed = 12345;
    for (uint32_t& p : pixels) p = seed = seed * 1664525u + 1013904223u;
    const uint32_t colours[] = {0x00000000, 0x00FF00FF, 0x007F8081, 0x00FFFFFF};
    for (uint32_t c : colours)
        for (int32_t start = 0; start < 4; start++)
            for (int32_t count : {0, 1, 2, 3, 4, 5, 7, 15, 16, 17, 31, 33, 64, 75}) {
                std::vector<uint32_t> copied = pixels, added = pixels, subtracted = pixels;
                FillSpanCopy(copied.data() + start, count, c);
                FillSpanAdd(added.data() + start, count, c);
                FillSpanSubtract(subtracted.data() + start, count, c);
                for (int32_t i = 0; i < 80; i++) {
                    uint32_t p = pixels[i];
                    uint32_t add = 0, sub = 0;
                    for (int s = 0; s < 32; s += 8) {
                        int32_t a = (p >> s) & 0xFF, b = (c >> s) & 0xFF;
                        add |= (uint32_t)std::min(a + b, 255) << s;
                        sub |= (uint32_t)std::max(a - b, 0) << s;
                    }
                    bool inside = i >= start && i < start + count;
                    ASSERT_EQ(copied[i], inside ? c : p) << i;
                    ASSERT_EQ(added[i], inside ? add : p) << i;
                    ASSERT_EQ(subtracted[i], inside ? sub : p) << i;
                }
            }
}

// Pixel (x, y) is covered when top <= y < bottom and left(y) <= x < right(y),
// computed here in double from the triangle itself and the viewport. Pixels
// within 0.01 of an edge are left out of the comparison.
enum Coverage { Out, In, Unsure };

Coverage Reference(const double v[3][2], int32_t x, int32_t y, const int32_t view[4]) {
    if (x < view[0] || x >= view[2] || y < view[1] || y >= view[3]) return Out;
    double lo = 1e9, hi = -1e9;
    bool any = false;
    for (int i = 0; i < 3; i++) {
        const double* p = v[i];
        const double* q = v[(i + 1) % 3];
        double y0 = std::min(p[1], q[1]), y1 = std::max(p[1], q[1]);
        if (y < y0 || y > y1 || y0 == y1) continue;
        double xs = p[0] + (q[0] - p[0]) * (y - p[1]) / (q[1] - p[1]);
        lo = std::min(lo, xs);
        hi = std::max(hi, xs);
        any = true;
    }
    double top = std::min({v[0][1], v[1][1], v[2][1]}), bottom = std::max({v[0][1], v[1][1], v[2][1]});
    if (std::fabs(y - top) < 0.01 || std::fabs(y - bottom) < 0.01) return Unsure;
    if (!any || y < top || y >= bottom) return Out;
    if (std::fabs(x - lo) < 0.01 || std::fabs(x - hi) < 0.01) return Unsure;
    return (x >= lo && x < hi) ? In : Out;
}

TEST(Rasterizer, CoversExactlyThePixelsOfTheSpanRuleAlsoWhenClipped) {
    const int32_t view[4] = {20, 10, 100, 90};
    // All counter-clockwise on the screen (visible faces).
    const double triangles[][3][2] = {
        {{30.3, 20.7}, {40.9, 70.2}, {90.1, 30.4}},    // inside
        {{5.25, 30.5}, {50.75, 80.1}, {60.3, 20.2}},   // across the left side
        {{30.6, 2.2}, {40.1, 50.3}, {80.7, 4.9}},      // across the top
        {{50.4, 30.1}, {60.2, 70.8}, {130.9, 50.3}},   // across the right
        {{30.2, 60.6}, {50.5, 120.3}, {70.8, 65.4}},   // across the bottom
        {{-40.3, -30.1}, {60.7, 200.2}, {170.2, -20.6}},  // across all four
        {{-10.5, 40.2}, {-5.1, 80.3}, {15.2, 50.6}},   // wholly to the left
        {{20.0, 10.0}, {20.0, 50.0}, {100.0, 10.0}},   // edges on the viewport's sides
    };
    for (const auto& t : triangles) {
        Canvas canvas(120, 100, 0x00000000);
        canvas.SetViewport(view[0], view[1], view[2], view[3]);
        canvas.renderer.FillPolygon(Triangle(t[0][0], t[0][1], t[1][0], t[1][1], t[2][0], t[2][1]));
        int32_t covered = 0;
        for (int32_t y = 0; y < 100; y++)
            for (int32_t x = 0; x < 120; x++) {
                Coverage expected = Reference(t, x, y, view);
                bool drawn = canvas.At(x, y) != 0;
                covered += drawn;
                if (expected == Unsure) continue;
                ASSERT_EQ(drawn, expected == In) << "triangle (" << t[0][0] << "," << t[0][1]
                                                  << ") pixel " << x << "," << y;
            }
        if (t[0][0] == -10.5) EXPECT_EQ(covered, 0);
        else EXPECT_GT(covered, 0);
    }
}

TEST(Rasterizer, EdgeCasesOfTheViewport) {
    {  // a vertex at x = 320.0 exactly: not clipped, filled up to pixel 319
        Canvas canvas(320, 240);
        canvas.renderer.FillPolygon(Triangle(300, 100, 300, 140, 320, 100));
        EXPECT_EQ(canvas.At(319, 100), 0x00FFFFFFu);
        EXPECT_EQ(canvas.At(300, 100), 0x00FFFFFFu);
        EXPECT_EQ(canvas.At(299, 100), 0u);
    }
    {  // a vertex at x = -50: clipped at 0, filled from pixel 0
        Canvas canvas(320, 240);
        canvas.renderer.FillPolygon(Triangle(-50, 100, -50, 140, 50, 100));
        EXPECT_EQ(canvas.At(0, 100), 0x00FFFFFFu);
        EXPECT_EQ(canvas.At(49, 100), 0x00FFFFFFu);
        EXPECT_EQ(canvas.At(50, 100), 0u);
    }
    {  // three vertices within one row interval: nothing
        Canvas canvas(32, 32);
        canvas.renderer.FillPolygon(Triangle(2, 10.2, 3, 10.9, 20, 10.5));
        for (uint32_t p : canvas.frame) ASSERT_EQ(p, 0u);
    }
    {  // the other winding: every span is empty
        Canvas canvas(32, 32);
        canvas.renderer.FillPolygon(Triangle(0, 0, 16, 0, 0, 16));
        for (uint32_t p : canvas.frame) ASSERT_EQ(p, 0u);
    }
}

// A record whose one-row edge has a step far beyond 16.16 (the coordinates
// are legal 16.16 values): the spans stay inside the viewport and the frame.
TEST(Rasterizer, WildOneRowEdgesStayInsideTheViewport) {
    Canvas canvas(64, 48, 0);
    canvas.SetViewport(8, 8, 56, 40);
    PolygonRecord r{};
    const int32_t big = 32000 * 65536;
    const PolygonRecord wild[] = {
        {-big, Fixed(20.1), -big, Fixed(20.9), big, Fixed(20.5), 0x00FFFFFF, 0, 3, 0, nullptr},
        {Fixed(10), Fixed(20.99), big, Fixed(21.01), Fixed(30), Fixed(21.0), 0x00FFFFFF, 0, 3, 0, nullptr},
        {-big, -big, -big, big, big, -big, 0x00FFFFFF, 0, 3, 0, nullptr},
    };
    for (const PolygonRecord& w : wild) {
        r = w;
        canvas.renderer.FillPolygon(r);
    }
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 64; x++)
            if (x < 8 || x >= 56 || y < 8 || y >= 40) {
                ASSERT_EQ(canvas.At(x, y), 0u) << x << "," << y;
            }
}

// Faces through AddTriangle: screen positions and depths are taken from the
// vertices as given.
struct Scene {
    Vertex vertices[3];
    int32_t indices[3] = {0, 1, 2};
    Face face{};

    Scene(int32_t depthSum, float r = 1, float g = 1, float b = 1) {
        const float xy[3][2] = {{0, 0}, {0, 16}, {16, 0}};
        for (int i = 0; i < 3; i++) vertices[i] = {{0, 0, 0, 1}, xy[i][0], xy[i][1], 0};
        vertices[0].depth = depthSum;
        face.r = r, face.g = g, face.b = b;
    }
    void Add(FlatRenderer& renderer) {
        face.indices = indices;  // here, wherever a vector has moved the scene
        renderer.AddTriangle(&face, vertices);
    }
};

uint32_t DrawnColour(std::initializer_list<std::pair<int32_t, uint32_t>> submitted) {
    Canvas canvas(8, 8);
    std::vector<Scene> scenes;
    for (auto [depthSum, colour] : submitted) {
        scenes.emplace_back(depthSum, ((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                            (colour & 0xFF) / 255.0f);
    }
    for (Scene& s : scenes) s.Add(canvas.renderer);
    canvas.SetViewport(0, 0, 8, 8);  // rasterises the pending list
    return canvas.At(1, 1);
}

TEST(Rasterizer, PaintersOrderByTheLow16BitsOfTheKey) {
    // Farther (larger depth sum) first: the nearer one stays on top.
    EXPECT_EQ(DrawnColour({{10, 0x0000FF}, {20, 0x00FF00}}), 0x0000FFu);
    EXPECT_EQ(DrawnColour({{20, 0x00FF00}, {10, 0x0000FF}}), 0x0000FFu);
    // Equal sums: submission order.
    EXPECT_EQ(DrawnColour({{10, 0x0000FF}, {10, 0x00FF00}}), 0x00FF00u);
    EXPECT_EQ(DrawnColour({{10, 0x00FF00}, {10, 0x0000FF}}), 0x0000FFu);
    // Depth sum 16384: key -1638400, low 16 bits 0, drawn among the sum-0
    // polygons in submission order, before all others.
    EXPECT_EQ(DrawnColour({{0, 0x0000FF}, {16384, 0xFF0000}}), 0xFF0000u);
    EXPECT_EQ(DrawnColour({{16384, 0xFF0000}, {0, 0x0000FF}}), 0x0000FFu);
    EXPECT_EQ(DrawnColour({{16384, 0xFF0000}, {100, 0x00FF00}}), 0x00FF00u);
    EXPECT_EQ(DrawnColour({{100, 0x00FF00}, {16384, 0xFF0000}}), 0x00FF00u);
}

TEST(Rasterizer, AddTriangleColoursAndRefusals) {
    {  // channels rounded to nearest (ties to even), clamped, NaN as 0
        Canvas canvas(8, 8);
        Scene s(0, 0.5f, 1.7f, -0.3f);
        s.Add(canvas.renderer);
        ASSERT_NE(canvas.renderer.pendingHead, nullptr);
        EXPECT_EQ(canvas.renderer.pendingHead->colour, 0x0080FF00u);  // 127.5 -> 128
        Scene n(0, std::numeric_limits<float>::quiet_NaN(), 1.0f / 255.0f, 1.0f);
        n.Add(canvas.renderer);
        EXPECT_EQ(canvas.renderer.pendingTail->colour, 0x000001FFu);
        EXPECT_EQ(canvas.renderer.pendingTail->x2, 16 * 65536);
        EXPECT_EQ(canvas.renderer.pendingTail->sortKey, 0);
    }
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Bad {
        int32_t vertex;
        float x, y;
        int32_t depth;
    } refused[] = {
        {0, 0, 0, -1},       // behind the camera
        {2, 16, 0, -5},
        {1, 32767, 16, 0},   // beyond 16.16
        {1, 0, -40000, 0},
        {2, inf, 0, 0},
        {0, nan, 0, 0},
    };
    for (const Bad& bad : refused) {
        Canvas canvas(8, 8);
        Scene s(0);
        s.vertices[bad.vertex].screenX = bad.x;
        s.vertices[bad.vertex].screenY = bad.y;
        s.vertices[bad.vertex].depth = bad.depth;
        s.Add(canvas.renderer);
        EXPECT_EQ(canvas.renderer.pendingHead, nullptr) << bad.vertex << " " << bad.x << " " << bad.y;
    }
}

TEST(Rasterizer, APassEmptiesTheBucketsAndShrinksThePool) {
    Canvas canvas(16, 16);
    std::vector<Scene> scenes;
    for (int i = 0; i < 1500; i++) scenes.emplace_back(i * 37);
    for (Scene& s : scenes) s.Add(canvas.renderer);
    EXPECT_EQ(canvas.renderer.pool->BlockCount(), 4);  // 1000 + 200 + 200 + 200
    canvas.renderer.Flush();
    EXPECT_EQ(canvas.renderer.pool->BlockCount(), 1);
    EXPECT_EQ(canvas.renderer.pendingHead, nullptr);
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ(gSortBuckets.low[i], nullptr);
        ASSERT_EQ(gSortBuckets.high[i], nullptr);
    }
    EXPECT_EQ(canvas.At(1, 1), 0x00FFFFFFu);
}

}  // namespace
