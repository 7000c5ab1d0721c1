#include "effects/ScreenWriter/screen-writer.h"

#include <cstring>

#include "Base/System/File.h"
#include "Base/System/font.h"
#include "Base/System/fx-processor.h"
#include "Base/System/memory.h"
#include "effects/ScreenWriter/typing-format.h"

namespace {

const char kRecordingName[] = "credits1.swf";
const char kFontName[] = "debugfont.dat";

// Shared by every writer for the whole run; the values at the start of a run
// (ResetEffectRunState puts them back).
struct ScreenWriterRunState {
    // Set by every writer's Advance: from then on space moves the script on.
    bool writerActive = false;
};
ScreenWriterRunState shared;

}  // namespace

ScreenWriter::ScreenWriter(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom), listener([this] {
          if (shared.writerActive && gFxProcessor.IsRunning(this)) gFxProcessor.TriggerNextEvent();
      }) {
    recording = ReadWholeFile(kRecordingName, &recordingSize);

    font = LoadBitmapFont(kFontName, 1.0f, 1.0f, 1.0f);

    text = static_cast<char*>(MEM_ALLOC(kTextSize));
    memset(text, 0, kTextSize);

    startSeconds = timer.ReadSeconds();
    gKeyboard.AddListener(&listener);
}

ScreenWriter::~ScreenWriter() {
    MEM_FREE(recording);
    MEM_FREE(text);
    delete font;
}

bool ScreenWriter::WriterActive() { return shared.writerActive; }

void ScreenWriter::ResetRunState() { shared = ScreenWriterRunState{}; }

void ScreenWriter::Append(uint8_t code) {
    if (writePosition >= kTextSize - 1) return;  // full: 9,999 characters
    text[writePosition++] = (char)code;
    text[writePosition] = 0;
}

void ScreenWriter::Advance(double) {
    shared.writerActive = true;
    if (timer.ReadSeconds() < startSeconds + dueTime) return;

    // A cut last record (fewer than five bytes) counts as the end.
    TypingRecord record;
    if (!ReadTypingRecord(recording, recordingSize, readPosition, &record)) return;
    dueTime = record.time;
    if (record.code == kTypingEnd) return;  // the end: read again every time
    readPosition += kTypingRecordSize;

    switch (record.code) {
    case kTypingBackspace:
        if (writePosition > 0) text[--writePosition] = 0;
        break;
    case kTypingReturn: {
        // The LF of a CR LF pair goes with the CR.
        TypingRecord next;
        if (ReadTypingRecord(recording, recordingSize, readPosition, &next) && next.code == kTypingLineFeed)
            readPosition += kTypingRecordSize;
        Append(kTypingReturn);
        break;
    }
    default:
        Append(record.code);
        break;
    }
}

void ScreenWriter::Draw(uint32_t* pixels, int32_t rowLength) {
    int32_t x = kLineCentreX;
    int32_t y = kTextTopY;
    int32_t lineWidth = 0;  // 0 at the start of a line
    for (const unsigned char* c = (const unsigned char*)text; *c; c++) {
        if (lineWidth == 0) {
            // Centre the line by its width up to the next break.
            for (const unsigned char* e = c; *e && *e != kTypingReturn; e++) lineWidth += font->CharAdvance(*e);
            x = kLineCentreX - lineWidth / 2;
        }
        if (*c == kTypingTab) {
            x += 4 * font->CharAdvance(' ');
        } else if (*c == kTypingReturn) {
            lineWidth = 0;
            y += font->FontHeight() + 2;  // x stays: the cursor follows the line's end
        } else {
            font->DrawGlyph(pixels, x, y, *c, rowLength, kScreenWidth, kScreenHeight);
            x += font->CharAdvance(*c);
        }
    }

    if (blinkPhase > 0.5f) font->DrawGlyph(pixels, x, y, '*', rowLength, kScreenWidth, kScreenHeight);
    StepFrame();
}

void ScreenWriter::StepFrame() {
    blinkPhase += 0.1f;
    if (blinkPhase >= 1.0f) blinkPhase -= 1.0f;
}
