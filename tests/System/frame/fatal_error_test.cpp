// Fatal errors as values: a guard's hook gets the fault whole (file, line,
// message), guards nest, and the fault is worded in one place.
#include <gtest/gtest.h>

#include <string>

#include "Base/System/utils.h"

namespace {

// The outer guard's own way to unwind, told apart from ThrowShowFault's.
struct OuterUnwound {
    ShowFault fault;
};
[[noreturn]] void ThrowOuter(const ShowFault& fault) { throw OuterUnwound{fault}; }

}  // namespace

// The preview runs the check inside its own guard: when the check's guard
// ends, a fault must unwind to the preview again, not end the program.
TEST(FatalErrorGuard, AnInnerGuardPutsTheOuterOneBack) {
    {
        FatalErrorGuard outer(ThrowOuter);
        {
            FatalErrorGuard inner;
            try {
                FatalError("inner %d", 1);
            } catch (const ShowFault& fault) {
                EXPECT_EQ(fault.Text(), "inner 1");
                EXPECT_EQ(fault.line, 0);
            }
        }
        try {
            FatalFault(ShowFault{"velmor.script", 12, "no number after TIME"});
            ADD_FAILURE() << "the outer guard did not unwind";
        } catch (const OuterUnwound& unwound) {
            EXPECT_EQ(unwound.fault.file, "velmor.script");
            EXPECT_EQ(unwound.fault.line, 12);
            EXPECT_EQ(unwound.fault.message, "no number after TIME");
        }
    }
    // And with the outer guard gone, no hook is left behind.
    EXPECT_EQ(SetFatalErrorHook(nullptr), nullptr);
}

TEST(ShowFault, TextNamesTheFileAndTheLineWhereItHasThem) {
    EXPECT_EQ((ShowFault{"velmor.script", 3, "id 9 is not declared"}).Text(),
              "velmor.script, line 3: id 9 is not declared");
    EXPECT_EQ((ShowFault{"intro\\velmor.mod", 0, "the music player refuses the module"}).Text(),
              "intro\\velmor.mod: the music player refuses the module");
    EXPECT_EQ((ShowFault{"", 0, "File not found or could not be opened: a.tga"}).Text(),
              "File not found or could not be opened: a.tga");
    EXPECT_TRUE(ShowFault().IsEmpty());
}
