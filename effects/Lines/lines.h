// "Lines": a twisting tube of twenty wireframe triangles in perspective, drawn
// with anti-aliased orange lines inside a small box at the lower right of the
// screen. The tube turns slowly about two axes; each triangle is also turned
// about the view axis by an amount that travels along the tube. "blend" 1
// slides the box off to the right within two seconds (the tube stays put, so
// the box's left edge sweeps over it).
#pragma once

#include <cstdint>

#include "Base/System/effect.h"
#include "Base/System/spline.h"

class Animation;

// Where a line lands: the frame buffer, its row stride in pixels, the clip
// rectangle (right and bottom exclusive, inside the screen) and the 32-entry
// colour ramp (ramp[0] black, ramp[31] the full colour).
struct LineCanvas {
    uint32_t* pixels;
    int32_t rowLength;
    int32_t left, top, right, bottom;
    const uint32_t* ramp;
};

// Draws a line from (x0, y0) to (x1, y1) (pixel coordinates), clipped to the
// canvas rectangle: both ends and every pixel of a horizontal, vertical or
// diagonal line get ramp[31]; any other line is drawn as pairs of neighbouring
// pixels that share the ramp between them. Pixels are replaced, not blended.
void DrawRampLine(const LineCanvas& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

class Lines : public Effect {
public:
    Lines(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~Lines() override;

    // Copies the box into the effect's rectangle (the clip rectangle) and
    // draws the twenty triangles, stepping each one's path parameter. A
    // triangle with a corner nearer than depth 1 (at or behind the viewer) is
    // left out. Nothing at all once the box's left edge is off the screen.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // The rectangle and the path parameters move on as in Draw, unpainted.
    void DrawUnseen(uint32_t*, int32_t) override { StepFrame(); }
    // One turning step per call (the time is not used); while the box slides,
    // reads its corners from the two animations.
    void Advance(double time) override;
    // "blend": 1 starts the slide-out (again from the rest position if it
    // had already started); other values do nothing by themselves (-1 before
    // any slide-out is ignored).
    void SetParameters(const char* text) override;
    // "OffsetX", "OffsetY" (integers, live, 0 by default): the box and its
    // tube drawn that many pixels right and down of where they stand, clipped
    // to the screen.
    void SetLive(int32_t index, LiveValue value) override { (index == 0 ? offsetX : offsetY) = value.integer; }
    static constexpr const char* kParameterNames[] = {"blend", "OffsetX", "OffsetY"};
    static constexpr LiveParameter kLive[] = {{"OffsetX", LiveKind::Integer, -320, 320, "pixels"},
                                              {"OffsetY", LiveKind::Integer, -240, 240, "pixels"}};
    static constexpr EffectFacts kFacts{
        .name = "Lines", .layerType = 2, .parameterNames = kParameterNames, .live = kLive};

    static constexpr int32_t kTriangles = 20;
    static constexpr int32_t kRampSize = 32;

    // The box: right and bottom exclusive.
    int32_t BoxLeft() const { return boxLeft; }
    int32_t BoxTop() const { return boxTop; }
    int32_t BoxRight() const { return boxRight; }
    int32_t BoxBottom() const { return boxBottom; }
    // ramp[0] is black, ramp[31] the full line colour (0x00RRGGBB).
    const uint32_t* Ramp() const { return ramp; }

private:
    // Copies the box into the rectangle; while the box is on the screen,
    // steps every triangle's path parameter and returns true.
    bool StepFrame();

    struct Vertex {
        float x, y, z, w;
        float screenX, screenY;  // whole numbers
    };

    Vertex triangle[3];
    float centreX, centreY;  // projection centre, pixels
    float scale;             // projection scale, pixels per unit of x / z
    float angleA, angleB;    // the tube's turn about x and y, radians
    Spline2D path;           // first component: the turn about the view axis
    float pathParameter[kTriangles];
    uint32_t ramp[kRampSize];
    // 0 at rest; 1 asks for the slide-out; -1 while the animations move the box.
    int32_t state = 0;
    Animation* topLeft = nullptr;
    Animation* bottomRight = nullptr;
    int32_t boxLeft = 200, boxTop = 168, boxRight = 300, boxBottom = 230;
    int32_t offsetX = 0, offsetY = 0;
};
