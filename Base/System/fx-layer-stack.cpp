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
    HandFollowedValues(now);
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

// After the frame's event and before any effect advances, in FOLLOW line
// order: the track's value at the frame's time, typed for the parameter. A
// run-up through unseen frames comes here too, so --start sees the same
// values as a whole run.
void FxProcessor::HandFollowedValues(double now) {
    for (const TrackFollow& follow : follows) {
        EffectInstance* instance = FindInstance(follow.id);
        if (!instance) continue;
        double value = TrackValue(tracks[(size_t)follow.track], now);
        instance->effect->SetLive(follow.live, ToLiveValue(follow.kind, value));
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
