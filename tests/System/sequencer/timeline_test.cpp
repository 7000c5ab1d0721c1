#include <gtest/gtest.h>

#include <string>

#include "probe.h"

namespace {

// A sequencer of its own per test, with the probe creators registered under
// test names and under the real names whose priorities are special.
class Timeline : public testing::Test {
protected:
    void SetUp() override {
        ClearProbeLog();
        fx.Register("SeqProbeA", &gProbeA, 2);
        fx.Register("WhiteBlend", &gProbeA, 2);
        fx.Register("Balken1", &gProbeA, 2);
        fx.Register("ScreenClearer", &gProbeA, 1);
    }

    void Load(const std::string& script) { fx.LoadScript(ScriptFile(script).Name()); }

    std::vector<int32_t> Ids() {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < fx.InstanceCount(); i++) ids.push_back(fx.InstanceAt(i)->id);
        return ids;
    }

    int Serial(int32_t index) { return static_cast<ProbeEffect*>(fx.InstanceAt(index)->effect)->serial; }

    // The log entries with the given prefix ("draw", "advance", ...).
    std::vector<std::string> Logged(const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& entry : ProbeLog())
            if (entry.compare(0, prefix.size(), prefix) == 0) found.push_back(entry);
        return found;
    }

    FxProcessor fx;
};

const char* kThreeProbes =
    "[EFFECTS]\n1 SeqProbeA\n2 SeqProbeA\n3 SeqProbeA\n";

}  // namespace

// Each delay counts from the frame in which the previous event ran, and no
// more than one event runs per frame.
TEST_F(Timeline, DelaysCountFromThePreviousEventsFrame) {
    Load(std::string(kThreeProbes) +
         "[EVENT]\nTIME\n2\n1 1\n"
         "[EVENT]\nTIME\n0\n1 2\n"
         "[EVENT]\nTIME\n3\n1 3\n");
    struct Frame {
        double time;
        std::vector<int32_t> running;
    } frames[] = {
        {0.0, {}},
        {1.75, {}},
        {2.0, {1}},         // first event, due at 2
        {2.25, {2, 1}},     // delay 0: the next frame
        {5.0, {2, 1}},      // third due at 2.25 + 3
        {5.25, {3, 2, 1}},
    };
    for (const Frame& frame : frames) {
        fx.AdvanceAll(frame.time);
        EXPECT_EQ(Ids(), frame.running) << "at " << frame.time;
    }
}

TEST_F(Timeline, LayerOrderByPriorityNewestFirstAmongEquals) {
    Load("[EFFECTS]\n1 SeqProbeA\n2 SeqProbeA\n3 WhiteBlend\n4 ScreenClearer\n5 Balken1\n"
         "[EVENT]\nTIME\n0\n1 3\n1 1\n1 2\n1 4\n1 5\n");
    fx.AdvanceAll(0);
    ASSERT_EQ(Ids(), (std::vector<int32_t>{4, 5, 2, 1, 3}));
    int32_t priorities[] = {50, 10040, 10050, 10050, 22000};
    for (int i = 0; i < 5; i++) EXPECT_EQ(fx.InstanceAt(i)->priority, priorities[i]);

    // Started and advanced in the same frame; drawn in the same order.
    std::vector<std::string> order;
    for (int i = 0; i < 5; i++) order.push_back(std::to_string(Serial(i)));
    std::vector<std::string> advanced, drawn;
    for (const std::string& s : order) advanced.push_back("advance " + s), drawn.push_back("draw " + s);
    EXPECT_EQ(Logged("advance"), advanced);
    uint32_t pixel = 0;
    fx.DrawAll(&pixel, 320);
    EXPECT_EQ(Logged("draw"), drawn);
}

// The trigger runs the waiting event at once; the next delay counts from there.
TEST_F(Timeline, TriggerRunsTheCurrentEventNow) {
    Load(std::string(kThreeProbes) +
         "[EVENT]\nTIME\n10\n1 1\n"
         "[EVENT]\nTIME\n0.5\n1 2\n");
    fx.AdvanceAll(0.5);
    EXPECT_EQ(fx.InstanceCount(), 0);
    fx.TriggerNextEvent();
    fx.AdvanceAll(1.0);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1}));
    fx.AdvanceAll(1.25);  // the trigger was used up
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1}));
    fx.AdvanceAll(1.5);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2, 1}));
}

// After the last event an empty end event waits at the absolute time 100000.
TEST_F(Timeline, EndEventStandsByAfterTheLastEvent) {
    Load(std::string(kThreeProbes) + "[EVENT]\nTIME\n1\n1 1\n");
    fx.AdvanceAll(1.0);
    ScriptEvent* end = fx.CurrentEvent();
    ASSERT_NE(end, nullptr);
    EXPECT_NE(end, fx.EventAt(0));
    EXPECT_EQ(end->type, EVENTTYPE_TIME);
    EXPECT_EQ(end->time, 100000.0);
    EXPECT_TRUE(end->commands.IsEmpty());

    fx.TriggerNextEvent();
    fx.AdvanceAll(50.0);
    fx.AdvanceAll(100000.0);
    EXPECT_EQ(fx.CurrentEvent()->time, 100000.0);  // made again, not made relative
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1}));
    EXPECT_FALSE(fx.IsFinished());
}

TEST_F(Timeline, UnknownCodesAreSkippedAndFinishSetsTheFlag) {
    Load(std::string(kThreeProbes) +
         "[EVENT]\nTIME\n0\n5 1\n100 1\n-1 1\n"
         "[EVENT]\nTIME\n0\n99 // end of the show\n");
    fx.AdvanceAll(0);
    EXPECT_EQ(fx.InstanceCount(), 0);
    EXPECT_FALSE(fx.IsFinished());
    fx.AdvanceAll(0);
    EXPECT_TRUE(fx.IsFinished());
}

// An ended effect gets no further calls and is deleted only at the teardown;
// starting the declaration again makes a new object.
TEST_F(Timeline, EndThenStartMakesANewEffect) {
    int oldSerial;
    {
        FxProcessor local;
        local.Register("SeqProbeA", &gProbeA, 2);
        local.LoadScript(ScriptFile(std::string(kThreeProbes) +
                                    "[EVENT]\nTIME\n0\n1 1\n"
                                    "[EVENT]\nTIME\n1\n2 1\n2 1\n"  // the second end finds nothing
                                    "[EVENT]\nTIME\n1\n1 1\n4 1 Speed: 2\n")
                             .Name());
        local.AdvanceAll(0);
        Effect* old = local.InstanceAt(0)->effect;
        oldSerial = static_cast<ProbeEffect*>(old)->serial;
        local.AdvanceAll(1);
        EXPECT_EQ(local.InstanceCount(), 0);
        EXPECT_EQ(local.DeferredCount(), 1);
        local.AdvanceAll(2);
        ASSERT_EQ(local.InstanceCount(), 1);
        ProbeEffect* fresh = static_cast<ProbeEffect*>(local.InstanceAt(0)->effect);
        EXPECT_NE(fresh, old);
        EXPECT_EQ(fresh->parameters, "4 1 Speed: 2");

        std::vector<std::string> expected = {
            "new " + std::to_string(oldSerial), "advance " + std::to_string(oldSerial),
            "new " + std::to_string(fresh->serial), "params " + std::to_string(fresh->serial) + " 4 1 Speed: 2",
            "advance " + std::to_string(fresh->serial)};
        EXPECT_EQ(ProbeLog(), expected);

        int freshSerial = fresh->serial;  // the effect is gone after the next call
        local.DeleteAllInstances();
        EXPECT_EQ(local.InstanceCount(), 0);
        EXPECT_EQ(local.DeferredCount(), 1);
        EXPECT_EQ(ProbeLog().back(), "delete " + std::to_string(freshSerial));
        ClearProbeLog();
    }
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"delete " + std::to_string(oldSerial)}));
}

// Commands whose target is missing are skipped with a message naming the
// script line; an unregistered name starts nothing.
TEST_F(Timeline, CommandsWithoutTargetAreSkipped) {
    ScriptFile script(
        "[EFFECTS]\n1 NotAnEffect\n2 SeqProbeA\n"
        "[EVENT]\nTIME\n0\n"
        "1 1\n"
        "1 9\n"
        "4 2 Speed: 1\n"
        "2 2\n"
        "1 2\n");
    fx.LoadScript(script.Name());
    testing::internal::CaptureStderr();
    fx.AdvanceAll(0);
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2}));
    EXPECT_EQ(Logged("params"), std::vector<std::string>{});
    std::string name = script.Name();
    EXPECT_EQ(messages, "[MSG] " + name + " 8 : start of id 9 skipped: no declaration\n"
                        "[MSG] " + name + " 9 : parameters for id 2 skipped: not running\n");
}

TEST_F(Timeline, UnsupportedEventsAndCommandsAreFatal) {
    struct Case {
        const char* event;
        const char* message;
    } cases[] = {
        {"FRAME\n1000\n", "EVENTTYPE_FRAME todo\\.\\.\\."},
        {"KEY\n57\n", "EVENTTYPE_KEY todo\\.\\.\\."},
        {"MUSIC\n", "EVENTTYPE_MUSIC todo\\.\\.\\."},
        {"TIME\n0\n0 1\n", "COMMAND_INIT noch nicht unterstützt!"},
        {"TIME\n0\n1 1\n3 1\n", "COMMAND_ENDANDDELETE noch nicht unterstützt!"},
    };
    for (const Case& c : cases) {
        ScriptFile script(std::string(kThreeProbes) + "[EVENT]\n" + c.event);
        FxProcessor local;
        local.Register("SeqProbeA", &gProbeA, 2);
        local.LoadScript(script.Name());
        EXPECT_EXIT(local.AdvanceAll(0), testing::ExitedWithCode(1), c.message) << c.event;
    }
}

TEST_F(Timeline, NothingHappensWithoutAScript) {
    fx.TriggerNextEvent();
    fx.AdvanceAll(5);
    EXPECT_EQ(fx.CurrentEvent(), nullptr);
    EXPECT_EQ(fx.CreateInstance("SeqProbeA", 50, 0), 1);
    fx.AdvanceAll(6);
    EXPECT_EQ(Logged("advance").size(), 1u);
}
