// The global services, defined in one place so that they are constructed in
// this dependency order before main and torn down in the reverse order at the
// process exit (also after a fatal error). Every service allocates through the
// memory manager, so it comes first and goes last; the resource manager exists
// before the TGA loader registers with it; the sequencer before the effect
// creators register with it.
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
#include "effects/catalog.h"

MemoryManager gMemoryManager;          // 1
AnimationList gAnimationList;          // 2
ResourceManager gResourceManager;      // 3
GammaTable gGammaTable(4096);          // 4
FxProcessor gFxProcessor;              // 5
TgaLoader gTgaLoader;                  // 6
Display gDisplay;                      // 7
Keyboard gKeyboard;                    // 8
WorkerPool gWorkerPool;                // 9
EffectCatalog gEffectCatalog;          // 10
ArchiveList gOpenArchives;             // 11
// 12, the rasterizer's sort buckets, comes with the polygon rasterizer.
