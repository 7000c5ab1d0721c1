// The layer stack: the running instances, kept in ascending priority, each
// advanced and drawn once a frame in that order.
#include <chrono>

#include "Base/System/fx-processor.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace

int32_t FxProcessor::CreateInstance(const char* name, int32_t basePriority, int32_t id) {
    RegistryEntry* entry = FindEffect(name);
    if (!entry) return 0;

    if (id == 0) id = nextAutomaticId++;
    Effect* effect = entry->creator->Create();
    if (!effect) FatalError("Effect %s could not be created", name);
    EffectInstance* instance =
        new EffectInstance{id, effect, basePriority + LayerBand(entry->layerType), entry->name, entry->creator->Facts()};
    layers.Insert(instance, instance->priority);
    return id;
}
void FxProcessor::AdvanceAll(double now) {
    RunDueEvent(now);
    for (EffectInstance* instance = layers.First(); instance; instance = layers.Next()) {
        if (!effectTimer) {
            instance->effect->Advance(now);
            continue;
        }
        auto begin = std::chrono::steady_clock::now();
        instance->effect->Advance(now);
        effectTimer->Took(instance->name, SecondsSince(begin));
    }
}

void FxProcessor::DrawAll(uint32_t* pixels, int32_t rowLength) {
    for (EffectInstance* instance = layers.First(); instance; instance = layers.Next()) {
        if (!effectTimer) {
            instance->effect->Draw(pixels, rowLength);
            continue;
        }
        auto begin = std::chrono::steady_clock::now();
        instance->effect->Draw(pixels, rowLength);
        effectTimer->Took(instance->name, SecondsSince(begin));
    }
}

void FxProcessor::DeleteAllInstances() {
    for (EffectInstance* instance = layers.First(); instance; instance = layers.Next()) {
        delete instance->effect;
        delete instance;
    }
    layers.Clear();
}

EffectInstance* FxProcessor::FindInstance(int32_t id) {
    for (EffectInstance* instance = layers.First(); instance; instance = layers.Next())
        if (instance->id == id) return instance;
    return nullptr;
}
