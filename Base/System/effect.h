// The interface between the sequencer and the screen effects, and the factory
// through which the sequencer makes effects by name.
#pragma once

#include <cstdint>
#include <span>

#include "Base/System/live-parameter.h"

constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 240;

class Effect {
public:
    // The rectangle on the frame buffer, right and bottom exclusive; every
    // creator passes the whole screen.
    Effect(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : left(left), top(top), right(right), bottom(bottom) {}
    virtual ~Effect() {}

    // Draws into the 320 x 240 frame buffer (0x00RRGGBB words); rowLength is
    // the row stride in pixels. Must write nothing outside the frame buffer.
    virtual void Draw(uint32_t* pixels, int32_t rowLength) = 0;
    // time: seconds since the script clock started.
    virtual void Advance(double time) = 0;
    virtual void ReservedHook(int32_t, int32_t, int32_t) {}
    virtual int32_t ReservedQuery() { return 0; }
    // text: the whole script command line; valid only during the call.
    virtual void SetParameters(const char*) {}
    // A live parameter's value, handed every frame while a sync track drives
    // it: index into the facts' `live` list, the value in the field of its
    // kind (live-parameter.h). Only called for an effect that lists live
    // parameters.
    virtual void SetLive(int32_t /*index*/, LiveValue /*value*/) {}

    // A frame nobody sees (the run-up of --start): the changes to the effect's
    // own state that Draw would make, without painting. The sequencer calls it
    // in place of Draw, on the same instances in the same order, so an effect
    // that takes numbers from the shared random sequence or reads a timer of
    // its own there does so exactly as in a drawn frame. By default it is Draw
    // itself, painting into a frame nobody looks at (always right, never
    // cheaper); an effect whose Draw only paints overrides it with nothing,
    // one whose Draw also steps its state with that step alone.
    virtual void DrawUnseen(uint32_t* pixels, int32_t rowLength) { Draw(pixels, rowLength); }

protected:
    int32_t left, top, right, bottom;
};

// What the sequencer and the script check know of an effect kind, stated once
// beside its class as
//     static constexpr EffectFacts kFacts{"ScreenClearer", 1, kParameterNames};
// the name it is registered under, its layer type (1, 2 or 3: the band of its
// instances' layer priority) and the parameter names its SetParameters reads
// (listed beside it as kParameterNames and read through those constants;
// empty for an effect that reads none).
//
// Two more facts tell the sequencer which frames of the run-up it may leave
// unpainted (see FxProcessor::UnseenFrameNeedsDraw), both false unless the
// class says otherwise:
// - coversFrame: Draw writes every pixel of the 320 x 240 frame from the
//   effect's own state and reads none, so nothing painted before it in a
//   frame, nor in earlier frames, can be seen through it;
// - readsFrame: Draw changes the effect's state by what already lies in the
//   frame buffer (it reads back the pixels beneath it), so a frame in which it
//   runs must be painted in full, over exactly what earlier frames left.
//
// `live` lists the parameters a sync track may drive (live-parameter.h), in
// the order SetLive numbers them; each is also one of the parameter names.
struct EffectFacts {
    const char* name;
    int32_t layerType;
    std::span<const char* const> parameterNames = {};
    bool coversFrame = false;
    bool readsFrame = false;
    std::span<const LiveParameter> live = {};
};

// One static instance per effect kind. Constructing it registers the effect's
// name and layer type (1, 2 or 3) with the sequencer.
class EffectCreator {
public:
    EffectCreator(const char* name, int32_t layerType);
    virtual ~EffectCreator() {}
    virtual Effect* Create() = 0;  // a new effect, owned by the caller
    // The facts of the effect it makes.
    virtual EffectFacts Facts() const = 0;
    std::span<const char* const> ParameterNames() const { return Facts().parameterNames; }
};

// The creator of an effect class whose constructor takes the rectangle,
// registered with the facts the class states (E::kFacts), or under another
// name and layer type (a test's probe effects).
template <class E>
class EffectCreatorOf : public EffectCreator {
public:
    EffectCreatorOf() : EffectCreatorOf(E::kFacts) {}
    EffectCreatorOf(const char* name, int32_t layerType) : EffectCreatorOf(EffectFacts{name, layerType, {}}) {}
    Effect* Create() override { return new E(0, 0, kScreenWidth, kScreenHeight); }
    EffectFacts Facts() const override { return facts; }

private:
    explicit EffectCreatorOf(const EffectFacts& facts) : EffectCreator(facts.name, facts.layerType), facts(facts) {}
    EffectFacts facts;
};
