/*
 * Checks a scene against the QorvLogo camera flight. DrawnVertices rebuilds every drawn vertex's
 * world position by chaining the parent matrices; QorvCameraFrames samples the camera once per
 * frame, first along the two 14-key splines and then through the rise. CheckQorvPath carries every
 * vertex into each frame's view, records the nearest depth reached and when, and gathers projected
 * screen bounds and depth range at three held times. The check fails only when the nearest depth
 * falls below minDepth.
 */
#include "tools/scenebuild/camera-path.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "Base/System/spline.h"
#include "Base/System/timer.h"
#include "effects/QorvLogo/qorv-camera-path.h"

namespace {

// Camera rectangle (0, 0, 320, 240), fov 1.
constexpr float kCentreX = 160.0f, kCentreY = 120.0f, kFocal = 240.0f;

// Every drawn object's vertices in world space, the way the loader and the
// scene walk put them there.
std::vector<Vector4> DrawnVertices(const SceneFile& scene) {
    // Maps ids to indices; if two objects share an id, the later one wins.
    std::unordered_map<int32_t, size_t> byId;
    for (size_t i = 0; i < scene.objects.size(); i++) byId[scene.objects[i].id] = i;
    std::vector<Vector4> out;
    for (const SceneObject& object : scene.objects) {
        // World matrix: the chain of FromAngles from the top down; objects
        // below an unknown parent are not drawn.
        std::vector<const SceneObject*> chain;
        const SceneObject* o = &object;
        bool drawn = true;
        // Climbs from the object to its root, so the chain ends with the topmost ancestor.
        for (;;) {
            chain.push_back(o);
            if (o->parentId == kSceneNoParent) break;
            auto found = byId.find(o->parentId);
            if (found == byId.end()) {
                drawn = false;
                break;
            }
            o = &scene.objects[found->second];
        }
        if (!drawn) continue;
        Matrix4 world;
        SetIdentity(world);
        // Applies the chain from the root (last in the chain) down to the object itself.
        for (size_t k = chain.size(); k-- > 0;) {
            Matrix4 local;
            FromAngles(local, chain[k]->rotation.x, chain[k]->rotation.y, chain[k]->rotation.z,
                       chain[k]->position.x, chain[k]->position.y, chain[k]->position.z);
            Multiply(world, local, world);
        }
        // The loader's move into the object's frame: Rt (v - position).
        Matrix4 rotation, back;
        // Built with no translation, so only the object's own rotation is undone before the world
        // matrix puts it back along with every parent.
        FromAngles(rotation, object.rotation.x, object.rotation.y, object.rotation.z, 0, 0, 0);
        Transpose(rotation, back);
        for (const Vector3& v : object.vertices) {
            Vector4 local, w;
            Transform(back, {v.x - object.position.x, v.y - object.position.y, v.z - object.position.z, 1.0f},
                      local);
            Transform(world, local, w);
            out.push_back(w);
        }
    }
    return out;
}

// The camera's 14-key paths, as QorvLogo flies them.
struct QorvPaths {
    Spline3D positions{kQorvPathKeys}, rotations{kQorvPathKeys};
    QorvPaths() { FillQorvPaths(positions, rotations); }
    CameraPose At(float t) {
        Point3 p = positions.Evaluate(t), r = rotations.Evaluate(t);
        return {{p.x, p.y, p.z}, {r.x, r.y, r.z}};
    }
};

}  // namespace

// Builds both splines again on every call; use QorvCameraFrames when many times are needed.
CameraPose QorvCameraAt(float t) { return QorvPaths().At(t); }

std::vector<CameraPose> QorvCameraFrames() {
    QorvPaths paths;
    std::vector<CameraPose> frames;
    int frame = 0;
    // Spline frames run up to and including kQorvDefaultTimeToDisplay.
    for (; frame / (float)kFramesPerSecond <= kQorvDefaultTimeToDisplay; frame++)
        frames.push_back(paths.At(frame / (float)kFramesPerSecond));
    // The rise starts from the pose of the first frame past that time and changes only y; the
    // rotation, x and z stay fixed.
    CameraPose rise = paths.At(frame / (float)kFramesPerSecond);
    float speed = kQorvRiseStartSpeed;
    for (;;) {
        frames.push_back(rise);
        // The pose that reaches kQorvRiseTop is pushed before the loop stops, so the last frame is
        // at or above the top.
        if (rise.position.y <= kQorvRiseTop) break;
        QorvRiseStep(&rise.position.y, &speed);
    }
    return frames;
}

bool CheckQorvPath(const SceneFile& scene, float minDepth, PathReport& report, std::string& fault) {
    std::vector<Vector4> vertices = DrawnVertices(scene);
    std::vector<CameraPose> frames = QorvCameraFrames();
    report.nearestDepth = INFINITY;
    report.nearestTime = 0;
    // A held time the frames never reach, or one where no vertex is in front of the camera, keeps
    // the starting infinities in its pose.
    const float heldTimes[3] = {3.0f, 8.0f, 20.0f};
    const char* heldNames[3] = {"start (t = 3 s)", "middle (t = 8 s)", "end (t = 20 s)"};
    for (int i = 0; i < 3; i++)
        report.poses[i] = {heldNames[i], heldTimes[i], INFINITY, INFINITY, -INFINITY, -INFINITY, INFINITY, -INFINITY};

    for (size_t f = 0; f < frames.size(); f++) {
        float t = f / (float)kFramesPerSecond;
        Matrix4 view;
        // The view is built from the camera's angles and its negated position, so the camera sits
        // at the origin looking along +z.
        FromAngles(view, frames[f].rotation.x, frames[f].rotation.y, frames[f].rotation.z, -frames[f].position.x,
                   -frames[f].position.y, -frames[f].position.z);
        PathReport::Pose* held = nullptr;
        for (PathReport::Pose& pose : report.poses)
            if (f == (size_t)std::lrint(pose.t * (float)kFramesPerSecond)) held = &pose;
        for (const Vector4& v : vertices) {
            Vector4 p;
            Transform(view, v, p);
            // Every vertex counts, including those behind the camera, where z is negative.
            if (p.z < report.nearestDepth) {
                report.nearestDepth = p.z;
                report.nearestTime = t;
            }
            if (held && p.z > 0) {
                // Pinhole projection about the centre of a 320 x 240 view: p = (10, 0, 240) gives
                // x = 160 + 240 * 10 / 240 = 170.
                float x = kCentreX + kFocal * p.x / p.z, y = kCentreY + kFocal * p.y / p.z;
                held->left = std::fmin(held->left, x);
                held->right = std::fmax(held->right, x);
                held->top = std::fmin(held->top, y);
                held->bottom = std::fmax(held->bottom, y);
                held->nearDepth = std::fmin(held->nearDepth, p.z);
                held->farDepth = std::fmax(held->farDepth, p.z);
            }
        }
    }
    // On failure, fault names the depth, the time it was reached and the required minimum.
    if (report.nearestDepth < minDepth) {
        char text[160];
        snprintf(text, sizeof(text), "a vertex comes to depth %.2f at %.3f s (at least %.2f is needed)",
                 report.nearestDepth, report.nearestTime, minDepth);
        fault = text;
        return false;
    }
    return true;
}
