#include "Base/System/fx-processor.h"

#include <cstring>

EffectCreator::EffectCreator(const char* name, int32_t layerType) {
    gFxProcessor.Register(name, this, layerType);
}

FxProcessor::FxProcessor() {}

FxProcessor::~FxProcessor() {
    for (RegistryEntry* entry = registry.First(); entry; entry = registry.Next()) delete entry;
}

void FxProcessor::Register(const char* name, EffectCreator* creator, int32_t layerType) {
    registry.Append(new RegistryEntry{name, creator, layerType});
}

RegistryEntry* FxProcessor::FindEffect(const char* name) {
    for (RegistryEntry* entry = registry.First(); entry; entry = registry.Next())
        if (strcmp(entry->name, name) == 0) return entry;
    return nullptr;
}
