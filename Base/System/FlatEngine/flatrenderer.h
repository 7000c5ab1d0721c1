// The FlatEngine's renderer device: it makes textures (the display's frame
// buffer among them), is bound to the frame buffer once per frame, and queues
// the scene's triangles for the polygon rasterizer.
#pragma once

#include <cstdint>

class Camera;
class FlatTexture;
class MemPool;
struct Face;
struct Vertex;

// One queued polygon, as the rasterizer keeps it in the pool until its pass.
struct PolygonRecord {
    int32_t x0, y0, x1, y1, x2, y2;  // vertices, 16.16 screen coordinates
    uint32_t colour;                 // 0x00RRGGBB
    int32_t mode;                    // 0 solid, 1 saturating add, 2 saturating subtract
    int32_t vertexCount;             // always 3
    int32_t sortKey;                 // only the low 16 bits order the drawing
    PolygonRecord* next;             // pending-list link
};

// The radix sort's two tables of 256 list heads, shared by every renderer
// device (a global service): empty at start and again after every pass.
struct SortBuckets {
    PolygonRecord* low[256];   // first pass: by sort-key bits 0-7
    PolygonRecord* high[256];  // second pass: by sort-key bits 8-15
    SortBuckets();
};

extern SortBuckets gSortBuckets;

class FlatRenderer {
public:
    FlatRenderer();  // registers the device with the display (gDisplay)
    virtual ~FlatRenderer();
    FlatRenderer(const FlatRenderer&) = delete;
    FlatRenderer& operator=(const FlatRenderer&) = delete;

    virtual void Init();             // creates the record pool; by the display's Init
    virtual void BindFrameBuffer();  // reads the frame buffer back from the display
    // Unlocks the frame buffer, then rasterises what is pending.
    virtual void Flush();
    // Queues a face of an object whose vertices were projected. A face with a
    // vertex at or behind the camera (depth < 0) or off any sane screen
    // position (|x| or |y| >= 32767 pixels, or not finite) is dropped.
    virtual void AddTriangle(Face* face, Vertex* vertices);
    // Rasterises what is pending under the clip rectangle still in force,
    // then takes the camera's viewport as the new clip rectangle.
    virtual void SetCamera(Camera* camera);
    virtual void Reserved(int32_t a, int32_t b, int32_t c);
    // A new texture of width x height 32-bit pixels; bits is ignored, kind is
    // stored. The caller owns it.
    virtual FlatTexture* CreateTexture(int32_t width, int32_t height, int32_t bits, int32_t kind);

    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // clip rectangle, 16.16
    int32_t rowLength = 0;                           // pixels per frame-buffer row
    int32_t height = 0;                              // frame-buffer rows
    uint32_t* pixels = nullptr;                      // the frame buffer while bound
    MemPool* pool = nullptr;                         // owned; exists from Init on
    PolygonRecord* pendingHead = nullptr;            // queued polygons, submission order
    PolygonRecord* pendingTail = nullptr;

    // Frames nobody sees (the --start run-up, the preview's replay). The
    // sequencer sets both for the DrawUnseen calls of a frame whose painting
    // a later frame covers before anyone sees or reads it.
    // - unseenFrame: SetCamera drops what is pending instead of filling it.
    // - nextFrameDrops: the next frame is such a frame as well and runs the
    //   same effects, so a scene queued now would be dropped unfilled there:
    //   FlatWorld leaves the queueing out and steps only its state.
    bool unseenFrame = false;
    bool nextFrameDrops = false;

    // Sorts the pending polygons back to front by the low 16 bits of their
    // keys (equal keys in submission order), fills them, empties the list and
    // resets the pool. Without a bound frame buffer nothing is filled.
    void Rasterise();
    // Empties the pending list and the pool as Rasterise does, filling nothing.
    void DropPending();
    // Back to where a new process starts: nothing pending, no clip rectangle
    // (the device outlives a fresh start of the show in the preview).
    void ResetRun();
    // Clips one polygon to the clip rectangle and fills it by its mode. Spans
    // never leave the clip rectangle or the frame buffer.
    void FillPolygon(const PolygonRecord& record);

private:
    void ScanConvert(const int32_t* xs, const int32_t* ys, int32_t n, uint32_t colour, int32_t mode);
};
