#include "effects/ParticleStorm/particle-storm.h"

#include <cmath>
#include <cstring>

#include "Base/System/File.h"
#include "Base/System/Sprite.h"
#include "Base/System/font.h"
#include "Base/System/memory.h"
#include "Base/System/random.h"
#include "Base/System/rounding.h"
#include "effects/common/storm-colours.h"

namespace {

const char kFontName[] = "bankfont14.dat";
const char kTextName[] = "musikerliste.txt";

constexpr double kCycleSeconds = 1.3;
constexpr int32_t kBurstMissLimit = 40;  // slots without a lit sample before a burst gives up
constexpr int32_t kExtraSamples = 10;    // further tries after a first unlit sample
constexpr float kFlowFactor = 0.00625f;  // field sample -> velocity change per frame
constexpr float kSpeedLimitSquared = 0.75f;
constexpr float kSlowDown = 0.2f;
constexpr float kStirLimit = 20.0f;

}  // namespace

ParticleStorm::ParticleStorm(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom) {
    // The flow field, the same on every run.
    flowColumns = (right - left) / kCellSize + 1;
    flowRows = (bottom - top) / kCellSize + 1;
    flow = new FlowVector[flowColumns * flowRows];
    SeedRand(42);
    for (int32_t k = 0; k < flowColumns * flowRows; k++) {
        flow[k].vy = (float)(Rand() * 10) / 32768.0f - 5.0f;
        flow[k].vx = (float)(Rand() * 10) / 32768.0f - 5.0f;
    }

    // At most kFontReadLimit bytes of the font are read; a longer font file is
    // cut there, which the font reports as a fault naming the file.
    File fontFile;
    fontFile.Open(kFontName);
    int32_t fontSize = fontFile.Size();
    int32_t fontBytes = fontSize < 0 ? 0 : (fontSize < kFontReadLimit ? fontSize : kFontReadLimit);
    unsigned char* fontData = static_cast<unsigned char*>(MEM_ALLOC(kFontReadLimit));
    if (fontBytes > 0) fontFile.Read(fontData, 1, kFontReadLimit);
    fontFile.Close();
    font = new BitmapFont(fontData, fontBytes, kFontName, 1.0f, 1.0f, 1.0f);
    MEM_FREE(fontData);

    // font height * 1280 + 112800 bytes: the sampled rows, 88 spare rows and
    // a few spare pixels.
    lineImageRows = font->FontHeight() + kLineImageSpareRows;
    lineImage = static_cast<uint32_t*>(MEM_ALLOC((int64_t)font->FontHeight() * 1280 + 112800));
    memset(lineImage, 0, (size_t)font->FontHeight() * 1280 + 112800);

    // Two zero bytes in front: the cursor starts on an empty line before the
    // file's first one. Each LF among the buffer's first L bytes (so not the
    // file's last two) counts one more line.
    int32_t length = 0;
    text = reinterpret_cast<char*>(ReadWholeFile(kTextName, &length, 2, kSpareTextBytes));
    textEnd = text + 2 + length;
    linesLeft = 1;
    for (int32_t k = 0; k < length; k++)
        if (text[k] == '\n') linesLeft++;
    cursor = text;

    colours = MakeStormColourTable(kLife);
}

ParticleStorm::~ParticleStorm() {
    delete[] flow;
    MEM_FREE(text);
    MEM_FREE(lineImage);
    delete font;
    MEM_FREE(colours);
}

// ---------------------------------------------------------------------------
// Advance

void ParticleStorm::Advance(double time) {
    // The first call runs a cycle at once.
    if (!hasRun) {
        lastCycleTime = (float)(time - 3.0);
        hasRun = true;
    }
    if (time > (double)lastCycleTime + kCycleSeconds) RunCycle(time);
    MoveParticles();
    StirField();
}

void ParticleStorm::RunCycle(double time) {
    lastCycleTime = (float)time;
    if (cursor[0] != 0 && linesLeft > 0) Burst();

    // A new place for the next line: y first, then x.
    int32_t height = font->FontHeight();
    textOffsetY = (float)(Rand() * (bottom - height - 100)) / 32768.0f;
    textOffsetX = (float)(Rand() * 220) / 32768.0f;

    // Step past the line and its two-byte break. A lone LF break thus also
    // swallows the next line's first character. Past the end of the file
    // there are no lines left.
    if (linesLeft > 0) {
        char* next = cursor + strlen(cursor) + 2;
        if (next > textEnd) {
            cursor = textEnd;
            linesLeft = 0;
        } else {
            char* end = next;
            while (*end != 0 && *end != '\r' && *end != '\n') end++;
            end[0] = 0;
            end[1] = 0;
            cursor = next;
            linesLeft--;
        }
    }

    // A line that would pass the right edge ends 15 pixels before it.
    int32_t width = font->TextWidth(cursor);
    if ((float)right < (float)width + textOffsetX) textOffsetX = (float)(right - width - 15);
}

// Draws the current line at (0, 0) into the line image as DrawText would into
// the frame, but keeps every glyph row inside the image: rows below its last
// row are cut off.
void ParticleStorm::DrawLineImage() {
    memset(lineImage, 0, (size_t)font->FontHeight() * kLineImageWidth * sizeof(uint32_t));
    int32_t x = 0;
    for (const unsigned char* c = (const unsigned char*)cursor; *c; c++) {
        const FontGlyph* glyph = font->Glyph(*c);
        if (glyph && glyph->pixels && glyph->height > 0 && glyph->yOffset >= 0 &&
            x + glyph->width <= kScreenWidth && (int64_t)glyph->yOffset + glyph->height <= kScreenHeight) {
            const uint32_t* source = glyph->pixels;
            for (int32_t r = 0; r < glyph->height && glyph->yOffset + r < lineImageRows; r++) {
                uint32_t* row = lineImage + (glyph->yOffset + r) * kLineImageWidth + x;
                for (int32_t i = 0; i < glyph->width; i++, source++)
                    if (*source) row[i] = *source;
            }
        }
        x += font->CharAdvance(*c);
    }
}

// One particle per lit pixel of the line, sampled at random positions.
void ParticleStorm::Burst() {
    int32_t height = font->FontHeight();
    if (height < 2) return;  // no row to sample: y = rand() mod (h - 1)
    DrawLineImage();
    int32_t width = font->TextWidth(cursor);
    if (width < 2) return;   // cannot happen: every character advances by 2 or more

    int32_t misses = 0;
    for (int32_t k = 0; k < kParticleCount && misses < kBurstMissLimit; k++) {
        Particle& p = particles[k];
        if (p.active) continue;

        // Samples past the image's row width count as unlit.
        int32_t x = Rand() % (width - 1);
        int32_t y = Rand() % (height - 1);
        uint32_t* pixel = x < kLineImageWidth ? &lineImage[y * kLineImageWidth + x] : nullptr;
        for (int32_t tries = 0; (!pixel || *pixel == 0) && tries < kExtraSamples; tries++) {
            x = Rand() % (width - 1);
            y = Rand() % (height - 1);
            pixel = x < kLineImageWidth ? &lineImage[y * kLineImageWidth + x] : nullptr;
        }
        if (!pixel || *pixel == 0) {
            misses++;
            continue;
        }

        *pixel = 0;  // each pixel gives one particle at most
        p.x = (float)lrintf((float)x + textOffsetX);
        p.y = (float)lrintf((float)y + textOffsetY);
        p.vx = 0;
        p.vy = 0;
        p.life = kLife;
        p.active = 1;
    }
}

void ParticleStorm::MoveParticles() {
    const int32_t stride = flowRows;
    const int32_t count = flowColumns * flowRows;
    for (Particle* p = particles.begin(); p < particles.end(); p++) {
        if (!p->active) continue;
        p->life--;
        if (p->life < 0) {
            p->active = 0;
            continue;
        }

        // The cell under the rounded position; the fraction from the exact one.
        // A live particle lies on the flow grid (it is dropped as it leaves),
        // so its position is a small number.
        int32_t cx = RoundSmallToInt32(p->x) / kCellSize;
        int32_t cy = RoundSmallToInt32(p->y) / kCellSize;
        if (cx < 0 || cy < 0 || cx >= flowColumns || cy >= flowRows || (cx + 1) + stride * (cy + 1) >= count) {
            p->active = 0;  // no cell there
            continue;
        }
        float fx = (p->x - (float)(kCellSize * cx)) / (float)kCellSize;
        float fy = (p->y - (float)(kCellSize * cy)) / (float)kCellSize;
        const FlowVector& v00 = flow[cx + stride * cy];
        const FlowVector& v10 = flow[cx + 1 + stride * cy];
        const FlowVector& v01 = flow[cx + stride * (cy + 1)];
        const FlowVector& v11 = flow[cx + 1 + stride * (cy + 1)];

        float topX = v00.vx + fx * (v10.vx - v00.vx);
        float bottomX = v01.vx + fx * (v11.vx - v01.vx);
        float sampleX = topX + fy * (bottomX - topX);
        float topY = v00.vy + fx * (v10.vy - v00.vy);
        float bottomY = v01.vy + fx * (v11.vy - v01.vy);
        float sampleY = topY + fy * (bottomY - topY);

        p->vx += sampleX * kFlowFactor;
        p->vy += sampleY * kFlowFactor;
        if (p->vx * p->vx + p->vy * p->vy > kSpeedLimitSquared) {
            p->vx *= kSlowDown;
            p->vy *= kSlowDown;
        }
        p->x += p->vx;
        p->y += p->vy;
        // Off the rectangle now: dropped, as the frame's Draw (or unseen
        // frame) would drop it next, before anything else looks at it.
        int32_t x = RoundSmallToInt32(p->x);
        int32_t y = RoundSmallToInt32(p->y);
        if (x < left || x >= right || y < top || y >= bottom) p->active = 0;
    }
}

// One random entry of the field gets a random nudge, kept within +-20.
void ParticleStorm::StirField() {
    int32_t cells = ((right - left) / kCellSize) * ((bottom - top) / kCellSize);
    if (cells <= 0) return;  // a rectangle smaller than one cell
    FlowVector& v = flow[Rand() % cells];
    v.vx += (float)(Rand() * 5) / 32768.0f - 2.5f;
    if (v.vx < -kStirLimit) v.vx = -kStirLimit;
    if (v.vx > kStirLimit) v.vx = kStirLimit;
    v.vy += (float)(Rand() * 5) / 32768.0f - 2.5f;
    if (v.vy < -kStirLimit) v.vy = -kStirLimit;
    if (v.vy > kStirLimit) v.vy = kStirLimit;
}

// ---------------------------------------------------------------------------
// Draw

// Every live particle lies on the rectangle: a burst makes particles only in
// Advance, whose MoveParticles then drops those off it.
void ParticleStorm::Draw(uint32_t* pixels, int32_t rowLength) {
    // The pool's ends and the colour table in locals: a store to the frame
    // could, as far as the compiler knows, change the members.
    const Particle* const end = particles.end();
    const uint32_t* const colourOf = colours;
    for (const Particle* p = particles.begin(); p < end; p++) {
        if (!p->active) continue;
        // On the rectangle: the positions and the weight are small numbers.
        int32_t x = RoundSmallToInt32(p->x);
        int32_t y = RoundSmallToInt32(p->y);
        // Weight round(life * 0.72857 + 1): 255 in a particle's first frame, 1 in its last.
        uint32_t weight = (uint32_t)RoundSmallToInt32(p->life * 0.72857 + 1.0);
        uint32_t* d = &pixels[y * rowLength + x];
        *d = BlendPixel(colourOf[p->life], *d, weight);
    }

    if (linesLeft > 0)
        font->DrawText(pixels, (int32_t)lrintf(textOffsetX), (int32_t)lrintf(textOffsetY), cursor, rowLength);
}
