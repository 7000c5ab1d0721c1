/*
 * Implements the path controllers, the animations that drive them and the list that advances them
 * each frame. Bounce and eased controllers turn a position into a fraction t of their duration,
 * compute in long double and round the point to float; from t = 1 on they return their end point.
 * An Animation joins gAnimationList when constructed, and each Update adds the clock's step times
 * the speed to every active animation's position. Controllers and animations are allocated through
 * a registry that is never destroyed.
 */
#include "Base/System/controller.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {
// The paths are computed in extended precision and stored as floats.
constexpr long double kPi = 3.141592653589793;
}  // namespace

float Controller::Get1D(float) const { FatalError("Not a 1D-Controller"); }

Point2& Controller::Get2D(Point2&, float) const { FatalError("Not a 2D-Controller"); }

Point3& Controller::Get3D(Point3&, float) const { FatalError("Not a 3D-Controller"); }

void BounceController::SetPath(float fromX, float fromY, float toX, float toY) {
    origin = {toX, toY};
    delta = {toX - fromX, toY - fromY};
}

void BounceController::SetBounces(int32_t count) { bounces = count - 1; }

Point2& BounceController::Get2D(Point2& out, float position) const {
    long double t = (long double)position / duration;
    if (t >= 1) {
        out = origin;
        return out;
    }
    // With SetBounces(5), bounces is 4. At t = 0.125 the sine is 1, so c = 0.875 and the point
    // lies 0.875 of the way back from "to" towards "from".
    long double c = fabsl(sinl(t * bounces * kPi)) * (1 - t);
    out.x = (float)(origin.x - c * delta.x);
    out.y = (float)(origin.y - c * delta.y);
    return out;
}

void EasedPathController::SetPath(float fromX, float fromY, float toX, float toY) {
    origin = {fromX, fromY};
    delta = {toX - fromX, toY - fromY};
}

Point2& EasedPathController::Get2D(Point2& out, float position) const {
    long double t = (long double)position / duration;
    // Ease is only called below t = 1; from there on f = 1 lands on origin + delta.
    long double f = t >= 1 ? 1 : Ease(t);
    out.x = (float)(origin.x + f * delta.x);
    out.y = (float)(origin.y + f * delta.y);
    return out;
}

Animation::Animation(Controller* controller, float position, float speed)
    : active(true), speed(speed), position(position), controller(controller) {
    gAnimationList.Add(this);
}

void Animation::Restart(Controller* newController, float newPosition, float newSpeed) {
    controller = newController;
    position = newPosition;
    speed = newSpeed;
    active = true;
}

Point2& Animation::Current2D(Point2& out) const { return controller->Get2D(out, position); }

void AnimationList::Add(Animation* animation) { animations.Append(animation); }

void AnimationList::ResetRun() {
    animations.Clear();
    lastTime = 0;
    timeBefore = 0;
}

void AnimationList::Update(float time) {
    // timeBefore must take the old lastTime before that is overwritten. Updates at 1.0 and then
    // 1.5 advance a speed-2 animation by 2 and then by 1; inactive animations skip those steps for
    // good.
    timeBefore = lastTime;
    lastTime = time;
    float delta = time - timeBefore;
    for (Animation* a = animations.First(); a; a = animations.Next())
        if (a->active) a->position = delta * a->speed + a->position;
}

namespace {
// Never destroyed: the blocks stay listed through the static teardown.
std::vector<void*>& LifetimeRegistry() {
    // Allocated and never deleted, so the registry outlives every static destructor that might
    // still release a block.
    static std::vector<void*>* registry = new std::vector<void*>();
    return *registry;
}
}  // namespace

void* AllocateForProgramLifetime(size_t size) {
    void* pointer = ::operator new(size);
    LifetimeRegistry().push_back(pointer);
    return pointer;
}

void ReleaseProgramLifetime(void* pointer) {
    if (!pointer) return;
    std::vector<void*>& registry = LifetimeRegistry();
    // Searching from the back removes the latest listing of the pointer; std::next(found).base()
    // is the forward iterator to that same element. A pointer that is not listed is still freed.
    auto found = std::find(registry.rbegin(), registry.rend(), pointer);
    if (found != registry.rend()) registry.erase(std::next(found).base());
    ::operator delete(pointer);
}

Controller* NewEaseOutPath(float duration, float fromX, float fromY, float toX, float toY) {
    EaseOutController* controller = new EaseOutController(duration);
    controller->SetPath(fromX, fromY, toX, toY);
    return controller;
}

Controller* NewEaseInPath(float duration, float fromX, float fromY, float toX, float toY) {
    EaseInController* controller = new EaseInController(duration);
    controller->SetPath(fromX, fromY, toX, toY);
    return controller;
}
