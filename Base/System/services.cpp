// The global services, defined in one place so that they are constructed in
// this dependency order before main and torn down in the reverse order at the
// process exit (also after a fatal error). Every service allocates through the
// memory manager, so it comes first and goes last; the resource manager exists
// before the TGA loader registers with it; the sequencer before the effect
// creators register with it. The numbers are init_priority 200 + n; the one
// service defined elsewhere (the effect creators, 210) keeps its place.
#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/bigfile.h"
#include "Base/System/controller.h"
#include "Base/System/fx-processor.h"
#include "Base/System/gamma.h"
#include "Base/System/input.h"
#include "Base/System/layer.h"
#include "Base/System/memory.h"
#include "Base/System/resource.h"
#include "Base/System/ResourceLoader/tgaloader.h"
#include "Base/System/worker.h"

// The services are constructed ahead of every ordinary static object of the
// program (init_priority), in the numbered order, so that a static effect
// creator in any other file (a test's, for instance) finds the memory manager
// and the sequencer ready however the linker orders the files.
#define SERVICE(n) __attribute__((init_priority(200 + (n))))

MemoryManager gMemoryManager SERVICE(1);
AnimationList gAnimationList SERVICE(2);
ResourceManager gResourceManager SERVICE(3);
GammaTable gGammaTable SERVICE(4)(4096);
FxProcessor gFxProcessor SERVICE(5);
TgaLoader gTgaLoader SERVICE(6);
Display gDisplay SERVICE(7);
Keyboard gKeyboard SERVICE(8);
WorkerPool gWorkerPool SERVICE(9);
// 10: the effect creators, defined with the effects (effects/catalog.cpp).
ArchiveList gOpenArchives SERVICE(11);
SortBuckets gSortBuckets SERVICE(12);
