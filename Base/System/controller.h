// Controllers, animations and the global animation list.
//
// A controller maps a position in time to a point on a path; an animation ties
// a controller to the script clock with a speed. Effects create both on the
// heap and never free them: every animation stays in the global list (and
// keeps its controller alive) until the program ends. Effects give an existing
// animation a new path with Restart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Base/System/point.h"
#include "Base/System/utils.h"

// The base of every controller. Only Get2D is overridden by the kinds below;
// asking any controller for a kind of value it does not give is fatal.
// Controllers and animations live until the end of the program (effects hand
// them on and replace them without freeing them). Their memory is listed in a
// registry that is never torn down, so that a leak checker run at the exit
// sees them as kept, not lost; deleting one removes it from the registry.
void* AllocateForProgramLifetime(size_t size);
void ReleaseProgramLifetime(void* pointer);

class Controller {
public:
    static void* operator new(size_t size) { return AllocateForProgramLifetime(size); }
    static void operator delete(void* pointer) { ReleaseProgramLifetime(pointer); }
    explicit Controller(float duration) : duration(duration) {}
    virtual ~Controller() = default;

    virtual float Get1D(float position) const;                       // fatal: "Not a 1D-Controller"
    virtual Point2& Get2D(Point2& out, float position) const;        // fatal: "Not a 2D-Controller"
    virtual Point3& Get3D(Point3& out, float position) const;        // fatal: "Not a 3D-Controller"

    float Duration() const { return duration; }

protected:
    float duration;  // length of the motion in time units (seconds at speed 1)
};

// Bounces on the "to" point: starts there at t = 0, swings back towards the
// "from" point and falls back to "to" once per half-wave, the swings shrinking
// linearly to nothing at t = 1. With SetBounces(5) the path touches "to" at
// t = 0, 1/4, 2/4, 3/4 and 1.
class BounceController : public Controller {
public:
    explicit BounceController(float duration) : Controller(duration) {}
    void SetPath(float fromX, float fromY, float toX, float toY);  // origin = to
    void SetBounces(int32_t count);                                // half-waves = count - 1
    Point2& Get2D(Point2& out, float position) const override;

private:
    Point2 origin{0, 0};
    Point2 delta{0, 0};  // to - from
    int32_t bounces = 0;
};

// A path from one point to another, eased: from + Ease(t) * (to - from), t
// the position over the duration, the end point from t = 1 on.
class EasedPathController : public Controller {
public:
    explicit EasedPathController(float duration) : Controller(duration) {}
    void SetPath(float fromX, float fromY, float toX, float toY);  // origin = from
    Point2& Get2D(Point2& out, float position) const override;

protected:
    // The share of the way covered at t, for 0 <= t < 1.
    virtual long double Ease(long double t) const = 0;

private:
    Point2 origin{0, 0};
    Point2 delta{0, 0};
};

// Cubic ease in: t^3.
class EaseInController : public EasedPathController {
public:
    explicit EaseInController(float duration) : EasedPathController(duration) {}

protected:
    long double Ease(long double t) const override { return t * t * t; }
};

// Cubic ease out: 1 - (1 - t)^3.
class EaseOutController : public EasedPathController {
public:
    explicit EaseOutController(float duration) : EasedPathController(duration) {}

protected:
    long double Ease(long double t) const override {
        long double rest = 1 - t;
        return 1 - rest * rest * rest;
    }
};

// New controllers on a path, for effects that start animations; never
// released, like every controller an animation uses.
Controller* NewEaseOutPath(float duration, float fromX, float fromY, float toX, float toY);
Controller* NewEaseInPath(float duration, float fromX, float fromY, float toX, float toY);

// A controller driven by the script clock. The constructor appends the
// animation to gAnimationList, which advances it once per frame. The
// controller is not owned.
class Animation {
public:
    static void* operator new(size_t size) { return AllocateForProgramLifetime(size); }
    static void operator delete(void* pointer) { ReleaseProgramLifetime(pointer); }
    Animation(Controller* controller, float position, float speed);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // New path, position and speed; active again. Stays in the list.
    void Restart(Controller* controller, float position, float speed);
    // The controller's point at the current position.
    Point2& Current2D(Point2& out) const;

    float Position() const { return position; }
    bool IsActive() const { return active; }

private:
    friend class AnimationList;
    bool active;
    float speed;     // time units per second of the script clock
    float position;  // grows without limit; the controllers clamp at their end
    Controller* controller;
};

// Every animation, advanced once per frame by the main loop.
class AnimationList {
public:
    void Add(Animation* animation);
    // time: seconds of the script clock. Advances every active animation by
    // (time - time of the previous update) * speed; the first update counts
    // from 0.
    void Update(float time);
    // Drops every animation (their owners, the effects, are gone) and counts
    // from 0 again: the preview's fresh start.
    void ResetRun();

private:
    List<Animation> animations;  // not owned; the teardown releases only the nodes
    float lastTime = 0;
    float timeBefore = 0;
};

extern AnimationList gAnimationList;
