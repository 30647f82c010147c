// The breakpoint and assertion commands on the demo program in our
// simulator: what each command line leaves in the breakpoint admin, what it
// prints, and which failures abandon the line (user errors) or let it go on
// (note boxes).
//
// demo.c: line 25 (P:0x120) is the loop body of sum_squares, main's body
// starts at P:0x15D; g_pt lies at X:0x10, g_table at X:0x12.
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "exec/asrt.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "instrument/gdi.h"
#include "rtos/ks.h"
#include "support/res.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/bp_seen.h"
#include "tests/testing/demo.h"

namespace {

// Holds the fixture for the break and assertion command tests. SetUp gives a loaded demo and an
// existing breakpoint admin with no pending output. Tests then type lines through Line() and look
// at the admin's list through Bps(), Last(), Opt() and At().
class BpCmdSim : public ExprSim {
protected:
    void SetUp() override {
        ExprSim::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here before the demo is loaded on top of a broken simulator.
        if (HasFatalFailure())
            return;
        std::string why;
        // A demo that cannot be loaded skips the test, while one that loads but cannot be put into
        // the simulator's memory fails it.
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        gdi_DiGdiGetFeatures(&v->features);
        // The admin is created only when the base setup left none. The tests count list entries
        // from an empty admin, so an existing one is kept rather than replaced.
        if (!v->bpAdmin)
            bp_qpk_init_admin(v);
        ASSERT_NE(v->bpAdmin, nullptr);
        vcmdDef = 0;
        // Text and boxes left over from the setup are thrown away. Many tests compare the whole
        // result of Line() with an exact string and would otherwise see them in front of their
        // own.
        Output();
        simfake::boxes.clear();
    }

    // Runs a line: its output and note boxes; *ran is 1 when it ran to its end.
    std::string Line(const char *text, int *ran = nullptr) {
        int r = HandleCmdInputWoLockingGdi(text);
        if (ran)
            *ran = r;
        // The boxes are appended behind all the text, whatever the real order was. A box raised by
        // the first command of a line therefore still shows after the text of a later one: "break
        // enable 7; \"after\"" reads as "after\n[Unknown breakpoint '7']".
        std::string out = Output();
        for (const std::string &b : simfake::boxes)
            out += "[" + b + "]";
        simfake::boxes.clear();
        return out;
    }
    // Takes a snapshot of the admin's linked list in list order, which the tests rely on as the
    // order of adding. The pointers are the admin's own entries, so they must not be used once a
    // command has deleted the breakpoint, and the index of later entries then moves down.
    std::vector<bp_breakpoint_t *> Bps() {
        std::vector<bp_breakpoint_t *> all;
        for (bp_breakpoint_t *bp = v->bpAdmin->breakpoints; bp; bp = bp->next)
            all.push_back(bp);
        return all;
    }
    bp_breakpoint_t *Last() {
        std::vector<bp_breakpoint_t *> all = Bps();
        return all.empty() ? nullptr : all.back();
    }
    // The option's text is allocated for the caller and freed here after copying. A missing option
    // and an empty one both read as "", so the tests cannot tell them apart through this helper.
    static std::string Opt(bp_breakpoint_t *bp, const char *name) {
        char *text = bp_breakpoint_get_option(bp, name);
        std::string s = text ? text : "";
        free(text);
        return s;
    }
    static ADRT At(bp_breakpoint_t *bp) { return bp_qpk_get_breakpoint_ADRT(bp); }
    // Stops the demo at line 25 of sum_squares, viewing it, with no
    // breakpoint left.
    void StopAtLine25() {
        // The three commands depend on each other: "e" selects the function so that 25 is looked
        // up in its file, and the breakpoint set there is what ends the run started by "C". The
        // next check makes sure that the stop was at that address.
        ASSERT_EQ(HandleCmdInputWoLockingGdi("rst; e sum_squares; 25 b; C"), 1) << Output();
        ASSERT_EQ(v->adrPC, P(0x120));
        // The breakpoint has done its work once the program stands there. Removing it lets the
        // tests refer to the breakpoints they set next as 0, 1 and so on.
        bp_admin_remove_all_breakpoints(v->bpAdmin);
        Output();
    }
};

// ---- the break command ------------------------------------------------------------------

// Failures of the line's reading abandon it before anything is added.
TEST_F(BpCmdSim, BreakLinesThatCannotBeReadAddNothing) {
    const struct {
        const char *line, *error;
    } cases[] = {
        {"break; \"after\"", "Failed to parse break 'type'"},
        {"break t; \"after\"", "break command failed (no where specified)"},
        {"break code ,count=2; \"after\"", "break command failed (no where specified)"},
        {"break \"fill_table\" x; \"after\"", "break command failed (',' expected)"},
        {"break code \"main, count=2", "'\"' expected"},
        {"3 break main; \"after\"", "No count allowed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Starts at the value the test does not expect, so the 0 checked below must come from the
        // line itself.
        int ran = 1;
        std::string out = Line(c.line, &ran);
        EXPECT_EQ(ran, 0);
        EXPECT_NE(out.find(c.error), std::string::npos) << out;
        // The trailing string command would print its text if the line had gone on. Its absence
        // shows, along with the result of 0, that the remaining commands were dropped.
        EXPECT_EQ(out.find("after"), std::string::npos) << out;
        EXPECT_TRUE(Bps().empty());
    }
}

// A location holds up to 1,023 characters, quoted or not; a word that
// long is no keyword, not an over-long one.
TEST_F(BpCmdSim, BreakLocationsUpTo1023Characters) {
    for (const char *quote : {"", "\""}) {
        SCOPED_TRACE(quote);
        bp_admin_remove_all_breakpoints(v->bpAdmin);
        // These lengths lie on either side of the limit. The shorter word names nothing in the
        // demo but still adds an entry, while the longer one is refused before adding, which is
        // why the size stays at 1 after both lines.
        std::string most(1023, 'q'), more(1024, 'q');
        EXPECT_EQ(Line(("break " + std::string(quote) + most + quote).c_str()), "");
        EXPECT_EQ(Bps().size(), 1u);
        EXPECT_EQ(Line(("break " + std::string(quote) + more + quote).c_str()),
                  "Argument with too many characters specified");
        EXPECT_EQ(Bps().size(), 1u);
    }
}

// Each row is typed with a string command behind it, so the exact output "after\n" shows both that
// the options were read to their end and that nothing was reported, even for a location that does
// not evaluate.
TEST_F(BpCmdSim, BreakReadsTheTypeWordTheLocationAndTheOptions) {
    const struct {
        const char *line;
        const char *type;   // the listing's type word
        const char *addr;   // the "addr" option as given ("" none)
        bool enabled, temporary;
        int count;
    } cases[] = {
        // No keyword: the word is the location.
        {"break main", "CODE", "main", true, false, 1},
        {"break code square, temporary count=2", "CODE", "square", true, true, 2},
        {"break c fill_table,count=3,temporary", "CODE", "fill_table", true, true, 3},
        // "d" is DATA before delete.
        {"break d 0x100", "DATA", "0x100", true, false, 1},
        {"break DATA \"g_table\"", "DATA", "g_table", true, false, 1},
        // A location that does not evaluate gives a disabled breakpoint.
        {"break code nosuchfunc", "CODE", "", false, false, 1},
        {"break code f x", "CODE", "", false, false, 1},
        {"break cy 1000", "CYCLES", "", true, false, 1},
        {"break i 50", "INSTRUCTIONS", "", true, false, 1},
        {"break ti 2", "TIME", "", true, false, 1},
        {"break st sum_squares", "STACKFRAME", "", true, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Every row starts from an empty list, so that the single entry found afterwards is the
        // one this row made.
        bp_admin_remove_all_breakpoints(v->bpAdmin);
        int ran = 0;
        std::string out = Line((std::string(c.line) + "; \"after\"").c_str(), &ran);
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(out, "after\n");
        ASSERT_EQ(Bps().size(), 1u);
        bp_breakpoint_t *bp = Last();
        EXPECT_EQ(Opt(bp, "type"), c.type);
        // A row that gives an address also needs the specified flag: without it "" is compared
        // with the expected text and fails. For rows with an empty address the option is not read
        // at all.
        EXPECT_EQ(bp->specified && c.addr[0] ? Opt(bp, "addr") : std::string(""), c.addr);
        EXPECT_EQ(bp->enabled != 0, c.enabled);
        EXPECT_EQ(bp->temporary != 0, c.temporary);
        EXPECT_EQ(bp->curr_count, c.count);
    }
    // The value of the counting types is the location.
    bp_admin_remove_all_breakpoints(v->bpAdmin);
    // The location is evaluated as an expression here, not just read as a number: 2*500 must
    // arrive as 1000.
    Line("break cycles 2*500");
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(Last()->type_data.count.value, 1000u);
}

// The brace that closes a block is no part of the location or an option.
TEST_F(BpCmdSim, BreakInsideABlockEndsAtItsBrace) {
    EXPECT_EQ(Line("if (1) {break code fill_table}; \"after\""), "after\n");
    EXPECT_EQ(Line("if (1) {break code square, temporary count=2}; \"after\""), "after\n");
    // Two closing braces follow each other: the first ends the command list, the second the block.
    // The stored list is therefore "total", without either brace.
    EXPECT_EQ(Line("if (1) {break main, commands={total}}"), "");
    // Nothing is removed between the three lines, so the entries stand at index 0 to 2 in the
    // order typed.
    ASSERT_EQ(Bps().size(), 3u);
    EXPECT_TRUE(Bps()[0]->enabled);
    EXPECT_EQ(Opt(Bps()[0], "addr"), "fill_table");
    EXPECT_TRUE(Bps()[1]->temporary);
    EXPECT_EQ(Bps()[1]->curr_count, 2);
    EXPECT_EQ(Opt(Bps()[2], "commands"), "total");
}

TEST_F(BpCmdSim, BreakActionsFindBreakpointsByNameThenNumber) {
    // The breakpoints get the numbers 0, 1 and 2. The first and third also have names, so the
    // lines below can address the same list both ways.
    Line("break main, name=first; break code square; break code fill_table, name=b2");
    ASSERT_EQ(Bps().size(), 3u);
    // The pointers are taken before any change, so each later check looks at the same breakpoint
    // even if a command were to pick the wrong one.
    bp_breakpoint_t *main_bp = Bps()[0], *square = Bps()[1], *fill = Bps()[2];

    EXPECT_EQ(Line("break di 1; break s first, count=4"), "");
    EXPECT_FALSE(square->enabled);
    EXPECT_EQ(main_bp->curr_count, 4);
    EXPECT_EQ(Line("break enable 1"), "");
    EXPECT_TRUE(square->enabled);
    EXPECT_EQ(Line("break disable b2"), "");
    EXPECT_FALSE(fill->enabled);

    // Reports are note boxes: the line goes on.
    EXPECT_EQ(Line("break enable 7; break set nosuch, count=2; break de 8; \"after\""),
              "after\n[Unknown breakpoint '7'][Unknown breakpoint 'nosuch'][Unknown breakpoint '8']");
    // The trailing blank belongs to the argument, so this is not the word that deletes everything.
    // It is looked up as a breakpoint's name, is not found, and all three breakpoints stay.
    EXPECT_EQ(Line("break delete all "), "[Unknown breakpoint 'all ']");
    EXPECT_EQ(Bps().size(), 3u);
    EXPECT_EQ(Line("break de 1"), "");
    EXPECT_EQ(Bps().size(), 2u);
    // Numbers are not handed down after a deletion: with 1 gone, the remaining breakpoints keep 0
    // and 2, and a search for 1 finds nothing.
    EXPECT_EQ(bp_admin_get_breakpoint_by_number(v->bpAdmin, 1), nullptr);
}

// Names are compared without regard to case, so "LOOP" collides with "Loop", and a number or the
// word "all" is refused as a name because the break actions use those to select breakpoints. One
// line may give several names, and each bad one gets its own note.
TEST_F(BpCmdSim, NamesAreCheckedBeforeAnythingChanges) {
    Line("break main, name=Loop; break code square");
    ASSERT_EQ(Bps().size(), 2u);
    bp_breakpoint_t *square = Bps()[1];
    const struct {
        const char *line, *notes;
    } cases[] = {
        {"break set 1, name=LOOP, count=5", "[Error breakpoint name 'LOOP' is not unique!]"},
        {"break code fill_table, name=12", "[Error incorrect breakpoint name '12'!]"},
        {"break code fill_table, n=all, name=loop",
         "[Error incorrect breakpoint name 'all'!][Error breakpoint name 'loop' is not unique!]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Line(c.line), c.notes);
        EXPECT_EQ(Bps().size(), 2u);
        // The first row also carries count=5. The count still being 1 shows that a refused name
        // holds back the other options of its line too.
        EXPECT_EQ(square->curr_count, 1);
    }
    // A breakpoint keeps its own name, and another one takes a free one.
    EXPECT_EQ(Line("break set 0, name=loop; break set 1, name=loop2, count=5"), "");
    EXPECT_EQ(Opt(Bps()[0], "name"), "loop");
    EXPECT_EQ(Opt(square, "name"), "loop2");
    EXPECT_EQ(square->curr_count, 5);
}

TEST_F(BpCmdSim, InternalBreakpointsOnlyChangeTheirEnabledFlag) {
    // Added first, so the internal breakpoint has number 0 and the user's one has number 1.
    bp_breakpoint_t *internal = bp_qpk_add_internal_breakpoint_at_ADRT(v->bpAdmin, P(0x120), "SIO");
    ASSERT_NE(internal, nullptr);
    Line("break main");
    ASSERT_EQ(Bps().size(), 2u);
    EXPECT_EQ(Line("break delete 0"), "[Error not allowed to delete internal breakpoints!]");
    EXPECT_EQ(Line("break set 0, count=3"),
              "[Error not allowed to set options other than 'enabled' for internal breakpoints!]");
    EXPECT_EQ(internal->curr_count, 1);
    // Changing the enabled flag alone is accepted, as the list of options then holds nothing that
    // is forbidden for an internal breakpoint.
    EXPECT_EQ(Line("break set 0, enabled=false"), "");
    EXPECT_FALSE(internal->enabled);
    // Deleting everything passes over the internal breakpoint without a note, unlike naming it by
    // number, which is reported above.
    EXPECT_EQ(Line("break delete all"), "");
    ASSERT_EQ(Bps().size(), 1u);
    EXPECT_EQ(Bps()[0], internal);
}

// ---- the short forms --------------------------------------------------------------------

TEST_F(BpCmdSim, LineBreakpointsAtTheViewLineOrTheCount) {
    Line("e sum_squares");
    // With a count, the count is the source line; without one, the line shown in the view is used.
    // That is why the view has to be moved to the function first.
    EXPECT_EQ(Line("25 b; b"), "");
    ASSERT_EQ(Bps().size(), 2u);
    EXPECT_EQ(At(Bps()[0]), P(0x120));
    EXPECT_EQ(At(Bps()[1]), v->adrShown);  // the view line, 23
    int ran = 1;
    EXPECT_EQ(Line("99 b; \"after\"", &ran),
              "Cannot set breakpoint: either the current file has no symbols, or\n"
              "line 99 is not inside any procedure in the current file");
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(Bps().size(), 2u);
}

// Braces are taken off the stored list, but semicolons inside them belong to it: "{Q; (i)}" is
// kept as "Q; (i)" and only the text behind the closing brace runs now. Empty braces store
// nothing, the same as no list at all.
TEST_F(BpCmdSim, ACommandListIsAttachedOnlyWhenItHoldsSomething) {
    Line("e sum_squares");
    const struct {
        const char *line, *commands, *printed;
    } cases[] = {
        {"25 b {total}", "total", ""},
        {"25 b {Q; (i)}; \"after\"", "Q; (i)", "after\n"},
        {"25 b total", "total", ""},
        {"25 b {}", "", ""},
        {"25 b; \"after\"", "", "after\n"},
        {"0x120 bi {total}; \"after\"", "total", "after\n"},
        // Inside a block the list ends at the block's brace.
        {"if (1) {25 b}; \"after\"", "", "after\n"},
        {"if (1) {25 b total }; \"after\"", "total", "after\n"},
        {"if (1) {25 b {total}}", "total", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        bp_admin_remove_all_breakpoints(v->bpAdmin);
        // Setting a breakpoint only stores its command list. If "total" were run at this point its
        // output would show up here.
        EXPECT_EQ(Line(c.line), c.printed);
        ASSERT_EQ(Bps().size(), 1u);
        EXPECT_EQ(Opt(Last(), "commands"), c.commands);
    }
}

// A kernel that can stop a single task, for as long as it lives.
struct TaskAwareKernel {
    TaskAwareKernel() {
        // The descriptor is shared state, not a copy: setting its flags changes what the
        // breakpoint commands see from then on.
        KernelSupportInfo *kernel = ksKernelDescriptor();
        kernel->present = kernel->task_aware_breakpoints = 1;
    }
    // Sets the kernel support up anew when the test ends, also when an ASSERT leaves it early. The
    // test of refused task breakpoints expects to find no kernel.
    ~TaskAwareKernel() { ksKernelSupportInit(); }
};

// An upper-case "I" makes the breakpoint temporary, a lower-case one makes it stay. A task id is
// cut to eight characters, so "task12345678" is kept as "task1234". "sum_squares bi" stops at the
// function's first address, 0x10B, and not behind its preamble.
TEST_F(BpCmdSim, AddressAndTaskBreakpoints) {
    TaskAwareKernel kernel;
    const struct {
        const char *line;
        ADRT at;
        bool temporary;
        const char *task;
    } cases[] = {
        {"0x120 bi", P(0x120), false, ""},
        {"0x120 bI", P(0x120), true, ""},
        {"sum_squares bi", P(0x10B), false, ""},
        {"0x107 bti \"task12345678\"", P(0x107), false, "task1234"},
        {"0x107 btI \"t2\" {total}", P(0x107), true, "t2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        bp_admin_remove_all_breakpoints(v->bpAdmin);
        EXPECT_EQ(Line(c.line), "");
        ASSERT_EQ(Bps().size(), 1u);
        EXPECT_EQ(At(Last()), c.at);
        EXPECT_EQ(Last()->temporary != 0, c.temporary);
        EXPECT_EQ(Opt(Last(), "task_id"), c.task);
    }
    Line("e sum_squares");
    bp_admin_remove_all_breakpoints(v->bpAdmin);
    // Without the "i" the count is a source line, so 25 becomes P:0x120, whereas "bti" takes its
    // count as an address.
    EXPECT_EQ(Line("25 bt \"t3\""), "");
    ASSERT_EQ(Bps().size(), 1u);
    EXPECT_EQ(At(Last()), P(0x120));
    EXPECT_EQ(Opt(Last(), "task_id"), "t3");
    // The task id must be a quoted string: the bare word t3 and the number 5 count as missing. The
    // refused lines add nothing to the one breakpoint set above.
    for (const char *line : {"25 bt", "25 bt t3", "bti 5", "0x120 btI"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Line(line), "Task ID not specified");
    }
    EXPECT_EQ(Bps().size(), 1u);
}

// Without the kernel's help the running task reads as no task at all, so a
// task breakpoint could never stop: it is refused and nothing changes.
TEST_F(BpCmdSim, TaskBreakpointsNeedAKernelThatTellsTasksApart) {
    Line("e sum_squares");
    // This plain breakpoint gives "break set" something to change, so the loop can show that
    // setting a task on an existing breakpoint is refused just as creating one is.
    ASSERT_EQ(Line("break code 0x107, name=tb"), "");
    for (const char *line : {"25 bt \"t1\"; \"after\"", "0x107 bti \"t1\"", "0x107 btI \"t1\"",
                             "break code 0x120, task_id=t1", "break code 0x120, ta=t1",
                             "break set tb, task_id=t1"}) {
        SCOPED_TRACE(line);
        int ran = 1;
        EXPECT_EQ(Line(line, &ran),
                  "Task-aware breakpoints are not supported by the \"No kernel detected\" kernel");
        EXPECT_EQ(ran, 0);
        // One entry without a task id covers both ways of changing something: no new breakpoint
        // was added, and the existing one was not altered by the last row.
        ASSERT_EQ(Bps().size(), 1u);
        EXPECT_EQ(Opt(Last(), "task_id"), "");
    }
    // Other options still go through.
    EXPECT_EQ(Line("break set tb, count=3"), "");
    EXPECT_EQ(Last()->curr_count, 3);
}

// The demo stands in sum_squares, called by fill_table, called by main. "bb" aims at the entry of
// the current function and "bu" at its return address, and a count moves up by that many callers.
// Upper-case "B" and "U" make the breakpoint temporary.
TEST_F(BpCmdSim, StackLevelBreakpoints) {
    StopAtLine25();
    EXPECT_EQ(Line("bb; bB; bu; 1 bU"), "");
    ASSERT_EQ(Bps().size(), 4u);
    // Entry of sum_squares behind its preamble; the return into fill_table;
    // one level up, the return into main.
    EXPECT_EQ(At(Bps()[0]), P(0x111));
    EXPECT_FALSE(Bps()[0]->temporary);
    EXPECT_EQ(At(Bps()[1]), P(0x111));
    EXPECT_TRUE(Bps()[1]->temporary);
    ADRT fill_return = At(Bps()[2]);
    // Compares the function around the return address rather than the address itself, so the check
    // does not depend on where in fill_table the call lies.
    EXPECT_EQ(sym_search_function_by_address(v, fill_return), sym_search_function_by_name(v, "fill_table"));
    EXPECT_EQ(sym_search_function_by_address(v, At(Bps()[3])), sym_search_function_by_name(v, "main"));
    EXPECT_TRUE(Bps()[3]->temporary);
    // The stack holds fewer levels than asked for, so the command ends with an error and the four
    // breakpoints stay as they are.
    EXPECT_EQ(Line("9 bb"), "Stack isn't that deep!");
    EXPECT_EQ(Bps().size(), 4u);
}

// An object and a pointer to it select the same kind of place: g_table[3] is 0x12 + 3 = 0x15, and
// &g_table[2] is 0x14. "bD" covers both ends, so 0x12 to 0x19 for elements 0 to 7 gives a size of
// 8. Watching reads and writes is asked for with "b", whereas "rw" is taken as "r".
TEST_F(BpCmdSim, DataBreakpointsWatchTheObjectTheExpressionNames) {
    const struct {
        const char *line;
        ADRT at;
        uint32_t size;
        const char *access, *commands, *printed;
    } cases[] = {
        {"g_pt.x bd w", X(0x10), 1, "w", "", ""},
        {"g_pt.y bd r", X(0x11), 1, "r", "", ""},
        {"g_table[3] bd b", X(0x15), 1, "rw", "", ""},
        {"&g_table[2] bd w", X(0x14), 1, "w", "", ""},
        {"g_pt bD w g_pt.y", X(0x10), 2, "w", "", ""},
        {"&g_table[0] bD w &g_table[7] {total}; \"after\"", X(0x12), 8, "w", "total", "after\n"},
        {"g_table[1] bD rw g_table[2]; \"after\"", X(0x13), 2, "r", "", "after\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        bp_admin_remove_all_breakpoints(v->bpAdmin);
        EXPECT_EQ(Line(c.line), c.printed);
        ASSERT_EQ(Bps().size(), 1u);
        bp_breakpoint_t *bp = Last();
        EXPECT_EQ(Opt(bp, "type"), "DATA");
        EXPECT_EQ(ADRTFDiAddrT(bp->type_data.data.start), c.at);
        // A size of 0 and a size of 1 both stand for a single location, so they are made equal
        // before comparing.
        EXPECT_EQ(bp->type_data.data.size <= 1 ? 1u : bp->type_data.data.size, c.size);
        EXPECT_EQ(Opt(bp, "access_type"), c.access);
        EXPECT_EQ(Opt(bp, "commands"), c.commands);
    }
    bp_admin_remove_all_breakpoints(v->bpAdmin);
    const struct {
        const char *line, *error;
    } errors[] = {
        {"bd w", "Data Breakpoints require address"},
        {"g_pt bd x", "Must supply 'r','w' or 'b'"},
        {"g_pt bd", "Must supply 'r','w' or 'b'"},
        {"g_pt bd \"w\"", "Must supply 'r','w' or 'b'"},
        {"g_pt bD r", "Must supply second address with bD command"},
        {"g_pt.y bD w g_pt.x", "Second address smaller than first"},
    };
    // The bad lines start from an empty list and must leave it empty, so no half-made breakpoint
    // may remain after an error in the access letter or the second address.
    for (const auto &c : errors) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Line(c.line), c.error);
        EXPECT_TRUE(Bps().empty());
    }
}

TEST_F(BpCmdSim, CountingBreakpointsTakeTheCountAsTheirValue) {
    const struct {
        const char *line, *type;
        bool temporary;
    } cases[] = {
        {"1000 bcyc", "CYCLES", false},       {"1000 bCYC", "CYCLES", true},
        {"100 binst", "INSTRUCTIONS", false}, {"100 bINST {total}", "INSTRUCTIONS", true},
        {"5 btim", "TIME", false},     {"5 bTIM", "TIME", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        bp_admin_remove_all_breakpoints(v->bpAdmin);
        EXPECT_EQ(Line(c.line), "");
        ASSERT_EQ(Bps().size(), 1u);
        EXPECT_EQ(Opt(Last(), "type"), c.type);
        EXPECT_EQ(Last()->temporary != 0, c.temporary);
        // The command list is read but not kept.
        EXPECT_EQ(Opt(Last(), "commands"), "");
        if (c.type[0] == 'T')
            EXPECT_EQ(Last()->type_data.time.value.ticks, 5u);  // no timer unit: ticks
        else
            EXPECT_EQ(Last()->type_data.count.value, c.type[0] == 'C' ? 1000u : 100u);
    }
    bp_admin_remove_all_breakpoints(v->bpAdmin);
    // An instrument whose timer counts cycles.
    v->features.fProfileCounts = 1;
    EXPECT_EQ(Line("5 btim"), "Timer is in cycles, use dcyc command");
    EXPECT_EQ(Line("5 bTIM"), "Timer is in cycles, use dCYC command");
    EXPECT_EQ(Line("btim"), "Value required");
    EXPECT_TRUE(Bps().empty());
}

TEST_F(BpCmdSim, CountsOfTheBreakpointStoppedAt) {
    StopAtLine25();
    Line("25 b");
    bp_breakpoint_t *bp = Last();
    // The rows run one after another on the same breakpoint. The last one shows that a left-out
    // reset value means 1 and not the former value: " 7 2" leaves a reset count of 2, and " 0x10"
    // then brings it back to 1.
    const struct {
        const char *args;
        int curr, reset;
    } cases[] = {
        {"", 1, 1}, {" 5", 5, 1}, {" 5 5", 5, 5}, {" 7 2", 7, 2}, {" 0x10", 16, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        std::string out = Line((std::string("bc") + c.args).c_str());
        EXPECT_EQ(bp->curr_count, c.curr);
        EXPECT_EQ(bp->reset_count, c.reset);
        EXPECT_NE(out.find("CODE _P:0x120"), std::string::npos) << out;  // the list
    }
    for (const char *line : {"bc x", "bc 5 x", "bc -1", "bc 4294967295", "bc \"5\""}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Line(line), "Syntax: [number] bc [count] [reset value]");
        // The value 16 comes from the last row of the table above. A rejected line must not have
        // stored a first number before it stumbled over what follows.
        EXPECT_EQ(bp->curr_count, 16);
    }
    // By number; an internal breakpoint is no one's to count.
    bp_breakpoint_t *internal = bp_qpk_add_internal_breakpoint_at_ADRT(v->bpAdmin, P(0x107), "FSS");
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(Line("1 bc 3"), "No such breakpoint");
    EXPECT_EQ(Line("7 bc 3"), "No such breakpoint");
    EXPECT_EQ(internal->curr_count, 1);

    // Breakpoints at the execution address and at the view position: the
    // first is the one counted.
    Line("e main; b");
    bp_breakpoint_t *at_view = Last();
    std::string out = Line("bc 4");
    EXPECT_EQ(out.rfind("Modified breakpoint at current execution location\n", 0), 0u) << out;
    EXPECT_EQ(bp->curr_count, 4);
    EXPECT_EQ(at_view->curr_count, 1);
    // Only at the view position: that one.
    bp_admin_remove_breakpoint(v->bpAdmin, bp);
    out = Line("bc 6");
    EXPECT_EQ(out.find("Modified"), std::string::npos) << out;
    EXPECT_EQ(at_view->curr_count, 6);
}

TEST_F(BpCmdSim, AContinueCountCountsTheBreakpointStoppedAtInHits) {
    StopAtLine25();
    Line("25 b");
    bp_breakpoint_t *bp = Last();
    // Runs round the loop once more so that the stop is made by this very breakpoint. The continue
    // count applies to the admin's current breakpoint, and merely setting one at the place of the
    // stop does not show that it is current.
    ASSERT_EQ(HandleCmdInputWoLockingGdi("C"), 1);
    ASSERT_EQ(bp_admin_get_current_breakpoint(v->bpAdmin), bp);
    // The low 16 bits of the count are a number of hits, never a negative
    // one that could not run out.
    const struct {
        const char *line;
        int count;
    } cases[] = {{"65539 C", 3}, {"-1 C", 65535}};
    // 65539 is 65536 + 3, so its low 16 bits give 3 hits; -1 has all 16 low bits set and gives
    // 65535.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Line("rst");
        // Puts the count back to 1 so that the next "C" stops at the first hit. With the count
        // left by the row before, the program would run past hits and the breakpoint might not
        // become the current one.
        bp_breakpoint_set_option(bp, "count", "1");
        Line("C");
        ASSERT_EQ(bp_admin_get_current_breakpoint(v->bpAdmin), bp);
        Line(c.line);
        EXPECT_EQ(bp->reset_count, c.count);
    }
}

TEST_F(BpCmdSim, DeletingKeepsTheDebuggersOwnBreakpoints) {
    StopAtLine25();
    // Added while the list is empty, so it has number 0; the two user breakpoints below follow as
    // 1 and 2.
    bp_breakpoint_t *internal = bp_qpk_add_internal_breakpoint_at_ADRT(v->bpAdmin, P(0x107), "SIO");
    ASSERT_NE(internal, nullptr);
    Line("25 b; e main; b");
    ASSERT_EQ(Bps().size(), 3u);
    // "d" of the internal one's number: not an error, the list is shown.
    int ran = 0;
    std::string out = Line("0 d; \"after\"", &ran);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(out.rfind("No such breakpoint\n", 0), 0u) << out;
    EXPECT_NE(out.find("after\n"), std::string::npos) << out;
    EXPECT_EQ(Bps().size(), 3u);
    // At the execution address, though the view shows another one.
    EXPECT_EQ(Line("d"), "Deleted breakpoint at current execution location\n");
    ASSERT_EQ(Bps().size(), 2u);
    EXPECT_EQ(At(Bps()[1]), P(0x15D));
    // Adds a user breakpoint again so that "Dy" has two to delete, then checks that the internal
    // one alone is left.
    EXPECT_EQ(Line("25 b; Dy"), "");
    ASSERT_EQ(Bps().size(), 1u);
    EXPECT_EQ(Bps()[0], internal);
}

// ---- assertions ------------------------------------------------------------------------

TEST_F(BpCmdSim, AssertionCommands) {
    // The old table must be released before the new limit is set and the table built again, so
    // that the assertion commands work with the small maximum given here.
    FreeAssert(v);
    SetIntRes("init_assert_max", 4);
    InitAssert(v);
    EXPECT_EQ(Line("A"), "");  // none: nothing changes
    EXPECT_EQ(v->asrt.count, 0);
    EXPECT_EQ(Line("a {g_pt.x == 5}"), "Assertion 0: Active \"g_pt.x == 5\"\nAssertions are ACTIVE\n");
    // Without a body there is nothing to add, both at the end of a command and directly before a
    // block's brace, so the count stays at 1.
    EXPECT_EQ(Line("a; if (1) {a}"), "");
    EXPECT_EQ(v->asrt.count, 1);
    EXPECT_EQ(Line("A"), "Assertions are SUSPENDED\n");
    EXPECT_EQ(Line("A"), "Assertions are ACTIVE\n");
    // With an argument "A" sets the overall state instead of toggling it, and prints nothing: "a"
    // and "1" activate, while "s" and "x" suspend. The rows alternate so that each one has to
    // change the state.
    const struct {
        const char *line;
        int state;
    } states[] = {{"A s", ASSERT_SUSPENDED}, {"A 1", ASSERT_ACTIVE}, {"A x", ASSERT_SUSPENDED},
                  {"A a", ASSERT_ACTIVE}};
    for (const auto &c : states) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Line(c.line), "");
        EXPECT_EQ(v->asrt.state, c.state);
    }
    for (const char *line : {"0 a x", "0 a", "0 a \"a\""}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Line(line), "Invalid assertion maintenance command");
    }
    EXPECT_EQ(Line("3 a d"), "Bad assertion number: 3");
    EXPECT_EQ(Line("0 a s"), "Assertions are SUSPENDED\n");  // none active is left
    EXPECT_EQ(v->asrt.rgEntries[0].state, ASSERT_SUSPENDED);
    Line("0 a d");
    EXPECT_EQ(v->asrt.count, 0);
}

}  // namespace

namespace {

// What a reader of a breakpoint sees: every option, the listing's text and
// the hit count a stop writes.
std::string Seen(bp_breakpoint_t *bp) {
    // Reads the options by name, so a new breakpoint option has to be added to this list before
    // the comparison of copies below can notice a difference in it.
    return bp_testing::SeenThrough(bp, {"name",      "number",     "type",        "enabled",     "installed",
                                        "external",  "description", "temporary",  "internal",    "curr_count",
                                        "reset_count", "count",    "probe_point", "commands",    "access_type",
                                        "addr",      "value",      "method",      "size",        "end_addr",
                                        "end_value", "absolute",   "task_id",     "on_entry",    "timer_unit",
                                        "data_aux",  "fio"});
}

}  // namespace

// A working copy kept across commands and refreshed after each must show what
// a fresh copy shows: every line below changes some breakpoint, or runs into
// one so that the stop writes its counts.
TEST_F(BpCmdSim, ACopyRefreshedAfterEveryCommandIsAFreshCopy) {
    // Creates numbers 0 to 5 with different types: two code breakpoints, then data, cycles,
    // instructions and time. The lines below use these numbers, so the order here matters.
    for (const char *l : {"break main, name=m", "break code square, count=2", "break d g_pt", "break cy 1000",
                          "break i 50", "5 btim"})
        ASSERT_EQ(Line(l), "") << l;
    // Made once, before the first change, and then only refreshed. It has to follow options
    // changed, breakpoints deleted and added, and counts written by a run.
    bp_admin_t *copy = bp_admin_duplicate(v->bpAdmin, 2);
    ASSERT_NE(copy, nullptr);
    const char *lines[] = {
        "break set 0, enabled=false",       "break set 0, name=mm",        "break set 1, count=3, reset_count=4",
        "break set 1, temporary",           "break set 2, access_type=w",  "break set 2, value=7",
        "break set 3, value=2000",          "break set 4, absolute=true",  "break set 5, value=9",
        "break set 1, commands={ print 1 }", "break set 0, enabled=true",  "break set 0, description=here",
        "break delete 3",                   "break cy 10",                 "rst; C",
        "break set 1, probe_point=true",    "break delete 0",
    };
    for (const char *l : lines) {
        SCOPED_TRACE(l);
        // The result is not checked and all output is dropped, since only the state the line
        // leaves behind is compared, whether it ran to its end or stopped.
        HandleCmdInputWoLockingGdi(l);
        Output();
        simfake::boxes.clear();
        // Taken from the live admin in the same state the refresh reads, and with the same second
        // argument as the kept copy, so any difference between the two comes from the refresh.
        bp_admin_t *fresh = bp_admin_duplicate(v->bpAdmin, 2);
        ASSERT_NE(fresh, nullptr);
        ASSERT_EQ(bp_admin_refresh_duplicate(copy, v->bpAdmin), 1);
        EXPECT_EQ(bp_testing::SeenAll(copy, Seen), bp_testing::SeenAll(fresh, Seen));
        bp_admin_destroy(fresh);
    }
    bp_admin_destroy(copy);
}
