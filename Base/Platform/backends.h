// What the platform layer offers the program entry: the back ends behind the
// engine's interfaces (Base/System/display-backend.h, Base/System/sound.h,
// Base/System/file-watch.h)
// and the module facts that need the module player. Everything here is made
// by Base/Platform/; the engine itself never calls it.
#pragma once

#include <cstdint>

class DisplayBackend;
class FileWatcher;
class Sound;
struct MusicMarks;

// The display back ends; the caller owns the result (hand it to
// Display::SetBackend). Nothing is opened yet.
DisplayBackend* CreateSdlDisplay();
// The headless back end. Kept: every presented frame is converted into a
// memory surface of the chosen layout, as for a screen (the display's own
// tests read it back). Dropped: no surface, so presenting costs nothing; for
// runs where nobody could look at it (headless play, export, the check),
// which take their frames from the frame buffer.
enum class HeadlessPicture { Kept, Dropped };
DisplayBackend* CreateHeadlessDisplay(HeadlessPicture picture = HeadlessPicture::Kept);

// The sound back ends; the caller owns the result and deletes it after Free.
Sound* CreateSdlSound();
Sound* CreateNullSound();

// The system's file watcher (inotify on Linux, ReadDirectoryChangesW on
// Windows); the caller deletes it.
FileWatcher* CreateFileWatcher();

// How long the module plays from its start to the end of its order list, in
// seconds; negative when the player refuses it. Opens no device.
double ModuleDurationSeconds(const void* bytes, int32_t size);

// The module's pattern and beat starts; false when the player refuses the
// module. Opens no device.
bool ReadMusicMarks(const void* bytes, int32_t size, MusicMarks* marks);
