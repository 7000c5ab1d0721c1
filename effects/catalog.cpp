// The effect creators, the tenth of the global services: constructed in the
// services' order (init_priority 200 + 10, see Base/System/services.cpp),
// after the sequencer they register with. The program links every file of the
// effects library, so this one is present although nothing names it.
#include "effects/catalog.h"

EffectCatalog gEffectCatalog __attribute__((init_priority(210)));
