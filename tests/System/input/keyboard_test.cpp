// The keyboard service with a scripted key source and the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/System/input.h"
#include "Base/System/timer.h"

namespace {

// Gives out the pending events oldest first, at most max per call, so a longer backlog needs
// several calls; CloseRequested reports the closed flag.
class FakeKeys : public KeySource {
public:
    std::vector<KeyEvent> pending;
    bool closed = false;

    int32_t TakeKeyEvents(KeyEvent* out, int32_t max) override {
        int32_t n = 0;
        while (n < max && !pending.empty()) {
            out[n++] = pending.front();
            pending.erase(pending.begin());
        }
        return n;
    }
    bool CloseRequested() override { return closed; }
};

// One listener call: the letter of the listener that got it, then the code, pressed flag and value
// it was given.
struct Call {
    char who;
    int32_t code;
    int32_t pressed;
    float value;
};

// Records every call into a shared log; returns false for one chosen code.
class Recorder : public KeyListener {
public:
    // The default stopCode of -1 stops nothing here, because no event with code -1 reaches a
    // listener.
    Recorder(char who, std::vector<Call>* log, int32_t stopCode = -1)
        : who(who), log(log), stopCode(stopCode) {}
    bool OnKey(int32_t code, int32_t pressed, float value) override {
        log->push_back({who, code, pressed, value});
        return code != stopCode;
    }
    char who;
    std::vector<Call>* log;
    int32_t stopCode;
};

class KeyboardTest : public testing::Test {
protected:
    void SetUp() override {
        // On the virtual clock the time Poll sees depends only on SetVirtualFrames, so held times
        // are exact.
        Clock::UseVirtual();
        Clock::SetVirtualFrames(700);  // 10 s
        keyboard.Init(&keys);
    }
    // These only queue events in the fake source; listeners see them on the next Poll.
    void Press(int32_t code) { keys.pending.push_back({code, true}); }
    void Release(int32_t code) { keys.pending.push_back({code, false}); }

    FakeKeys keys;
    Keyboard keyboard;
    std::vector<Call> log;
};

TEST_F(KeyboardTest, ListenersRunInOrderAndStopAtTheFirstFalse) {
    Recorder a('a', &log), b('b', &log, kKeySpace), c('c', &log);
    keyboard.AddListener(&a);
    keyboard.AddListener(&b);
    keyboard.AddListener(&c);

    Press(kKeySpace);   // b stops it: c never sees it
    Press(kKeyF1);      // the stop was for that event only
    // Poll returns 0 while the run goes on.
    EXPECT_EQ(keyboard.Poll(), 0);

    // Space goes to a, then to b, which stops it; F1 goes to a, b and c: five calls in all.
    ASSERT_EQ(log.size(), 5u);
    const char order[] = "ababc";
    for (size_t i = 0; i < log.size(); i++) EXPECT_EQ(log[i].who, order[i]) << i;
    EXPECT_EQ(log[0].code, kKeySpace);
    EXPECT_EQ(log[0].pressed, 1);
    EXPECT_EQ(log[0].value, 0.0f);
    EXPECT_EQ(log[4].code, kKeyF1);
}

TEST_F(KeyboardTest, ReleaseValueIsMinusTheHeldTime) {
    Recorder a('a', &log);
    keyboard.AddListener(&a);
    Press(kKeySpace);
    keyboard.Poll();
    Clock::SetVirtualFrames(700 + 35);  // half a second later
    Release(kKeySpace);
    keyboard.Poll();

    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].value, 0.0f);
    EXPECT_EQ(log[1].pressed, 0);
    // The release value is minus the time held: -(735 - 700) / 70 = -0.5.
    EXPECT_NEAR(log[1].value, -0.5f, 1e-5);
    // The key's state keeps the release and the same negative time.
    EXPECT_EQ(keyboard.State(kKeySpace)->released, 1);
    EXPECT_NEAR(keyboard.State(kKeySpace)->time, -0.5, 1e-9);
}

TEST_F(KeyboardTest, PressAndReleaseInOnePollGiveZero) {
    Recorder a('a', &log);
    keyboard.AddListener(&a);
    Press(kKeySpace);
    Release(kKeySpace);
    keyboard.Poll();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].pressed, 1);
    EXPECT_EQ(log[1].pressed, 0);
    // Both events arrive in one Poll at one clock time, so the time held is 0.
    EXPECT_EQ(log[1].value, 0.0f);
}

TEST_F(KeyboardTest, EscapeEndsTheRunOnReleaseNotOnPress) {
    EXPECT_EQ(keyboard.Poll(), 0);
    Press(kKeyEscape);
    EXPECT_EQ(keyboard.Poll(), 0);
    EXPECT_EQ(keyboard.Poll(), 0);  // held
    Release(kKeyEscape);
    // -1 comes only once the release is seen, and Poll keeps returning -1 after that.
    EXPECT_EQ(keyboard.Poll(), -1);
    EXPECT_EQ(keyboard.Poll(), -1);  // stays ended
}

TEST_F(KeyboardTest, ClosingTheWindowEndsTheRun) {
    EXPECT_EQ(keyboard.Poll(), 0);
    keys.closed = true;
    EXPECT_EQ(keyboard.Poll(), -1);
}

TEST_F(KeyboardTest, CodesWithoutStateAreIgnored) {
    Recorder a('a', &log);
    keyboard.AddListener(&a);
    // 255, -1 and 1000 have no state entry (State(255) is null while State(254) exists), so they
    // reach no listener.
    Press(255);
    Press(-1);
    Press(1000);
    Release(255);
    EXPECT_EQ(keyboard.Poll(), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(keyboard.State(255), nullptr);
    EXPECT_NE(keyboard.State(254), nullptr);
}

TEST_F(KeyboardTest, QueuedEventsComeBeforeTheWindowsAndNoneIsLost) {
    Recorder a('a', &log);
    keyboard.AddListener(&a);
    for (int i = 0; i < 40; i++) Press(kKeyF1 + i % 10);  // more than one batch
    EXPECT_TRUE(keyboard.QueueEvent({kKeySpace, true}));
    keyboard.Poll();
    // 41 events: the queued space, which comes first, then all 40 from the source, read over
    // several TakeKeyEvents calls within one Poll.
    ASSERT_EQ(log.size(), 41u);
    EXPECT_EQ(log[0].code, kKeySpace);
    for (int i = 0; i < 40; i++) EXPECT_EQ(log[1 + i].code, kKeyF1 + i % 10);

    // A full queue refuses further events instead of overrunning.
    for (int i = 0; i < Keyboard::kQueueSize; i++) EXPECT_TRUE(keyboard.QueueEvent({kKeySpace, true}));
    // The Poll above emptied the queue, so exactly kQueueSize events fit before one is refused.
    EXPECT_FALSE(keyboard.QueueEvent({kKeySpace, true}));
}

// Removes itself on its first key; the walk goes on with the next listener.
class OneShot : public KeyListener {
public:
    OneShot(Keyboard* keyboard, std::vector<Call>* log) : keyboard(keyboard), log(log) {}
    bool OnKey(int32_t code, int32_t pressed, float value) override {
        log->push_back({'o', code, pressed, value});
        // Removing itself inside OnKey leaves the walk over listeners able to go on with c.
        keyboard->RemoveListener(this);
        return true;
    }
    Keyboard* keyboard;
    std::vector<Call>* log;
};

TEST_F(KeyboardTest, RemovedListenersAreNotCalled) {
    Recorder a('a', &log), c('c', &log);
    OneShot once(&keyboard, &log);
    keyboard.AddListener(&a);
    keyboard.AddListener(&once);
    keyboard.AddListener(&c);
    Press(kKeySpace);
    keyboard.Poll();
    keyboard.RemoveListener(&a);
    Press(kKeyF1);
    keyboard.Poll();

    std::string order;
    for (const Call& call : log) order += call.who;
    // Space reaches a, once and c; once removes itself and the test removes a, so F1 reaches only
    // c.
    EXPECT_EQ(order, "aocc");
}

TEST(KeyboardWithoutSource, OnlyQueuedEventsArrive) {
    Keyboard keyboard;
    EXPECT_EQ(keyboard.Poll(), 0);  // before Init: nothing to do
    // After Init(nullptr) events come only from QueueEvent, and a queued escape release still ends
    // the run.
    keyboard.Init(nullptr);
    keyboard.QueueEvent({kKeyEscape, true});
    EXPECT_EQ(keyboard.Poll(), 0);
    keyboard.QueueEvent({kKeyEscape, false});
    EXPECT_EQ(keyboard.Poll(), -1);
}

}  // namespace
