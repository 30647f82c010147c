// The plot buffer and graph window commands as typed lines, on a plot
// library and data-analysis windows of the test's own that record every
// call with its texts: what reaches the library, unevaluated or evaluated,
// and what each command refuses. Also "gus" and the "update" macro.
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/plotcmd.h"
#include "cmd/shell_hooks.h"
#include "exec/process.h"
#include "expr/macro.h"
#include "frame_testing.h"

namespace {

// The fakes append here and Run empties it before each line, so after a Run it holds the calls of
// that line alone, in order.
std::vector<std::string> calls;  // one text per library call
// Nonzero stands for success. With 0 the commands print their failure message.
// daw_add_update_commands goes by the window name instead and ignores this.
int answer = 1;                   // what the library answers
std::vector<std::string> updates;  // refresh commands of window "g1"

// The brackets keep an omitted argument apart from an empty one: a null pointer gives "none",
// while "" gives "[]", as a bare graph_debug does.
std::string Opt(const char *text) { return text ? std::string("[") + text + "]" : "none"; }

// With argc 0 the result is empty, which is why the expected text for graphmn ends in a space
// after its flag.
std::string Args(char **argv, int argc) {
    std::string s;
    for (int i = 0; i < argc; i++)
        s += std::string(i ? "|" : "") + argv[i];
    return s;
}

}  // namespace

// These fakes stand outside the unnamed namespace because the command code links to them by name.
// Inside it they would be local to this file and the commands could not reach them.
int qel_buffer_append(const char *d, const char *s, const char *size) {
    calls.push_back(std::string("append ") + d + " " + s + " " + Opt(size));
    return answer;
}
int qel_buffer_delete(const char *name) {
    calls.push_back(std::string("delete ") + name);
    return answer;
}
int qel_buffer_memory_get(const char *lvalue, const char *count, const char *name) {
    calls.push_back(std::string("memget ") + Opt(lvalue) + " " + Opt(count) + " " + name);
    return answer;
}
int qel_buffer_raw_memory_get(const char *a, const char *t, const char *c, const char *n,
                              const char *interleave) {
    calls.push_back(std::string("raw ") + Opt(a) + Opt(t) + Opt(c) + " " + n + " " + Opt(interleave));
    return answer;
}
int qel_graph_window_position_window(const char *w, const char *x, const char *y, const char *wd,
                                     const char *h) {
    calls.push_back(std::string("position ") + w + " " + Opt(x) + Opt(y) + Opt(wd) + Opt(h));
    return answer;
}
// The arguments are copied into the text during the call, so the record stays valid whatever
// becomes of argv afterwards.
int qel_graph_window_set(const char *w, const char *script, char **argv, int argc) {
    calls.push_back(std::string("graph ") + w + " " + script + " " + std::to_string(argc) + ":" +
                    Args(argv, argc));
    return answer;
}
int qel_graph_window_set_debug_mode(const char *text) {
    calls.push_back("debug " + Opt(text));
    return answer;
}
// The flag is recorded ahead of the arguments because it is what tells the two commands apart:
// graphm passes 1 and graphmn passes 0.
int qel_graph_window_set_screen_script(const char *w, const char *script, char **argv, int argc,
                                       int flag) {
    calls.push_back(std::string("screen ") + w + " " + script + " " + std::to_string(flag) + " " +
                    Args(argv, argc));
    return answer;
}
int daw_add_update_command(const char *w, const char *command) {
    calls.push_back(std::string("add ") + w + " " + Opt(command));
    return answer;
}
// Hands the text over in pieces through the callback, with "; " only between commands, so one
// command gets no separator. A window other than "g1" answers 0 and appends nothing. The call is
// not recorded in calls.
int daw_add_update_commands(const char *w, UDFAppendFn append) {
    if (std::string(w) != "g1")
        return 0;
    for (size_t i = 0; i < updates.size(); i++) {
        if (i)
            append("; ");
        append(updates[i].c_str());
    }
    return 1;
}
int daw_clear_update_commands(const char *w) {
    calls.push_back(std::string("clear ") + w);
    return answer;
}
namespace {

// Closing goes through a hook pointer, not a linked function, and returns nothing. So graph_close
// has no refusal to test.
void fake_close_window(const char *w) { calls.push_back(std::string("close ") + w); }

class PlotCmd : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The hook table is global, so the old pointer is kept for TearDown to put back. Otherwise
        // later tests in the same program would still call the fake.
        saved_close = analysis_hooks.sgw_close_window;
        analysis_hooks.sgw_close_window = fake_close_window;
        calls.clear();
        updates.clear();
        answer = 1;
        // Drops whatever set-up printed, so that the first Run returns only its own line's text.
        Output();
    }
    // The line's output, and the calls it made in calls.
    std::string Run(const char *line) {
        calls.clear();
        HandleCmdInputWoLockingGdi(line);
        return Output();
    }
    void TearDown() override {
        analysis_hooks.sgw_close_window = saved_close;
        FrameTest::TearDown();
    }
    // A count other than one gives a text such as "calls: 0", which matches no expected call, so a
    // missing or an extra call fails and the failure shows how many there were.
    std::string Call() { return calls.size() == 1 ? calls[0] : "calls: " + std::to_string(calls.size()); }
    void (*saved_close)(const char *) = nullptr;
};

// Expressions such as buf[$i] and y+1 arrive as typed, not as values, while quoted window and
// script names arrive without their quotes. Leaving out the last argument of bufa or rawmemget
// passes a null pointer.
TEST_F(PlotCmd, LibraryCallsGetTheTextsAsWritten) {
    struct Case {
        const char *line, *call;
    } cases[] = {
        {"bufa $all, $new, 1000", "append $all $new [1000]"},
        {"bufa $all,$new", "append $all $new none"},
        {"bufd $x", "delete $x"},
        {"memget buf[$i], 256, $samples", "memget [buf[$i]] [256] $samples"},
        {"rawmemget 0x100, int, 64, $b, 2", "raw [0x100][int][64] $b [2]"},
        {"rawmemget 0x100, int, 64, $b", "raw [0x100][int][64] $b none"},
        {"graphp \"g1\", 10, y+1, 200, 100", "position g1 [10][y+1][200][100]"},
        {"graph_debug", "debug []"},
        {"graph_debug 3", "debug [3]"},
        {"graph_clear_updates \"g1\"", "clear g1"},
        {"graph_close \"g1\"", "close g1"},
        {"graphm \"g1\", \"s.qel\", 1", "screen g1 s.qel 1 1"},
        {"graphmn \"g1\", \"s.qel\"", "screen g1 s.qel 0 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), "");
        EXPECT_EQ(Call(), c.call);
    }
}

TEST_F(PlotCmd, ScriptArgumentsKeepTheirFourForms) {
    // The title loses its closing quote, and 512 without "@" stays plain text. Only @2*3 is turned
    // into a number, printed with six decimals.
    EXPECT_EQ(Run("graph \"g1\", \"fft.qel\", $samples, \"a title\", @2*3, 512"), "");
    // A string keeps its opening quote; "@" is computed.
    EXPECT_EQ(Call(), "graph g1 fft.qel 4:$samples|\"a title|6.000000|512");
}

TEST_F(PlotCmd, BadLinesAreRefused) {
    std::string many = "graph \"g1\", \"s\"";
    // Adds the arguments 0 to 32, which is thirty-three and one over the limit.
    for (int i = 0; i < 33; i++)
        many += ", " + std::to_string(i);
    struct Case {
        std::string line;
        const char *error;
    } cases[] = {
        {"bufa $all $new", "',' expected"},
        {"bufd all", "Failed to parse buffer name"},
        {"bufd $", "Failed to parse buffer name"},
        {"5 bufd $x", "No count allowed"},
        {"2 graph \"g1\", \"s\"", "No count allowed"},
        {"memget a, 3 $b", "',' expected"},
        {"graph g1, \"s\"", "'\"' expected"},
        {"graph \"g1\", \"s\", 1, , 2", "Argument expected\n"},
        {"graph \"g1\", \"s\", @1+", "Cannot parse \"1+\""},
        {many, "Too many arguments"},
        {"gus yes", "gus invalid option \"yes\""},
        {"gus", "gus invalid option \"\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // A newline is added to each expected text, so the entry that already ends in one expects
        // two line ends.
        EXPECT_EQ(Run(c.line.c_str()), std::string(c.error) + "\n");
        // Run emptied the record first, so this shows that the line was refused before anything
        // reached the library.
        EXPECT_TRUE(calls.empty());
    }
    // Thirty-two is the most there may be.
    std::string most = "graph \"g1\", \"s\"";
    for (int i = 0; i < 32; i++)
        most += ", " + std::to_string(i);
    EXPECT_EQ(Run(most.c_str()), "");
    // Seventeen characters cover the count and the first two arguments, enough to show that all
    // thirty-two were passed and start at 0.
    EXPECT_EQ(Call().substr(0, 17), "graph g1 s 32:0|1");
}

TEST_F(PlotCmd, ARefusalByTheLibraryGivesTheCommandsMessage) {
    // These lines are well formed, so they get as far as the library, and the message comes from
    // its answer of 0. SetUp puts the answer back to 1 for the next test.
    answer = 0;
    struct Case {
        const char *line, *error;
    } cases[] = {
        {"bufa $a, $b", "buffer append failed"},
        {"bufd $a", "buffer delete failed"},
        {"memget a, 1, $b", "memget command failed"},
        {"rawmemget a, int, 1, $b", "rawmemget command failed"},
        {"graph \"g\", \"s\"", "graph window command failed"},
        {"graphm \"g\", \"s\"", "graph window set screen script command failed"},
        {"graphp \"g\", 1, 2, 3, 4", "position graph window command failed"},
        {"graph_debug", "graph set debug mode command failed"},
        {"graph_add_update \"g\", x", "graph_add_update window command failed"},
        {"graph_clear_updates \"g\"", "graph_clear_updates window command failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), std::string(c.error) + "\n");
    }
}

// A semicolon normally separates commands, but here it belongs to the stored text. The empty
// output shows that echo did not run, and the single recorded call shows that neither memget nor
// graph did.
TEST_F(PlotCmd, AnAddedUpdateTakesTheRestOfTheLineAndRunsNoneOfIt) {
    EXPECT_EQ(Run("graph_add_update \"g1\", memget x[$i], 8, $b; graph \"g1\", \"s\"; echo \"ran\""),
              "");
    EXPECT_EQ(Call(), "add g1 [memget x[$i], 8, $b; graph \"g1\", \"s\"; echo \"ran\"]");
}

TEST_F(PlotCmd, GusSetsAndClearsTheSuppressionFlag) {
    const char *on[] = {"gus ON", "gus on", "gus 1"};
    const char *off[] = {"gus Off", "gus 0"};
    for (const char *line : on) {
        // The flag starts in the opposite state for each line, so a command that did nothing would
        // fail the check. The second loop does the same with the flag set.
        v->flags = 0;
        EXPECT_EQ(Run(line), "") << line;
        EXPECT_TRUE(v->flags & PR_FLAG_UPDATE_SUPPRESS) << line;
    }
    for (const char *line : off) {
        v->flags = PR_FLAG_UPDATE_SUPPRESS;
        EXPECT_EQ(Run(line), "") << line;
        EXPECT_FALSE(v->flags & PR_FLAG_UPDATE_SUPPRESS) << line;
    }
    // An unknown option must leave the flag as it was, so it is set beforehand and expected to
    // survive.
    v->flags = PR_FLAG_UPDATE_SUPPRESS;
    Run("gus yes");
    EXPECT_TRUE(v->flags & PR_FLAG_UPDATE_SUPPRESS);
}

TEST_F(PlotCmd, UpdateExpandsToTheWindowsRefreshCommands) {
    // The name must match in full and in case: neither a shortened form nor a capital letter finds
    // the macro.
    EXPECT_EQ(FindSingleStringArgMacroExpander("updat"), nullptr);
    EXPECT_EQ(FindSingleStringArgMacroExpander("Update"), nullptr);
    ASSERT_NE(FindSingleStringArgMacroExpander("update"), nullptr);
    InitUDF();
    updates = {"memget x[$i], 8, $b", "graph \"g1\", \"s\""};
    char out[UDF_CB_EXPANSION];
    // The expansion comes from daw_add_update_commands above, which compares the window name with
    // g1 without quotes. The two entries of updates come back joined by "; ".
    UDFSbFCmdSb("update \"g1\"", out);
    EXPECT_STREQ(out, "memget x[$i], 8, $b; graph \"g1\", \"s\"");
}

}  // namespace
