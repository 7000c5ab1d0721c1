#include "Base/Program.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Base/Platform/png-writer.h"
#include "Base/Platform/sound.h"
#include "Base/System/File.h"
#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/bigfile.h"
#include "Base/System/controller.h"
#include "Base/System/fx-processor.h"
#include "Base/System/input.h"
#include "Base/System/layer.h"
#include "Base/System/memory.h"
#include "Base/System/timer.h"
#include "Base/System/utils.h"

namespace fs = std::filesystem;

namespace {

const char kArchiveName[] = "velmorquenta.bigfile";
const char kModuleName[] = "intro\\velmor.mod";
const char kScriptName[] = "velmor.script";
constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 240;

// The --press schedule: each entry goes down in the first frame whose script
// time reaches its time and up in the frame after.
class PressSchedule {
public:
    explicit PressSchedule(const std::vector<KeyPress>& presses) {
        for (const KeyPress& press : presses) entries.push_back({press, Waiting});
    }

    // Queues this frame's synthetic key events; frameTime is the script time
    // the frame will read.
    void QueueKeys(double frameTime) {
        for (Entry& entry : entries)
            if (entry.state == Down) {
                gKeyboard.QueueEvent({entry.press.code, false});
                entry.state = Done;
            }
        for (Entry& entry : entries)
            if (entry.state == Waiting && frameTime >= entry.press.time) {
                gKeyboard.QueueEvent({entry.press.code, true});
                entry.state = Down;
            }
    }

private:
    enum State { Waiting, Down, Done };
    struct Entry {
        KeyPress press;
        State state;
    };
    std::vector<Entry> entries;
};

void RecordFrame(const std::string& dir, int64_t index) {
    std::string name = RecordedFrameName(dir, index);
    uint32_t* pixels = gDisplay.LockFrameBuffer();
    int32_t rowLength = gDisplay.FrameBufferRowLength();
    bool written = WritePng(name.c_str(), pixels, kFrameWidth, kFrameHeight, rowLength);
    gDisplay.UnlockFrameBuffer();
    if (!written) FatalError("Can't write the recorded frame %s", name.c_str());
}

}  // namespace

std::string RecordedFrameName(const std::string& dir, int64_t index) {
    char name[32];
    snprintf(name, sizeof name, "frame-%06lld.png", (long long)index);
    return (fs::path(dir) / name).string();
}

std::string FindArchive(const std::string& given) {
    if (!given.empty()) return given;
    std::error_code ec;
    if (fs::is_regular_file(kArchiveName, ec)) return kArchiveName;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / kArchiveName;
        if (fs::is_regular_file(beside, ec)) return beside.string();
    }
    return kArchiveName;
}

void FadeOutMusic(Sound& sound) {
    for (int32_t volume = 100; volume >= 0; volume -= 5) {
        sound.SetVolume(volume);
        usleep(1000);
    }
}

int RunProgram(const ProgramOptions& options) {
    // A headless run reads the frame counter as its clock from the very start.
    if (options.headless) Clock::UseVirtual();

    if (!options.recordDir.empty()) {
        std::error_code ec;
        fs::create_directories(options.recordDir, ec);
        if (!fs::is_directory(options.recordDir))
            FatalError("Can't create the recording folder %s: %s", options.recordDir.c_str(),
                       ec ? ec.message().c_str() : "not a folder");
    }
    // The archive keeps a pointer to its name: it lives to the end of this function.
    std::string archiveName = FindArchive(options.archive);

    // Start-up.
    gDisplay.SetResolution(kFrameWidth, kFrameHeight);
    gDisplay.SetWindowed(options.windowed);
    DisplayOptions displayOptions;
    displayOptions.headless = options.headless;
    displayOptions.scale = options.scale;
    displayOptions.bpp = options.bpp;
    displayOptions.bgr = options.bgr;
    gDisplay.SetOptions(displayOptions);
    // The renderer registers itself with the display: the frame buffer is one of its textures.
    FlatRenderer* renderer = new FlatRenderer();
    gDisplay.Init();
    gKeyboard.Init(gDisplay.WindowHandle());

    Bigfile archive;
    archive.Open(archiveName.c_str());

    Sound* sound = (options.mute || options.headless) ? CreateNullSound() : CreateSdlSound();
    if (!sound->Init()) FatalError("Can't initialize device");

    File moduleFile;
    moduleFile.Open(kModuleName);
    int32_t moduleSize = moduleFile.Size();
    void* module = MEM_ALLOC(moduleSize);
    moduleFile.Read(module, 1, moduleSize);
    moduleFile.Close();
    bool loaded = sound->LoadModule(module, moduleSize);
    MEM_FREE(module);
    if (!loaded) {
        // A module the player refuses ends the run quietly with exit code 0;
        // what was set up is released as after a normal run.
        sound->Free();
        delete sound;
        delete renderer;
        archive.Close();
        return 0;
    }

    gFxProcessor.LoadScript(kScriptName);

    Timer timer;
    timer.Start();
    sound->Start();
    sound->Play();
    long double lastFrameEnd = timer.ReadSeconds();

    // The frame loop. A pass that clears keepRunning is still completed:
    // advanced, drawn and presented.
    PressSchedule presses(options.presses);
    int64_t presented = 0;
    bool keepRunning = true;
    while (keepRunning) {
        keepRunning = true;
        presses.QueueKeys(timer.GetTime());
        if (gKeyboard.Poll() == -1) keepRunning = false;
        if (gFxProcessor.IsFinished()) keepRunning = false;

        double time = timer.GetTime();
        gAnimationList.Update((float)time);
        gFxProcessor.AdvanceAll(time);

        PaceFrame(timer, lastFrameEnd);

        uint32_t* pixels = gDisplay.LockFrameBuffer();
        gFxProcessor.DrawAll(pixels, gDisplay.FrameBufferRowLength());
        gDisplay.UnlockFrameBuffer();
        gDisplay.Present();

        if (!options.recordDir.empty()) RecordFrame(options.recordDir, presented);
        presented++;
        if (options.frames > 0 && presented >= options.frames) keepRunning = false;
    }

    // Shutdown. The last frame stays on the screen while the music fades.
    gFxProcessor.DeleteAllInstances();
    FadeOutMusic(*sound);
    sound->Free();
    delete sound;
    delete renderer;  // the device only; the display owns the frame-buffer texture
    archive.Close();
    return 0;
}

int ProgramMain(int argc, char** argv) {
    ProgramOptions options;
    std::string error;
    switch (ParseCommandLine(argc, argv, &options, &error)) {
    case ParseResult::Help:
        fputs(UsageText(), stdout);
        return 0;
    case ParseResult::Version:
        printf("lumora %s\n", LUMORA_VERSION);
        return 0;
    case ParseResult::Error:
        fprintf(stderr, "lumora: %s\n\n%s", error.c_str(), UsageText());
        return 2;
    case ParseResult::Run:
        break;
    }
    return RunProgram(options);
}
