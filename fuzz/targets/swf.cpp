// The typing recording (".swf"): ScreenWriter plays every record, backspaces,
// line breaks and the end record included, and draws the text each frame.
#include <vector>

#include "Base/System/effect.h"
#include "Base/System/timer.h"
#include "effects/ScreenWriter/screen-writer.h"
#include "fuzz/fuzz-target.h"
#include "fuzz/targets/fixture-font.h"

FUZZ_TARGET(swf) {
    static const std::vector<uint8_t> font = FixtureFont();
    WriteFuzzFileNamed("debugfont.dat", font.data(), font.size());
    WriteFuzzFileNamed("credits1.swf", data, size);
    InFuzzFolder inFolder;
    Clock::UseVirtual();
    Clock::SetVirtualFrames(0);
    ScreenWriter* writer = new ScreenWriter(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> screen((size_t)kScreenWidth * kScreenHeight);
    // One record a frame at most; a second of the clock per frame makes every
    // record due, whatever its time says.
    int64_t frames = (int64_t)size / 5 + 3;
    if (frames > 4000) frames = 4000;
    for (int64_t k = 0; k < frames; k++) {
        writer->Advance(0);
        writer->Draw(screen.data(), kScreenWidth);
        Clock::SetVirtualFrames(Clock::VirtualFrames() + 70);
    }
    delete writer;  // its key listener stays registered, as in the program
}
