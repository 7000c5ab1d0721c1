/*
 * Tests FxProcessor::LoadScript on scripts written by ScriptFile. [EFFECTS] lines declare an id
 * and an effect name, and [EVENT] blocks hold a type word, a value line and command lines.
 * [TRACKS] lines give named keys. DeclaredIds and CommandTexts flatten what was loaded so whole
 * results compare at once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "probe.h"

namespace {

std::vector<int32_t> DeclaredIds(FxProcessor& fx) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < fx.DeclarationCount(); i++) ids.push_back(fx.DeclarationAt(i)->id);
    return ids;
}

std::vector<std::string> CommandTexts(ScriptEvent* event) {
    std::vector<std::string> texts;
    for (ScriptCommand* c = event->commands.First(); c; c = event->commands.Next())
        texts.push_back(std::to_string(c->code) + "/" + std::to_string(c->target) + "/" + c->text);
    return texts;
}

// The text as a death test's pattern matching it literally.
std::string Literal(const std::string& text) {
    std::string pattern;
    for (char c : text) {
        // Characters that are special in a regular expression get a backslash, so messages with
        // parentheses, brackets or dots match as written.
        if (strchr("\\^$.|?*+()[]{}", c)) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

}  // namespace

TEST(Loader, SectionHeadersIgnoreCaseButNotTrailingSpaces) {
    FxProcessor fx;
    fx.LoadScript(ScriptFile(
        "1 SeqProbeA\n"                 // before any header: ignored
        "[effects]\n"
        "2 SeqProbeA\n"
        "[EFFECTS] \n"                  // trailing space: not a header; ends the section
        "3 SeqProbeA\n"
        "[Effects]   // declarations\n" // spaces before a comment go with it
        "4 SeqProbeA\n").Name());
    // 1 comes before any header and 3 after the line that is not a header, so only 2 and 4 are
    // declared.
    EXPECT_EQ(DeclaredIds(fx), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(fx.EventCount(), 0);
    EXPECT_EQ(fx.CurrentEvent(), nullptr);
}

TEST(Loader, LinesAreCleanedAndNumbersReadLikeStrtol) {
    FxProcessor fx;
    fx.LoadScript(ScriptFile(
        "[EFFECTS]\n"
        "\t7\tSeqProbeA  and the rest\n"
        "   // a comment-only line\n"
        "      \n"
        "010 SeqProbeB//comment\n"
        "0x10 SeqProbeB\n"
        "-3 SeqProbeA\n"
        "[EVENT]\n"
        "TIME\n"
        "0.1\n"
        "1 7\n"
        "99   // finish\n"
        "4\t7 Speed: 3  \n"
        "5\n"
        "[event]\n"
        "TIME   // seconds\n"
        "2.5\n"
        "2 7").Name());  // no line end: lost
    // Ids are read with base detection: 010 is octal 8, 0x10 is 16 and -3 is kept. Text after the
    // name, such as "and the rest", is dropped.
    EXPECT_EQ(DeclaredIds(fx), (std::vector<int32_t>{7, 8, 16, -3}));
    EXPECT_STREQ(fx.DeclarationAt(0)->name, "SeqProbeA");
    EXPECT_STREQ(fx.DeclarationAt(1)->name, "SeqProbeB");

    ASSERT_EQ(fx.EventCount(), 2);
    ScriptEvent* first = fx.EventAt(0);
    EXPECT_EQ(first, fx.CurrentEvent());
    EXPECT_EQ(first->type, EVENTTYPE_TIME);
    EXPECT_EQ(first->time, (double)0.1f);  // single precision
    // Codes 99 and 5 have no target and get 0. The stored text loses a comment and the spaces
    // before it, and its tab becomes a space. Trailing spaces on a line with no comment stay, as
    // after "Speed: 3".
    EXPECT_EQ(CommandTexts(first),
              (std::vector<std::string>{"1/7/1 7", "99/0/99", "4/7/4 7 Speed: 3  ", "5/0/5"}));
    EXPECT_EQ(fx.EventAt(1)->time, 2.5);
    // The final "2 7" has no line end and is dropped, so the second event has no commands.
    EXPECT_TRUE(fx.EventAt(1)->commands.IsEmpty());
}

TEST(Loader, SectionsAccumulateInAnyOrder) {
    FxProcessor fx;
    fx.LoadScript(ScriptFile(
        "[EFFECTS]\n1 SeqProbeA\n"
        "[EVENT]\nTIME\n1\n1 1\n"
        "[EFFECTS]\n2 SeqProbeB\n"
        "[EVENT]\nMUSIC\n1 2\n"        // no value line
        "[EVENT]\nFRAME\n010\n"
        "[EVENT]\nKEY\n0x20\n"
        "[EVENT]\n").Name());          // ends right after the header: no event
    // A second [EFFECTS] section adds to the declarations of the first rather than replacing them.
    EXPECT_EQ(DeclaredIds(fx), (std::vector<int32_t>{1, 2}));
    // The last [EVENT] has nothing after it and adds no event, so four remain.
    ASSERT_EQ(fx.EventCount(), 4);
    // MUSIC takes no value line, so "1 2" right after it is its first command.
    EXPECT_EQ(fx.EventAt(1)->type, EVENTTYPE_MUSIC);
    EXPECT_EQ(CommandTexts(fx.EventAt(1)), (std::vector<std::string>{"1/2/1 2"}));
    EXPECT_EQ(fx.EventAt(2)->type, EVENTTYPE_FRAME);
    // FRAME and KEY values use the same base detection: 010 is 8 and 0x20 is 32.
    EXPECT_EQ(fx.EventAt(2)->value, 8);
    EXPECT_EQ(fx.EventAt(3)->type, EVENTTYPE_KEY);
    EXPECT_EQ(fx.EventAt(3)->value, 32);
}

// A line ending in a bare LF would lose its last character to the two-byte
// line end (a header "[EFFECTS]" would not match, and the section would be
// silently dropped): it is a fault that names the line.
TEST(LoaderDeathTest, BareLineFeedIsFatal) {
    ScriptFile file("[EFFECTS]\r\n12 SeqProbeA\r\n[EVENT]\nTIME\r\n", false);
    EXPECT_EXIT(
        {
            FxProcessor fx;
            fx.LoadScript(file.Name());
        },
        testing::ExitedWithCode(1),
        std::string(file.Name()) + ", line 3: line ends in a bare LF \\(lines must end in CR LF\\)");
}

TEST(Loader, LongestLineAndNameAreAccepted) {
    // 255 characters is the longest name accepted; 256 is fatal, as in the long-name case below.
    std::string name(255, 'N');
    std::string command = "4 1 " + std::string(1018, 'x');  // 1022 characters + CR LF
    FxProcessor fx;
    fx.LoadScript(ScriptFile("[EFFECTS]\n1 " + name + "\n[EVENT]\nTIME\n0\n" + command + "\n").Name());
    EXPECT_EQ(fx.DeclarationAt(0)->name, name);
    EXPECT_EQ(fx.EventAt(0)->commands.First()->text, command);
}

// Every fault names the script file and the line, and ends the program; under
// a guard (the preview's) it unwinds as that value instead.
TEST(LoaderDeathTest, BadScriptsAreFatal) {
    struct Case {
        const char* what;
        std::string script;
        int32_t line;
        std::string message;  // after "<file>, line N: "
    } cases[] = {
        {"over-long line", "[EFFECTS]\n1 " + std::string(1021, 'x') + "\n",
         2, "line longer than 1022 characters"},
        {"over-long unterminated line", "[EFFECTS]\n" + std::string(3000, 'x'),
         2, "line longer than 1022 characters"},
        {"long name", "[EFFECTS]\n1 " + std::string(256, 'N') + "\n",
         2, "effect name of 256 characters or more"},
        {"declaration without id", "[EFFECTS]\nSeqProbeA 1\n", 2, "declaration without an id: SeqProbeA 1"},
        {"declaration without name", "[EFFECTS]\n5  // name missing\n",
         2, "declaration without an effect name: 5"},
        {"command without code", "[EVENT]\nTIME\n1\nstart 1\n", 4, "command without a code: start 1"},
        {"start without target", "[EVENT]\nTIME\n1\n1\n", 4, "command 1 without a target id: 1"},
        {"end without target", "[EVENT]\nTIME\n1\n2 x\n", 4, "command 2 without a target id: 2 x"},
        {"parameters without target", "[EVENT]\nTIME\n1\n4\n", 4, "command 4 without a target id: 4"},
        {"empty value line", "[EVENT]\nTIME\n\n2\n", 3, "no number after TIME"},
        {"unreadable time", "[EVENT]\nTIME\nsoon\n", 3, "no number after TIME"},
        {"infinite time", "[EVENT]\nTIME\ninf\n", 3, "no number after TIME"},
        {"time at the end", "[EVENT]\nTIME\n", 3, "no number after TIME"},
        {"unreadable frame", "[EVENT]\nFRAME\nx\n", 3, "no number after FRAME"},
        {"unreadable key", "[EVENT]\nKEY\n\n", 3, "no number after KEY"},
        {"track name", "[TRACKS]\nbad-name @1 1\n", 2,
         "bad-name is no track name (letters, digits and _, at most 31 characters; HITS and FOLLOW are taken)"},
        {"long track name", "[tracks]\n" + std::string(32, 't') + " @1 1\n", 2,
         std::string(32, 't') + " is no track name (letters, digits and _, at most 31 characters; HITS and FOLLOW are taken)"},
        {"plain wait for a key", "[TRACKS]\nx 1 1\n", 2,
         "the time 1 of a track key must be an @ time (@SECONDS, @ORDER:ROW, @ORDER:ROW+SECONDS)"},
        {"not a number", "[TRACKS]\nx @1 nan\n", 2, "the value nan is neither a number nor a colour #RRGGBB"},
        {"short colour", "[TRACKS]\nx @1 #FFF\n", 2, "the value #FFF is neither a number nor a colour #RRGGBB"},
        {"interpolation", "[TRACKS]\nx @1 1 cubic\n", 2, "the interpolation cubic is none of step, linear, smooth, ramp"},
        {"key without a value", "[TRACKS]\nx @1\n", 2, "a track key is NAME WHEN VALUE [INTERPOLATION]: x @1"},
        {"FOLLOW short", "[TRACKS]\nFOLLOW 1 Color\n", 2,
         "FOLLOW takes an instance id, a parameter and a track: FOLLOW 1 Color"},
        {"key on the music without music", "[TRACKS]\nx @0:0 1\n", 2, "@0:0 is a time in the music, and there is no music"},
    };
    // Each case runs twice: once in a child that must exit with code 1 and print the file, line
    // and message, and once in this process under a FatalErrorGuard, where the same fault arrives
    // as a ShowFault.
    for (const Case& c : cases) {
        ScriptFile file(c.script);
        EXPECT_EXIT(
            {
                FxProcessor fx;
                fx.LoadScript(file.Name());
            },
            testing::ExitedWithCode(1), std::string(file.Name()) + ", line " + std::to_string(c.line) + ": " + Literal(c.message))
            << c.what;
        // The guard lives through the whole iteration, so it covers the load inside the try.
        FatalErrorGuard unwind;
        try {
            FxProcessor fx;
            fx.LoadScript(file.Name());
            // Reaching this line means the bad script loaded without a fault.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const ShowFault& fault) {
            EXPECT_EQ(fault.file, file.Name()) << c.what;
            EXPECT_EQ(fault.line, c.line) << c.what;
            EXPECT_EQ(fault.message, c.message) << c.what;
        }
    }
}

// This message names neither file nor line. It quotes the line found after [EVENT], upper-cased
// when it is a header, so [effects] shows as [EFFECTS].
TEST(LoaderDeathTest, EventWithoutTypeLineIsFatal) {
    struct Case {
        const char* script;
        const char* found;
    } cases[] = {
        {"[EVENT]\n[effects]\n1 SeqProbeA\n", "\\[EFFECTS\\]"},  // upper-cased as a header
        {"[EVENT]\ntime\n1\n", "time"},                         // type words are upper case
        {"[EVENT]\nTIME \n1\n", "TIME \n"},                      // nothing else on the line
    };
    // A type word must be upper case and alone on its line, so neither "time" nor "TIME " followed
    // by a space counts as a type.
    for (const Case& c : cases) {
        ScriptFile file(c.script);
        EXPECT_EXIT(
            {
                FxProcessor fx;
                fx.LoadScript(file.Name());
            },
            testing::ExitedWithCode(1),
            std::string("Nach \\[EVENT\\] kein passendes Kommando gefunden!! Folgendes gefunden: ") + c.found)
            << c.script;
    }
}

// The message must contain the missing file's name.
TEST(LoaderDeathTest, MissingScriptIsFatal) {
    EXPECT_EXIT(
        {
            FxProcessor fx;
            fx.LoadScript("no-such-file.script");
        },
        testing::ExitedWithCode(1), "no-such-file.script");
}
