// --watch: the author's preview. The show plays on the headless timeline
// (frame k reads script time k / 70, as in a --headless run), paced to the
// wall clock in a window; a save under the data folders replays the edited
// show from a fresh start up to the frame on screen; transport keys pause,
// step, seek and loop. A reload that fails keeps the old show and shows the
// fault over the bottom of the window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Base/CommandLine.h"
#include "Base/System/file-watch.h"
#include "Base/System/input.h"
#include "Base/System/sound.h"
#include "Base/System/timer.h"

class Bigfile;

// Scan codes of the transport keys (none of them is a key the show uses).
constexpr int32_t kKeyTab = 0x0F;
constexpr int32_t kKeyP = 0x19;
constexpr int32_t kKeyL = 0x26;
constexpr int32_t kKeyComma = 0x33;
constexpr int32_t kKeyPeriod = 0x34;
constexpr int32_t kKeyHome = 0xC7;
constexpr int32_t kKeyPageUp = 0xC9;
constexpr int32_t kKeyLeft = 0xCB;
constexpr int32_t kKeyRight = 0xCD;
constexpr int32_t kKeyPageDown = 0xD1;


// A text line for the window split into lines no wider than width (as
// measured), broken after a space or a comma; a word wider than width is cut
// where it reaches the edge. Empty text gives no lines.
std::vector<std::string> SplitToWidth(const std::string& text, int32_t width,
                                      const std::function<int32_t(const std::string&)>& measure);

class PreviewSession : public KeyListener {
public:
    // The display, the renderer, the keyboard and the show's data must be set
    // up; sound has its module loaded (or is a null sound). Neither is owned.
    // archive: when the show plays from one (not from --data folders), it is
    // read again at every reload; archiveName stays alive with the session.
    PreviewSession(Sound* sound, FileWatcher* watcher, Bigfile* archive = nullptr, const char* archiveName = nullptr);
    ~PreviewSession() override;

    // Loads the show and shows its first frame. false with the fault on
    // stderr when the show cannot be loaded at all.
    bool Start();

    // One pass of the loop at wall-clock time now (seconds, rising): keys,
    // the watcher, and the next frame when it is due. false once the run is
    // to end (escape let go, the window closed).
    bool Step(double now);

    // Seeks: every one lands on an exact frame, keeps the pause, and puts
    // the music at that frame's time.
    void SeekTo(int64_t index);
    // Replays the show from its files at the frame on screen. false when the
    // show has a fault (then the old one plays on, the fault is shown).
    bool Reload();

    int64_t Index() const { return shown; }
    // The frame at which the music's last pattern starts (0 without music).
    int64_t LastPatternFrame() const {
        return marks.patternStarts.empty() ? 0 : FrameAtOrAfter(marks.patternStarts.back());
    }
    bool Paused() const { return paused; }
    // A save was seen and its reload waits for quiet.
    bool ReloadPending() const { return settler.Pending(); }
    const std::string& Fault() const { return fault; }
    int32_t Reloads() const { return reloads; }
    // The status line's text (shown in the window when Tab is on).
    std::string StatusText() const;

    bool OnKey(int32_t code, int32_t pressed, float value) override;

private:
    void ResetRun();
    bool LoadShow(std::string* error);
    // Runs frames from the next one up to index (drawn, not shown); stops on
    // the show's last frame. Returns the index reached.
    int64_t RunTo(int64_t index);
    // seen: the frame is to be shown (else a replay's frame on the way);
    // nextSeen: so is the frame after it.
    void RunOneFrame(bool seen = true, bool nextSeen = true);
    void Present();
    void SyncMusic();
    void HandleKey(int32_t code);
    void ReadMarks();

    Sound* sound;
    FileWatcher* watcher;
    Bigfile* archive;
    const char* archiveName;
    SaveSettler settler;
    std::vector<int32_t> keys;  // transport presses since the last Step

    int64_t shown = -1;     // the frame on screen
    int64_t lastFrame = -1; // the show's last frame once known
    bool finishing = false; // the finish command has run: the next frame is the last
    bool paused = false;
    bool showStatus = false;
    bool authorKeys = false;  // the author's keys reached the show since its fresh start
    int64_t loopStart = -1, loopEnd = -1;
    std::string fault;
    int32_t reloads = 0;
    std::string moduleBytes;  // the music as last loaded
    MusicMarks marks;

    // Pacing: frame playFrom is due at wall time playSince.
    double playSince = 0;
    int64_t playFrom = 0;
    double lastPresent = 0;   // wall time of the last Present
    double presentClock = 0;  // wall time of the current Step
    double frameInterval = 0;  // wall seconds between the last two shown frames
    double lastShownAt = 0;
    bool pacingReset = true;
};

// The whole --watch run in a window; returns the exit code.
int RunPreview(const ProgramOptions& options);
