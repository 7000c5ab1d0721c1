// The studio page (studio.html and studio.js): what the studio program
// (Base/StudioProgram.cpp) tells the page and what the page asks of it. Only
// the files in this folder talk to the browser; this header is plain C++.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The page's requests, served by the studio program. Each one runs to its
// end before the call returns to the page; the page then reads the state it
// was sent (SendStudioState).
class StudioRequests {
public:
    virtual ~StudioRequests() {}
    // An edit: the bytes replace or add the member of that name from the next
    // Reload on (the script as the loader reads it: CR LF, Latin-1). Remove
    // drops an edit and the member is the shipped one again.
    virtual void SetFile(const std::string& name, const std::string& bytes) = 0;
    virtual void RemoveFile(const std::string& name) = 0;
    // Reloads the show with the edits at the frame shown.
    virtual void Reload() = 0;
    virtual void Seek(int64_t frame) = 0;
    // The transport verbs of the preview core (Base/PreviewCore.h).
    virtual void SetPaused(bool paused) = 0;
    virtual void StepFrames(int32_t count) = 0;
    virtual void SeekBeat(int32_t direction) = 0;
    virtual void SeekPattern(int32_t direction) = 0;
    virtual void GoToStart() = 0;
    virtual void MarkLoop() = 0;
    virtual void SetLoop(int64_t from, int64_t to) = 0;
    // The music's notes into the timeline (its note lanes) from now on.
    virtual void WantNotes() = 0;
    // A track's lane (by the track's name) or a channel's note lane (from 1)
    // folded to a thin row, or unfolded.
    virtual void FoldTrack(const std::string& name, bool folded) = 0;
    virtual void FoldChannel(int32_t channel, bool folded) = 0;
    // What lies under a point of the timeline (x in frames, y in lanes;
    // slack: the frames one of the page's pixels spans), by the core's hit
    // test: the item's place in the layout the page was sent (which leaves
    // the notes out), a note as -2 - its place in the music's list, -1 for
    // nothing.
    virtual int32_t Hit(double x, double y, double slack) = 0;
    // A member as the show reads it now (an edit first, else the archive's);
    // false when there is none.
    virtual bool ReadMember(const std::string& name, std::string* bytes) = 0;
    // The whole show with its edits, packed as an archive; false with the
    // problem in *error.
    virtual bool PackArchive(std::vector<unsigned char>* archive, std::string* error) = 0;
};

// The archive's file name in the page's folder (studio.html?archive=NAME); the
// page has written it into the module's file system under "/" and this name.
std::string StudioArchiveName();

// From now on the page's requests go to requests (not owned), and step runs
// once per display refresh (requestAnimationFrame).
void ServeStudioPage(StudioRequests* requests, void (*step)());

// The facts the page shows, as JSON texts (see studio.js for their fields):
// the state of the frame on screen (after every change), the timeline (when
// it changed), the archive's members (once), the music's notes (per module).
void SendStudioState(const std::string& json);
void SendStudioTimeline(const std::string& json);
void SendStudioMembers(const std::string& json);
// The music's notes and rows (when the module changed).
void SendStudioMusic(const std::string& json);
// The page's wall clock in seconds (rising; its start is arbitrary).
double StudioWallSeconds();
// The archive could not be packed: the page says why (the studio goes on).
void SendStudioProblem(const std::string& message);
// The show's first frame is on the canvas: the page is ready.
void SendStudioReady();
// The show as shipped cannot be played: the page shows why.
void ShowStudioFault(const std::string& message);
