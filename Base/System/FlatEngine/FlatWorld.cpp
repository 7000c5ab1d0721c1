/*
 * Runs the 3D scene effect. SetParameters reads the generator settings and hands a scene name to
 * LoadScene. LoadScene parses the file, builds each object with MakeObject and FillObject, appends
 * the scene's materials to the table and links each object under its parent. Each frame, Advance
 * animates the enabled top-level objects. Draw then walks every camera and, inside each, the
 * object tree with one MatrixStack, where DrawObject projects, updates visibility, lights and
 * queues the visible faces. DrawUnseen keeps only the steps later frames depend on. Live values
 * and keys both edit the first camera, the first object and material 0.
 */
#include "Base/System/FlatEngine/FlatWorld.h"

#include <cmath>
#include <vector>

#include "Base/System/File.h"
#include "Base/System/FlatEngine/GenObjecte/Exploding/explodingobject.h"
#include "Base/System/FlatEngine/GenObjecte/WaterObject/waterobject.h"
#include "Base/System/FlatEngine/ffl-format.h"

#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/layer.h"
#include "Base/System/params.h"

namespace {

// What an object with a material index outside the table is lit with.
const Material kNoMaterial = {};

// Uses x, y and z only, so the w = 1 that directions and normals carry adds nothing to the result.
float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Scales x, y, z to unit length (w = 1); false for a zero (or not finite) length.
bool Normalise(Vector4& v) {
    // The negated test also rejects a NaN length, and isfinite rejects a length whose squares
    // overflowed: components near 1e20 square to 1e40, past the float range.
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    v = {v.x / length, v.y / length, v.z / length, 1.0f};
    return true;
}

}  // namespace

// listener.owner is set before the listener is registered, since Listener::OnKey calls through it
// as soon as a key arrives.
FlatWorld::FlatWorld(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom) {
    materials.Clear();
    listener.owner = this;
    gKeyboard.AddListener(&listener);
}

FlatWorld::~FlatWorld() {
    // Only the top-level and unattached lists are walked here, because LoadScene puts every object
    // in exactly one of them or in one parent's children list.
    for (Light* light = lights.First(); light; light = lights.Next()) delete light;
    for (Object* object = objects.First(); object; object = objects.Next()) delete object;
    for (Object* object = unattached.First(); object; object = unattached.Next()) delete object;
    for (Camera* camera = cameras.First(); camera; camera = cameras.Next()) delete camera;
}

Light* FlatWorld::AddLight() {
    Light* light = new Light();
    lights.Append(light);
    return light;
}

void FlatWorld::SetParameters(const char* text) {
    // The generator settings are read before the scene, so the LoadScene below already builds with
    // them; a call that only changes them affects the next scene loaded.
    ReadIntParameter(text, kParameterNames[0], &objectGenerator);
    ReadIntParameter(text, kParameterNames[1], &polyGenerator);
    ReadLiveParameters(text, kLive, *this);
    std::string scene;
    ReadTextParameter(text, kParameterNames[2], &scene);
    if (scene.empty()) return;
    // Only a call that finds no camera adds the default camera and light, so loading a further
    // scene into the effect adds neither.
    bool firstView = cameras.IsEmpty();
    LoadScene(scene.c_str());
    if (!firstView) return;
    cameras.Append(new Camera(left, top, right, bottom, 1.0f));
    Light* light = AddLight();
    light->SetPosition(0.0f, 0.0f, 0.0f, 100000.0f);
    light->SetColour(1.0f, 1.0f, 1.0f);
    light->Enable();
}

void FlatWorld::Advance(double time) {
    // Only objects whose enabled is exactly 1 are animated, and only the top-level list is walked
    // here.
    for (Object* object = objects.First(); object; object = objects.Next())
        if (object->enabled == 1) object->Animate(time);
}

void FlatWorld::SetLive(int32_t index, LiveValue value) {
    // Indices 0 to 5 follow kLive's order: camera x, y, z, then object x, y, z. Degrees become
    // radians (90 gives 1.5708), and setting turned makes every later Draw add them.
    if (index >= 0 && index < 6) {
        liveTurn[index] = value.decimal * (float)(3.14159265358979323846 / 180.0);
        turned = true;
        return;
    }
    Material& m = materials.Get(0);
    // Material 0 takes the colours and the strength, the same material the keyboard edits; an
    // index past 8 changes nothing.
    if (index == 6 || index == 7) {
        float* colour = index == 6 ? m.diffuse : m.specular;
        // Each channel is one byte of 0xRRGGBB over 255. For 0xFF8000, red (shift 16) is 1.0,
        // green (shift 8) is 128/255 = 0.502, and blue is 0.
        for (int32_t c = 0; c < 3; c++) colour[c] = (float)((value.integer >> (16 - 8 * c)) & 0xFF) / 255.0f;
    } else if (index == 8) {
        m.specularStrength = value.decimal;
    }
}

void FlatWorld::Draw(uint32_t*, int32_t) {
    // With no live turn ever handed, rotations are neither saved nor restored.
    if (!turned) {
        DrawTurned();
        return;
    }
    // The turns are added for this drawing only: the paths, keys and
    // keyboard keep their own values.
    Camera* camera = cameras.First();
    // Only the first camera and the first top-level object are turned, the same ones OnKey nudges.
    Object* object = objects.First();
    float cameraWas[3] = {0, 0, 0}, objectWas[3] = {0, 0, 0};
    for (int32_t axis = 0; axis < 3; axis++) {
        if (camera) {
            cameraWas[axis] = camera->rotation[axis];
            camera->rotation[axis] += liveTurn[axis];
        }
        if (object) {
            objectWas[axis] = object->rotation[axis];
            object->rotation[axis] += liveTurn[3 + axis];
        }
    }
    // View matrices are built and faces projected inside DrawTurned, so restoring the rotations
    // right after it leaves what was queued unchanged.
    DrawTurned();
    for (int32_t axis = 0; axis < 3; axis++) {
        if (camera) camera->rotation[axis] = cameraWas[axis];
        if (object) object->rotation[axis] = objectWas[axis];
    }
}

void FlatWorld::DrawTurned() {
    // A fresh stack per draw; DrawObject pops whatever it pushes, so every camera's pass starts
    // from the same empty stack.
    MatrixStack stack;
    stack.Reset();
    renderer = gDisplay.Renderer();
    // Without a renderer or its pool, nothing is built or queued, and no object's Update runs this
    // frame.
    if (!renderer || !renderer->pool) return;
    for (Camera* camera = cameras.First(); camera; camera = cameras.Next()) {
        // The view matrix is rebuilt for each camera in every frame, after any turn Draw added,
        // and before SetCamera hands the camera to the renderer.
        camera->BuildViewMatrix();
        renderer->SetCamera(camera);
        // Each object is drawn once per camera, so its Update runs in every camera's pass.
        for (Object* object = objects.First(); object; object = objects.Next())
            DrawObject(*object, *camera, stack);
    }
}

void FlatWorld::DrawUnseen(uint32_t* pixels, int32_t rowLength) {
    renderer = gDisplay.Renderer();
    if (!renderer || !renderer->pool) return;
    // When the queued work survives, the full Draw runs, live turns included.
    if (!renderer->nextFrameDrops) {
        Draw(pixels, rowLength);
        return;
    }
    // This path builds no view matrix and projects or lights nothing; it only runs SetCamera and
    // the objects' own steps.
    MatrixStack stack;
    stack.Reset();
    for (Camera* camera = cameras.First(); camera; camera = cameras.Next()) {
        // SetCamera still runs: it drops the last frame's scene, and its clip
        // rectangle stays in force for whatever is filled next.
        renderer->SetCamera(camera);
        for (Object* object = objects.First(); object; object = objects.Next()) StepObject(*object, stack);
    }
}

void FlatWorld::StepObject(Object& object, MatrixStack& stack) {
    // This uses the same skip rule as DrawObject: enabled 0 drops the whole subtree.
    if (object.enabled == 0) return;
    Matrix4 identity;
    SetIdentity(identity);
    // The identity is pushed only so that a tree deeper than the stack is cut off at the same
    // depth as in DrawObject; the matrix itself is never read.
    if (!stack.Push(identity)) return;
    object.StepUnseen();
    for (Object* child = object.children.First(); child; child = object.children.Next()) StepObject(*child, stack);
    stack.Pop();
}

void FlatWorld::DrawObject(Object& object, Camera& camera, MatrixStack& stack) {
    if (object.enabled == 0) return;
    Matrix4 local;
    // The local matrix turns by the object's own rotation and moves by its position; after Push,
    // Top is used as this object's world matrix.
    FromAngles(local, object.rotation[0], object.rotation[1], object.rotation[2], object.position.x,
               object.position.y, object.position.z);
    // Deeper than the stack holds: the subtree is not drawn (the loader
    // refuses such files, so only code-built scenes can get here).
    if (!stack.Push(local)) return;
    // Update runs before the world matrix is read and before projection, so a mesh the object
    // rebuilds there (an exploding object's shards) is the one projected.
    object.Update();
    const Matrix4& world = stack.Top();
    // worldInverse gets the transpose of world, and LightObject carries the light vectors into the
    // object's frame with it.
    Transpose(world, object.worldInverse);
    object.Project(camera, world);
    // Visibility is settled before lighting, because LightObject colours only faces marked visible
    // and the queue loop below takes only those.
    object.UpdateVisibility();
    LightObject(object, world);
    for (int32_t i = 0; i < object.faceCount; i++)
        if (object.faces[i].visible == 1) renderer->AddTriangle(&object.faces[i], object.vertices);
    // Children are drawn while this object's matrix is still pushed, and the Pop after them
    // restores the parent's.
    for (Object* child = object.children.First(); child; child = object.children.Next())
        DrawObject(*child, camera, stack);
    stack.Pop();
}

void FlatWorld::LightObject(Object& object, const Matrix4& world) {
    // A material index outside the table falls back to kNoMaterial rather than reading past the
    // table.
    const Material& m = (object.material >= 0 && object.material < MaterialTable::kCapacity)
                            ? materials.Get(object.material)
                            : kNoMaterial;
    for (Light* light = lights.First(); light; light = lights.Next()) {
        // active is cleared for every object, so a light out of this object's reach does not keep
        // the direction it had for the previous object.
        light->active = 0;
        if (light->enabled != 1) continue;
        Vector4 p;
        Transform(world, object.position, p);
        float dx = light->position.x - p.x, dy = light->position.y - p.y, dz = light->position.z - p.z;
        // Reach is tested on squared distances: a light at offset 3, 4, 0 gives 25, so it counts
        // only when rangeSquared is at least 25.
        if (dx * dx + dy * dy + dz * dz > light->rangeSquared) continue;
        // A light exactly at the object's reference point has no direction:
        // it counts as out of reach.
        Transform(object.worldInverse, Vector4{dx, dy, dz, 1.0f}, light->direction);
        if (!Normalise(light->direction)) continue;
        Vector4 e;
        // e is the vector from the reference point to the point (0, 0, -1), carried into the
        // object's frame; halfway is its sum with the light direction.
        Transform(object.worldInverse, Vector4{-p.x, -p.y, -1.0f - p.z, 1.0f}, e);
        light->halfway = {e.x + light->direction.x, e.y + light->direction.y,
                          e.z + light->direction.z, 1.0f};
        // When e and the direction cancel, the sum has no length, and the light direction stands
        // in for halfway.
        if (!Normalise(light->halfway)) light->halfway = light->direction;
        light->active = 1;
    }
    for (int32_t i = 0; i < object.faceCount; i++) {
        Face& face = object.faces[i];
        if (face.visible != 1) continue;
        // Each face starts from the material's ambient colour and adds every active light's
        // diffuse and highlight terms.
        float r = m.ambient[0], g = m.ambient[1], b = m.ambient[2];
        for (Light* light = lights.First(); light; light = lights.Next()) {
            if (light->active != 1) continue;
            float diffuse = Dot(light->direction, face.normal);
            float specular = Dot(light->halfway, face.normal);
            if (diffuse < 0.0f) diffuse = 0.0f;
            if (specular < 0.0f) specular = 0.0f;
            // The highlight is the clamped cosine raised to the shininess, times the strength. For
            // example, 0.9 with shininess 10 gives 0.349, and with strength 2 about 0.70.
            float s = (float)std::pow((double)specular, (double)m.shininess) * m.specularStrength;
            // A light facing away on both terms adds nothing.
            if (diffuse + s > 0.0f) {
                r += (diffuse * m.diffuse[0] + s * m.specular[0]) * light->r;
                g += (diffuse * m.diffuse[1] + s * m.specular[1]) * light->g;
                b += (diffuse * m.diffuse[2] + s * m.specular[2]) * light->b;
            }
        }
        // Only values above 1 are clamped. A negative material value, such as a diffuse colour the
        // keys drove below 0, can leave a channel below 0.
        face.r = r > 1.0f ? 1.0f : r;
        face.g = g > 1.0f ? 1.0f : g;
        face.b = b > 1.0f ? 1.0f : b;
    }
}

bool FlatWorld::OnKey(int32_t code, int32_t pressed, float) {
    // Only presses change anything; a release returns at once.
    if (pressed == 0) return true;
    Object* object = objects.First();
    Camera* camera = cameras.First();
    Material& m = materials.Get(0);
    // The steps are 0.01 for the object's rotation, 0.05 for the camera's, and 0.1 for material
    // 0's colours and strength; none of them is bounded.
    switch (code) {
        case 0x3F: if (object) object->rotation[0] += 0.01f; break;  // F5
        case 0x40: if (object) object->rotation[1] += 0.01f; break;  // F6
        case 0x41: if (object) object->rotation[2] += 0.01f; break;  // F7
        case 0x3B: if (camera) camera->rotation[1] += 0.05f; break;  // F1
        case 0x3C: if (camera) camera->rotation[0] += 0.05f; break;  // F2
        case 0x3D: if (camera) camera->rotation[2] += 0.05f; break;  // F3
        case 2: for (float& c : m.diffuse) c -= 0.1f; break;         // 1
        case 3: for (float& c : m.diffuse) c += 0.1f; break;         // 2
        case 4: for (float& c : m.specular) c += 0.1f; break;        // 3
        case 5: for (float& c : m.specular) c -= 0.1f; break;        // 4
        case 6: m.specularStrength += 0.1f; break;                   // 5
        case 7: m.specularStrength -= 0.1f; break;                   // 6
        default: break;
    }
    // The result is always true, so listeners registered after this one still see the key.
    return true;
}

namespace {

// A new object of the kind the ObjectGenerator setting names.
Object* MakeObject(int32_t generator) {
    // LoadScene checks objectGenerator against 0 to 2 before calling this, so the default case is
    // not reached from there.
    switch (generator) {
        case 0: return new Object();
        case 1: return new ExplodingObject();
        case 2: return new WaterObject();
        default: FatalError("Generator-Type not recognized!");
    }
}

// Fills object from its record: the vertices are carried into the object's
// own frame (minus the pivot, then the inverse rotation), so that drawing it
// with FromAngles(rotation, position) puts them back where the file has them.
void FillObject(Object& object, const SceneObject& record, int32_t faceMode) {
    // enabled is set to 1, the value Advance animates and DrawObject does not skip.
    object.enabled = 1;
    object.material = record.materialId;  // an id until the materials are read
    object.AllocateMesh((int32_t)record.vertices.size(), (int32_t)record.faces.size());
    object.position = {record.position.x, record.position.y, record.position.z, 1.0f};
    object.rotation[0] = record.rotation.x;
    object.rotation[1] = record.rotation.y;
    object.rotation[2] = record.rotation.z;

    // turn has no translation, so its transpose undoes the rotation. Example: with position 10, 0,
    // 0 and no rotation, vertex 11, 2, 0 is stored as 1, 2, 0, and FromAngles with that position
    // puts it back at 11, 2, 0.
    Matrix4 turn, unturn;
    FromAngles(turn, record.rotation.x, record.rotation.y, record.rotation.z, 0.0f, 0.0f, 0.0f);
    Transpose(turn, unturn);
    for (int32_t i = 0; i < object.vertexCount; i++) {
        const Vector3& v = record.vertices[i];
        Vector4 moved = {v.x - record.position.x, v.y - record.position.y, v.z - record.position.z, 1.0f};
        Transform(unturn, moved, object.vertices[i].position);
    }
    for (int32_t i = 0; i < object.faceCount; i++) {
        Face& face = object.faces[i];
        // Every face of the object takes the same mode, the polyGenerator value.
        face.mode = faceMode;
        for (int k = 0; k < 3; k++) face.indices[k] = record.faces[i].index[k];
    }
    // Normals are computed from the carried vertices, so they lie in the object's own frame.
    object.UpdateFaceNormals();

    object.AllocateKeys((int32_t)record.positionKeys.size(), (int32_t)record.rotationKeys.size());
    for (int32_t i = 0; i < object.positionKeyCount; i++) {
        const SceneKey& k = record.positionKeys[i];
        // Key times are scaled by kSceneKeyUnit, while the x, y, z values are stored unchanged.
        object.positionKeys[i] = {k.time * kSceneKeyUnit, k.x, k.y, k.z};
    }
    for (int32_t i = 0; i < object.rotationKeyCount; i++) {
        const SceneKey& k = record.rotationKeys[i];
        object.rotationKeys[i] = {k.time * kSceneKeyUnit, k.x, k.y, k.z};
    }
}

}  // namespace

Object* FlatWorld::LoadScene(const char* name) {
    int32_t size;
    // The buffer is freed before any parse fault is reported, so a damaged scene leaves no buffer
    // behind.
    unsigned char* bytes = ReadWholeFile(name, &size);
    SceneFile scene;
    std::string fault;
    bool parsed = ParseScene(bytes, (size_t)size, scene, fault);
    MEM_FREE(bytes);
    if (!parsed) FatalError("%s: %s", name, fault.c_str());
    // This is checked before any material is added, and the count is widened to 64 bits so the sum
    // cannot overflow.
    if (materials.count + (int64_t)scene.materials.size() > MaterialTable::kCapacity)
        FatalError("%s: the scene's %d materials do not fit beside the %d already loaded (at most %d)",
                   name, (int)scene.materials.size(), (int)materials.count, (int)MaterialTable::kCapacity);

    // The generators are checked before any object is made, so that a fatal
    // error that unwinds (--check) leaves nothing half built behind.
    const int32_t count = (int32_t)scene.objects.size();
    // An empty scene is accepted whatever objectGenerator holds, and polyGenerator is checked only
    // for records that have faces.
    if (count > 0 && (objectGenerator < 0 || objectGenerator > 2)) FatalError("Generator-Type not recognized!");
    for (const SceneObject& record : scene.objects)
        if (!record.faces.empty() && (polyGenerator < 0 || polyGenerator > 2))
            FatalError("PolyGenerator not recognized!");
    // made keeps the file's order, so record i and its object share an index in the material and
    // parent links below.
    std::vector<Object*> made(count);
    for (int32_t i = 0; i < count; i++) {
        const SceneObject& record = scene.objects[i];
        made[i] = MakeObject(objectGenerator);
        FillObject(*made[i], record, polyGenerator);
        // Generate runs after FillObject, since a subclass reworks the filled mesh there; an
        // exploding object splits its faces.
        made[i]->Generate();
    }

    for (const SceneMaterial& record : scene.materials) {
        int32_t index = materials.Add();
        Material& m = materials.Get(index);
        for (int c = 0; c < 3; c++) {
            m.ambient[c] = record.ambient[c];
            m.diffuse[c] = record.diffuse[c];
            m.specular[c] = record.specular[c];
        }
        m.shininess = record.shininess;
        m.specularStrength = record.specularStrength;
        m.reserved = record.reserved;
        // Objects are matched to materials by file id; if two material records share an id, the
        // later one's table index wins.
        for (int32_t i = 0; i < count; i++)
            if (scene.objects[i].materialId == record.id) made[i]->material = index;
    }

    // Ids are unique and the links form no cycle (checked by the reader), so
    // every object ends up with exactly one owner: its parent, the top-level
    // list, or, when its parent id names no object, the list of unattached
    // objects, which are never drawn.
    for (int32_t j = 0; j < count; j++) {
        // Each parent is found by a linear search over the records, so linking costs up to count
        // squared comparisons.
        int32_t parentId = scene.objects[j].parentId;
        Object* parent = nullptr;
        for (int32_t i = 0; i < count && !parent; i++)
            if (scene.objects[i].id == parentId) parent = made[i];
        if (parent) parent->children.Append(made[j]);
        else if (parentId == kSceneNoParent) objects.Append(made[j]);
        else unattached.Append(made[j]);
    }
    return made[count - 1];
}
