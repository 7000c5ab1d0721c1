// --watch: the author's preview in a window, a thin host over the preview
// core (Base/PreviewCore.h): it feeds the core the wall clock, the show's
// keys and the saves the file watcher sees, maps its own keys to the core's
// transport verbs, and presents the core's frame with the status and fault
// lines and the timeline strip (T) drawn over it for the window only; a
// click on the strip seeks. F12 saves the frame alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Base/CommandLine.h"
#include "Base/PreviewCore.h"
#include "Base/System/file-watch.h"

// A text line for the window split into lines no wider than width (as
// measured), broken after a space or a comma; a word wider than width is cut
// where it reaches the edge. Empty text gives no lines.
std::vector<std::string> SplitToWidth(const std::string& text, int32_t width,
                                      const std::function<int32_t(const std::string&)>& measure);

// The window's keys that are the preview's own (none of them is a key the
// show uses), as scan codes: the transport (P pause and play, comma and
// period a frame back and on while paused, Left and Right a beat, PgUp and
// PgDn a pattern, Home the start, L the loop mark), Tab the status line, T
// the timeline strip. F12 (input.h) saves the frame.
constexpr int32_t kKeyTab = 0x0F;
constexpr int32_t kKeyP = 0x19;
constexpr int32_t kKeyT = 0x14;
constexpr int32_t kKeyL = 0x26;
constexpr int32_t kKeyComma = 0x33;
constexpr int32_t kKeyPeriod = 0x34;
constexpr int32_t kKeyHome = 0xC7;
constexpr int32_t kKeyPageUp = 0xC9;
constexpr int32_t kKeyLeft = 0xCB;
constexpr int32_t kKeyRight = 0xCD;
constexpr int32_t kKeyPageDown = 0xD1;

class PreviewSession {
public:
    // The display, the renderer, the keyboard and the show's data must be set
    // up; sound is a device opened (or a null sound). Neither is owned.
    // archive: when the show plays from one (not from --data folders), it is
    // read again at every reload; archiveName stays alive with the session.
    PreviewSession(Sound* sound, FileWatcher* watcher, Bigfile* archive = nullptr, const char* archiveName = nullptr);

    // Loads the show and shows the first frame at or after script time start
    // (paused when that is the show's last). false with the fault on stderr
    // when the show cannot be loaded at all.
    bool Start(double start = 0);

    // One pass of the loop at wall-clock time now (seconds, rising): keys,
    // clicks, the watcher, and the next frame when it is due. false once the
    // run is to end (escape let go, the window closed).
    bool Step(double now);

    PreviewCore& Core() { return core; }
    int64_t Index() const { return core.Frame(); }
    bool Paused() const { return core.Paused(); }
    std::string Fault() const { return core.Fault(); }
    int32_t Reloads() const { return core.Reloads(); }
    // A save was seen and its reload waits for quiet.
    bool ReloadPending() const { return settler.Pending(); }
    bool StripShown() const { return showStrip; }

private:
    // Takes the preview's own keys from the keyboard, first, so that the
    // show never sees them; they are applied after the poll (a seek inside
    // the keyboard's dispatch would replay under it).
    class OwnKeys : public KeyListener {
    public:
        bool OnKey(int32_t code, int32_t pressed, float value) override;
        std::vector<int32_t> pressed;  // since they were last applied
    };

    void HandleKey(int32_t code);
    void Present();

    OwnKeys ownKeys;
    PreviewCore core;
    FileWatcher* watcher;
    SaveSettler settler;
    bool showStatus = false;
    bool showStrip = false;
    int64_t presented = -1;   // the core's picture version last presented
    std::string faultShown;   // the fault as last presented
    double lastPresent = 0;   // wall time of the last Present
    double clock = 0;         // wall time of the current Step
};

// The whole --watch run in a window; returns the exit code.
int RunPreview(const ProgramOptions& options);
