// The sequencer: the registry of effects by name, the loaded script and the
// event timeline with its layer-ordered list of running effect instances.
#pragma once

#include <cstdint>

#include "Base/System/effect.h"
#include "Base/System/utils.h"

struct RegistryEntry {
    const char* name;       // not owned
    EffectCreator* creator; // not owned
    int32_t layerType;      // 1, 2 or 3
};

class FxProcessor {
public:
    FxProcessor();
    ~FxProcessor();

    // Registry: appended in registration order; lookup is by exact name.
    void Register(const char* name, EffectCreator* creator, int32_t layerType);
    RegistryEntry* FindEffect(const char* name);

private:
    List<RegistryEntry> registry;
};

extern FxProcessor gFxProcessor;
