// The show script as shipped: well formed for the loader, naming only
// registered effects and declared ids, and played through in-process (as the
// main loop does, frame k at k / 70 s) it ends by its finish command after
// 20 to 30 seconds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Base/System/fx-processor.h"

namespace {

const char kDataDir[] = LUMORA_SOURCE_DIR "/data";

TEST(ShowScript, EveryLineEndsWithCrLf) {
    std::ifstream in(std::string(kDataDir) + "/velmor.script", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    // The loader drops a last line without a line end and cuts the character
    // before a bare LF.
    EXPECT_EQ(text.back(), '\n');
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
        }
    }
}

TEST(ShowScript, LoadsAndPlaysToItsFinish) {
    ASSERT_EQ(chdir(kDataDir), 0);
    gFxProcessor.LoadScript("velmor.script");

    std::set<int32_t> ids;
    ASSERT_GT(gFxProcessor.DeclarationCount(), 0);
    for (int32_t i = 0; i < gFxProcessor.DeclarationCount(); i++) {
        EffectDeclaration* declaration = gFxProcessor.DeclarationAt(i);
        EXPECT_NE(gFxProcessor.FindEffect(declaration->name), nullptr) << declaration->name;
        EXPECT_TRUE(ids.insert(declaration->id).second) << "id " << declaration->id << " declared twice";
    }
    ASSERT_GT(gFxProcessor.EventCount(), 0);
    for (int32_t e = 0; e < gFxProcessor.EventCount(); e++) {
        ScriptEvent* event = gFxProcessor.EventAt(e);
        EXPECT_EQ(event->type, EVENTTYPE_TIME) << "event " << e;
        for (ScriptCommand* c = event->commands.First(); c; c = event->commands.Next()) {
            EXPECT_TRUE(c->code == COMMAND_START || c->code == COMMAND_END ||
                        c->code == COMMAND_SETPARAMETERS || c->code == COMMAND_FINISH)
                << c->text;
            if (c->code != COMMAND_FINISH) {
                EXPECT_EQ(ids.count(c->target), 1u) << c->text;
            }
        }
    }

    // The main loop's order: the finish flag ends the run after the frame
    // that follows the one that set it.
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight);
    int64_t frames = 0;
    bool keepRunning = true;
    while (keepRunning && frames < 70 * 60) {
        if (gFxProcessor.IsFinished()) keepRunning = false;
        gFxProcessor.AdvanceAll((double)frames / 70);
        gFxProcessor.DrawAll(frame.data(), kScreenWidth);
        frames++;
    }
    EXPECT_TRUE(gFxProcessor.IsFinished());
    EXPECT_GE(frames, 20 * 70);
    EXPECT_LE(frames, 30 * 70);
    gFxProcessor.DeleteAllInstances();
}

}  // namespace
