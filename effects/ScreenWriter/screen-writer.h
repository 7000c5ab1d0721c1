// "ScreenWriter": plays back a recording of somebody typing ("credits1.swf",
// see typing-format.h) as lines of text in the font "debugfont.dat", each
// centred on column 90 from row 23 down, followed by a blinking '*' cursor.
// Characters appear one per frame at most, at the times stored with them,
// counted from the effect's start. Once any ScreenWriter has run, the space
// key moves the script on to its next event while a ScreenWriter is running;
// after its end, space leaves the show alone.
#pragma once

#include <cstdint>

#include "Base/System/effect.h"
#include "Base/System/timer.h"
#include "effects/common/space-key.h"

class BitmapFont;

class ScreenWriter : public Effect {
public:
    static constexpr EffectFacts kFacts{"ScreenWriter", 2, {}};  // reads no parameters
    ScreenWriter(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~ScreenWriter() override;  // the key listener stays registered (see input.h)

    // Draws the text and the cursor; glyphs that would cross the screen's
    // right or bottom edge are left out whole. The rectangle is not used.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // The cursor's blink moves on as in Draw, unpainted.
    void DrawUnseen(uint32_t*, int32_t) override { StepFrame(); }
    // Handles the next record if it is due by the effect's own timer (the
    // script time is not used).
    void Advance(double time) override;

    static constexpr int32_t kTextSize = 10000;  // bytes, with the terminating zero
    static constexpr int32_t kLineCentreX = 90;
    static constexpr int32_t kTextTopY = 23;

    // For tests.
    const char* Text() const { return text; }
    static bool WriterActive();
    // Puts the state shared by every instance back to its start (see
    // effects/run-state.h).
    static void ResetRunState();

private:
    void Append(uint8_t code);
    void StepFrame();

    // Space going down, once any writer has run, triggers the script's next
    // event while this writer is running (the sequencer keeps ended effects,
    // and their listeners, to the end of the run).
    SpaceKeyListener listener;
    unsigned char* recording;   // the whole file (memory manager)
    int32_t recordingSize;      // bytes
    int32_t readPosition = 0;   // byte offset of the next record
    char* text;                 // kTextSize bytes, zero-terminated (memory manager)
    int32_t writePosition = 0;  // where the terminating zero is
    float blinkPhase = 0;       // 0..1; the cursor shows above 0.5
    BitmapFont* font;
    Timer timer;
    long double startSeconds;   // the timer's reading at construction
    float dueTime = 0;          // seconds after the start: the next record is due
};
