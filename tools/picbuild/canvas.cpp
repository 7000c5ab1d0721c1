/*
 * Implements the picbuild drawing surface. A frame carries a picture point back into a shape's
 * unrotated box, a paint turns that local point into a colour, and the canvas composites paint
 * through a coverage mask into premultiplied float channels using the "over" rule. Finish turns
 * those channels into packed words once every layer has been laid. The mask helpers build the
 * derived coverage that outlines, shadows, glows and blurs need, and each returns a new mask the
 * size of its input.
 */
#include "tools/picbuild/canvas.h"

#include <algorithm>
#include <cmath>

void Frame::ToLocal(float x, float y, float* localX, float* localY) const {
    if (angle == 0) {
        *localX = x;
        *localY = y;
        return;
    }
    // Undo a rotation by angle about the pivot.
    float c = std::cos(angle), s = std::sin(angle);
    float dx = x - pivotX, dy = y - pivotY;
    *localX = pivotX + dx * c + dy * s;
    *localY = pivotY - dx * s + dy * c;
}

Rgb Paint::At(const Frame& frame, float x, float y) const {
    // A gradient with a single stop is taken as that solid colour, and no frame work is done.
    if (kind == PaintKind::Solid || stops.size() == 1) return stops[0];
    float lx, ly;
    frame.ToLocal(x, y, &lx, &ly);
    // Sides are kept above zero so that a degenerate box does not divide by zero.
    float w = std::max(frame.right - frame.left, 1e-3f);
    float h = std::max(frame.bottom - frame.top, 1e-3f);
    float t = 0;
    if (kind == PaintKind::Vertical) {
        t = (ly - frame.top) / h;
    } else if (kind == PaintKind::Horizontal) {
        t = (lx - frame.left) / w;
    } else {
        // Radial distance is scaled so that the ellipse inscribed in the box is 1; the corners lie
        // beyond it and are clamped to the last stop.
        float dx = (lx - (frame.left + frame.right) * 0.5f) / (w * 0.5f);
        float dy = (ly - (frame.top + frame.bottom) * 0.5f) / (h * 0.5f);
        t = std::sqrt(dx * dx + dy * dy);
    }
    // Example with three stops: t = 0.75 becomes 1.5, so i = 1 and f = 0.5, halfway between stops
    // 1 and 2; t = 1 becomes 2, and the min keeps i = 1 with f = 1, which gives exactly the last
    // stop.
    t = std::clamp(t, 0.0f, 1.0f) * (float)(stops.size() - 1);
    size_t i = std::min((size_t)t, stops.size() - 2);
    float f = t - (float)i;
    const Rgb& a = stops[i];
    const Rgb& b = stops[i + 1];
    return Rgb{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

Canvas::Canvas(int w, int h)
    : width(w), height(h),
      red((size_t)w * h, 0.0f), green((size_t)w * h, 0.0f),
      blue((size_t)w * h, 0.0f), alpha((size_t)w * h, 0.0f) {}

void Canvas::Lay(const Mask& mask, const Paint& paint, const Frame& frame, float opacity) {
    if (paint.kind == PaintKind::None) return;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            // The mask is indexed with the canvas's own width, so it has to be the canvas's size.
            size_t i = (size_t)y * width + x;
            float a = mask.cover[i] * opacity;
            if (a <= 0) continue;
            Rgb c = paint.At(frame, x + 0.5f, y + 0.5f);
            // "Over": the new paint covers a share a of what lies beneath.
            red[i] = c.r * a + red[i] * (1 - a);
            green[i] = c.g * a + green[i] * (1 - a);
            blue[i] = c.b * a + blue[i] * (1 - a);
            // Alpha builds up layer on layer: two layers of 0.5 give 0.75.
            alpha[i] = a + alpha[i] * (1 - a);
        }
    }
}

std::vector<uint32_t> Canvas::Finish() const {
    std::vector<uint32_t> pixels((size_t)width * height, 0);
    for (size_t i = 0; i < pixels.size(); i++) {
        // Pixels less than half covered stay 0.
        if (alpha[i] < 0.5f) continue;
        auto channel = [&](float premultiplied) {
            // Un-premultiplies; alpha is at least 0.5 here, so the division is bounded.
            long v = std::lrint(premultiplied / alpha[i]);
            return (uint32_t)std::clamp(v, 1L, 255L);
        };
        pixels[i] = channel(red[i]) << 16 | channel(green[i]) << 8 | channel(blue[i]);
    }
    return pixels;
}

Mask Dilate(const Mask& mask, float radius) {
    // The disc holds integer offsets within the radius; the 0.01 slack keeps points exactly on the
    // circle. Radius 1 gives 5 offsets and radius 1.5 gives 9.
    int reach = (int)std::ceil(radius);
    std::vector<std::pair<int, int>> disc;
    for (int dy = -reach; dy <= reach; dy++)
        for (int dx = -reach; dx <= reach; dx++)
            if ((float)(dx * dx + dy * dy) <= radius * radius + 0.01f) disc.push_back({dx, dy});
    Mask out(mask.width, mask.height);
    for (int y = 0; y < mask.height; y++) {
        for (int x = 0; x < mask.width; x++) {
            float best = 0;
            // Dilation is the largest cover under the disc; points beyond the mask's edge count as
            // 0.
            for (const auto& [dx, dy] : disc) best = std::max(best, mask.At(x + dx, y + dy));
            out.cover[(size_t)y * mask.width + x] = best;
        }
    }
    return out;
}

Mask Shift(const Mask& mask, int dx, int dy) {
    Mask out(mask.width, mask.height);
    for (int y = 0; y < mask.height; y++)
        for (int x = 0; x < mask.width; x++)
            out.cover[(size_t)y * mask.width + x] = mask.At(x - dx, y - dy);
    return out;
}

namespace {

// One box blur along rows (step 1) or columns (step width), as a running sum;
// outside the picture counts as uncovered.
void BoxPass(const std::vector<float>& in, std::vector<float>& out, int count, int lines,
             int step, int lineStep, int radius) {
    // Edge windows are still divided by the full width, so cover fades towards the border.
    float scale = 1.0f / (float)(2 * radius + 1);
    for (int line = 0; line < lines; line++) {
        const float* source = in.data() + (size_t)line * lineStep;
        float* target = out.data() + (size_t)line * lineStep;
        double sum = 0;  // the window [i - radius, i + radius]
        // Seeds the window for i = 0, which is [0, radius] because its negative half lies outside.
        for (int k = 0; k <= std::min(count - 1, radius); k++) sum += source[(size_t)k * step];
        for (int i = 0; i < count; i++) {
            target[(size_t)i * step] = (float)sum * scale;
            // The window slides by adding the element that enters it and dropping the one that
            // leaves. With radius 1, i = 0 writes (s0 + s1) / 3, and i = 1 then writes (s0 + s1 +
            // s2) / 3.
            if (i + radius + 1 < count) sum += source[(size_t)(i + radius + 1) * step];
            if (i - radius >= 0) sum -= source[(size_t)(i - radius) * step];
        }
    }
}

}  // namespace

Mask Blur(const Mask& mask, int radius) {
    Mask out = mask;
    std::vector<float> scratch(out.cover.size());
    // Each pass blurs the rows into scratch and the columns back into out; three box passes
    // together approach a Gaussian. Radius 0 leaves the mask as it is.
    for (int pass = 0; pass < 3; pass++) {
        BoxPass(out.cover, scratch, mask.width, mask.height, 1, mask.width, radius);
        BoxPass(scratch, out.cover, mask.height, mask.width, mask.width, 1, radius);
    }
    return out;
}

Mask Union(const Mask& a, const Mask& b) {
    Mask out = a;
    // b is indexed over a's size, so both masks must be the same size.
    for (size_t i = 0; i < out.cover.size(); i++) out.cover[i] = std::max(a.cover[i], b.cover[i]);
    return out;
}
