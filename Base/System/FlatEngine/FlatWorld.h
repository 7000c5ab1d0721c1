// "FlatWorld": the effect that owns a 3D scene (cameras, an object hierarchy,
// point lights, materials) and shows it. Every frame Advance steps the
// objects' keys and Draw walks the hierarchy once per camera: transform,
// project, cull, light, and queue the visible faces with the renderer device.
// The device fills a camera's faces when the next camera is set, normally in
// the next frame's Draw, so a scene shows one frame after it was computed.
//
// The keyboard nudges the first camera, the first object and material 0 while
// the effect runs (F1-F3, F5-F7, 1-6).
#pragma once

#include <cstdint>
#include <string>

#include "Base/System/FlatEngine/Object.h"
#include "Base/System/effect.h"
#include "Base/System/input.h"

class FlatRenderer;

class FlatWorld : public Effect {
public:
    FlatWorld(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Deletes the lights, the objects (whole subtrees), the cameras. The key
    // listener stays registered: no Poll runs once effects are deleted.
    ~FlatWorld() override;

    void Draw(uint32_t* pixels, int32_t rowLength) override;  // arguments unused: the cameras' viewports rule
    // Draw, or where the renderer says the next frame drops what is queued
    // now (FlatRenderer::nextFrameDrops), only what of Draw later frames build
    // on: the cameras' clip rectangles and the objects' own steps (Object::
    // StepUnseen), in Draw's order.
    void DrawUnseen(uint32_t* pixels, int32_t rowLength) override;
    void Advance(double time) override;                       // Animate on every top-level object
    // "ObjectGenerator", "PolyGenerator": integers, the settings for scenes
    // loaded later (see LoadScene). "Scene": a scene file (".ffl") to load
    // now with those settings; the first scene loaded into an effect without
    // a camera also gets a camera over the whole rectangle at the origin,
    // looking along +z (x right, y down, fov 1), and a white light there.
    void SetParameters(const char* text) override;
    // Live parameters (a sync track may hand them every frame; the text may
    // set them too): "CameraTurnX", "CameraTurnY", "CameraTurnZ", the first
    // camera's turn about x, y and z, and "ObjectTurnX", "ObjectTurnY",
    // "ObjectTurnZ", the first object's, in degrees, added in each Draw to
    // what the paths, the keys and the keyboard give (0 by default); and the
    // first material's "Diffuse" and "Specular" colours (0xRRGGBB, each
    // channel / 255) and its specular "Strength", which replace the scene's.
    void SetLive(int32_t index, LiveValue value) override;
    static constexpr LiveParameter kLive[] = {
        {"CameraTurnX", LiveKind::Decimal, -360, 360, "degrees"},
        {"CameraTurnY", LiveKind::Decimal, -360, 360, "degrees"},
        {"CameraTurnZ", LiveKind::Decimal, -360, 360, "degrees"},
        {"ObjectTurnX", LiveKind::Decimal, -360, 360, "degrees"},
        {"ObjectTurnY", LiveKind::Decimal, -360, 360, "degrees"},
        {"ObjectTurnZ", LiveKind::Decimal, -360, 360, "degrees"},
        {"Diffuse", LiveKind::Colour, 0, 0xFFFFFF, "0xRRGGBB"},
        {"Specular", LiveKind::Colour, 0, 0xFFFFFF, "0xRRGGBB"},
        {"Strength", LiveKind::Decimal, 0, 10, "times the highlight"},
    };
    static constexpr const char* kParameterNames[] = {
        "ObjectGenerator", "PolyGenerator", "Scene",       "CameraTurnX", "CameraTurnY", "CameraTurnZ",
        "ObjectTurnX",     "ObjectTurnY",   "ObjectTurnZ", "Diffuse",     "Specular",    "Strength"};
    static constexpr EffectFacts kFacts{
        .name = "FlatWorld", .layerType = 2, .parameterNames = kParameterNames, .live = kLive};

    // A new disabled light, owned by the effect.
    Light* AddLight();
    // Loads the scene file name (archive or disk): its objects join the
    // hierarchy, its materials the table. Object kinds follow objectGenerator
    // (0 plain, 1 exploding, 2 water), face modes polyGenerator (0 solid,
    // 1 add, 2 subtract). A damaged file is fatal. Returns the object of the
    // file's last record (owned by the effect).
    Object* LoadScene(const char* name);

    // The keyboard's event, also for tests: a press nudges per the key table;
    // always true (later listeners see the key too).
    bool OnKey(int32_t code, int32_t pressed, float value);

    List<Camera> cameras;  // owned, drawn in order
    List<Object> objects;  // top-level objects, owned with their subtrees
    List<Light> lights;    // owned
    MaterialTable materials;
    int32_t objectGenerator = 0;
    int32_t polyGenerator = 0;

protected:
    void DrawObject(Object& object, Camera& camera, MatrixStack& stack);
    // DrawObject's state steps alone: the same objects, skipped by the same
    // rules (disabled, or deeper than the stack holds).
    void StepObject(Object& object, MatrixStack& stack);
    // Faces' colours from the material and the lights (world = the object's
    // world matrix, worldInverse already its transpose).
    void LightObject(Object& object, const Matrix4& world);

    // Loaded objects whose parent id names no object: never drawn, but owned.
    List<Object> unattached;

private:
    struct Listener : KeyListener {
        FlatWorld* owner = nullptr;
        bool OnKey(int32_t code, int32_t pressed, float value) override {
            return owner->OnKey(code, pressed, value);
        }
    };

    // Draw with the live turns added to the first camera and object, which
    // get their own values back afterwards.
    void DrawTurned();

    Listener listener;
    FlatRenderer* renderer = nullptr;  // the display's, fetched by each Draw
    // The live turns in radians (camera x, y, z, object x, y, z); `turned`
    // once any was handed, so a scene nobody turns draws exactly as before.
    float liveTurn[6] = {0, 0, 0, 0, 0, 0};
    bool turned = false;
};
