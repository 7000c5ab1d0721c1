// The C++ side of the studio page: the calls go to the page's object
// Module.page.studio (studio.js); the page's requests come in through the
// exported studio_* functions below.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "Base/NewShowFiles.h"
#include "Base/Platform/png/png-picture.h"
#include "Base/Platform/web/studio-page.h"

namespace {

EM_JS(void, page_studio_archive, (char* out, int32_t size), { stringToUTF8(Module.page.archive, out, size); });
EM_JS(void, page_studio_state, (const char* json), { Module.page.studio.state(UTF8ToString(json)); });
EM_JS(void, page_studio_timeline, (const char* json), { Module.page.studio.timeline(UTF8ToString(json)); });
EM_JS(void, page_studio_music, (const char* json), { Module.page.studio.music(UTF8ToString(json)); });
EM_JS(void, page_studio_members, (const char* json), { Module.page.studio.members(UTF8ToString(json)); });
EM_JS(void, page_studio_problem, (const char* message), { Module.page.studio.problem(UTF8ToString(message)); });
EM_JS(void, page_studio_ready, (), { Module.page.studio.ready(); });
EM_JS(void, page_studio_fault, (const char* message), { Module.page.studio.fault(UTF8ToString(message)); });
// A member's or the archive's bytes for the page: it copies them at once.
EM_JS(void, page_studio_bytes, (const uint8_t* bytes, int32_t size),
      { Module.page.studio.bytes(HEAPU8.slice(bytes, bytes + size)); });

StudioRequests* gRequests = nullptr;

}  // namespace

std::string StudioArchiveName() {
    // studio.js allows only plain file names of at most 200 characters.
    char archive[256] = "";
    page_studio_archive(archive, sizeof archive);
    return archive;
}

void ServeStudioPage(StudioRequests* requests, void (*step)()) {
    gRequests = requests;
    // fps 0: the browser's requestAnimationFrame paces the calls.
    emscripten_set_main_loop(step, 0, 0);
}

void SendStudioState(const std::string& json) { page_studio_state(json.c_str()); }
void SendStudioTimeline(const std::string& json) { page_studio_timeline(json.c_str()); }
void SendStudioMembers(const std::string& json) { page_studio_members(json.c_str()); }
void SendStudioMusic(const std::string& json) { page_studio_music(json.c_str()); }
double StudioWallSeconds() { return emscripten_get_now() / 1000.0; }
void SendStudioProblem(const std::string& message) { page_studio_problem(message.c_str()); }
void SendStudioReady() { page_studio_ready(); }
void ShowStudioFault(const std::string& message) {
    emscripten_cancel_main_loop();
    page_studio_fault(message.c_str());
}

// The page's requests. Names and bytes are the page's buffers (allocated with
// malloc by the page, freed by it after the call).
extern "C" {

EMSCRIPTEN_KEEPALIVE void studio_set_file(const char* name, const uint8_t* bytes, int32_t size) {
    if (gRequests) gRequests->SetFile(name, std::string(reinterpret_cast<const char*>(bytes), (size_t)size));
}
EMSCRIPTEN_KEEPALIVE void studio_remove_file(const char* name) {
    if (gRequests) gRequests->RemoveFile(name);
}
EMSCRIPTEN_KEEPALIVE void studio_reload() {
    if (gRequests) gRequests->Reload();
}
EMSCRIPTEN_KEEPALIVE void studio_seek(double frame) {
    if (gRequests) gRequests->Seek((int64_t)frame);
}
EMSCRIPTEN_KEEPALIVE void studio_pause(int32_t paused) {
    if (gRequests) gRequests->SetPaused(paused != 0);
}
EMSCRIPTEN_KEEPALIVE void studio_step(int32_t count) {
    if (gRequests) gRequests->StepFrames(count);
}
EMSCRIPTEN_KEEPALIVE void studio_beat(int32_t direction) {
    if (gRequests) gRequests->SeekBeat(direction);
}
EMSCRIPTEN_KEEPALIVE void studio_pattern(int32_t direction) {
    if (gRequests) gRequests->SeekPattern(direction);
}
EMSCRIPTEN_KEEPALIVE void studio_start() {
    if (gRequests) gRequests->GoToStart();
}
EMSCRIPTEN_KEEPALIVE void studio_loop_mark() {
    if (gRequests) gRequests->MarkLoop();
}
EMSCRIPTEN_KEEPALIVE void studio_loop(double from, double to) {
    if (gRequests) gRequests->SetLoop((int64_t)from, (int64_t)to);
}
EMSCRIPTEN_KEEPALIVE void studio_want_notes() {
    if (gRequests) gRequests->WantNotes();
}
EMSCRIPTEN_KEEPALIVE void studio_fold_track(const char* name, int32_t folded) {
    if (gRequests) gRequests->FoldTrack(name, folded != 0);
}
EMSCRIPTEN_KEEPALIVE void studio_fold_channel(int32_t channel, int32_t folded) {
    if (gRequests) gRequests->FoldChannel(channel, folded != 0);
}
EMSCRIPTEN_KEEPALIVE int32_t studio_hit(double x, double y, double slack) {
    return gRequests ? gRequests->Hit(x, y, slack) : -1;
}
// The member's bytes go to the page (page_studio_bytes); 0 when there is none.
EMSCRIPTEN_KEEPALIVE int32_t studio_read_member(const char* name) {
    std::string bytes;
    if (!gRequests || !gRequests->ReadMember(name, &bytes)) return 0;
    page_studio_bytes(reinterpret_cast<const uint8_t*>(bytes.data()), (int32_t)bytes.size());
    return 1;
}
// The packed archive goes to the page (page_studio_bytes); 0 with the problem
// sent to the page otherwise.
EMSCRIPTEN_KEEPALIVE int32_t studio_pack_archive() {
    std::vector<unsigned char> archive;
    std::string error;
    if (!gRequests || !gRequests->PackArchive(&archive, &error)) {
        page_studio_problem(error.c_str());
        return 0;
    }
    page_studio_bytes(archive.data(), (int32_t)archive.size());
    return 1;
}

// A PNG as the picture member the effects read, converted as bigpack does:
// the TGA's bytes go to the page (page_studio_bytes); 0 with what is wrong
// sent to the page (page_studio_problem) otherwise.
EMSCRIPTEN_KEEPALIVE int32_t studio_picture(const uint8_t* bytes, int32_t size) {
    std::vector<unsigned char> tga;
    std::string fault;
    if (!PngToTga(bytes, size > 0 ? (size_t)size : 0, &tga, &fault)) {
        page_studio_problem(fault.c_str());
        return 0;
    }
    page_studio_bytes(tga.data(), (int32_t)tga.size());
    return 1;
}
// The starter script of a new show (the one lumora --new writes) goes to the
// page (page_studio_bytes).
EMSCRIPTEN_KEEPALIVE void studio_new_show_script() {
    page_studio_bytes(kNewShowScript.bytes, (int32_t)kNewShowScript.size);
}

}  // extern "C"
