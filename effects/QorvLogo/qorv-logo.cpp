/*
 * Builds the logo scene, one light and one camera, then drives that camera. Until timeToDisplay,
 * each Advance samples both paths at the script time. Past it, the first Advance freezes the path
 * position into the shared run state, and every later Advance places the camera there and then
 * steps the rise. Only ResetRunState restarts the rise.
 */
#include "effects/QorvLogo/qorv-logo.h"

#include "Base/System/params.h"

namespace {

// The rise after the path, shared by every instance for the whole run; these
// are its values at the start of a run (ResetEffectRunState puts them back).
struct QorvLogoRunState {
    bool riseStarted = false;
    Point3 risePosition = {0, 0, 0};
    float riseSpeed = kQorvRiseStartSpeed;
};
QorvLogoRunState shared;

}  // namespace

QorvLogo::QorvLogo(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : FlatWorld(left, top, right, bottom) {
    objectGenerator = 0;
    logo = LoadScene(kSceneName);
    // Edits the material of the loaded logo object itself, so every face using it gets these
    // colours.
    Material& m = materials.Get(logo->material);
    m.ambient[0] = 0.4f, m.ambient[1] = 0.1882353f, m.ambient[2] = 0.08f;
    m.diffuse[0] = 0.4f, m.diffuse[1] = 0.1882353f, m.diffuse[2] = 0.08f;
    m.specular[0] = 0.7f, m.specular[1] = 0.32941177f, m.specular[2] = 0.14f;
    m.specularStrength = 0.2f;

    camera = new Camera(left, top, right, bottom, 1.0f);
    camera->SetPosition(0, -11, -300);
    camera->SetRotation(1.57075f, -0.5f, 0);
    cameras.Append(camera);

    Light* light = AddLight();
    light->Enable();
    light->SetPosition(0, 0, 1000, 8000);
    light->SetColour(1.5f, 1.5f, 1.5f);

    FillQorvPaths(positionPath, rotationPath);
}

void QorvLogo::ResetRunState() { shared = QorvLogoRunState{}; }

void QorvLogo::Advance(double time) {
    if (time <= timeToDisplay) {
        Point3 position = positionPath.Evaluate((float)time);
        Point3 rotation = rotationPath.Evaluate((float)time);
        camera->SetPosition(position.x, position.y, position.z);
        camera->SetRotation(rotation.x, rotation.y, rotation.z);
    } else {
        if (!shared.riseStarted) {
            // Sampled at the first time past timeToDisplay, not at timeToDisplay itself; the
            // angles keep their last path values.
            shared.risePosition = positionPath.Evaluate((float)time);
            shared.riseStarted = true;
        }
        // The camera is placed before the step, so the first frame of the rise shows the frozen
        // point.
        camera->SetPosition(shared.risePosition.x, shared.risePosition.y, shared.risePosition.z);
        QorvRiseStep(&shared.risePosition.y, &shared.riseSpeed);
    }
    FlatWorld::Advance(time);
}

void QorvLogo::SetParameters(const char* text) {
    // Read before FlatWorld's own names; a text without it keeps the current value.
    ReadFloatParameter(text, kParameterNames[0], &timeToDisplay);
    FlatWorld::SetParameters(text);
}
