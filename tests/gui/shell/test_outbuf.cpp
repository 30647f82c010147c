// Window output buffers on the recording back end: how output text becomes
// finished lines (cut, pending, diverted to the command window or to the
// output hook's list), the event pump every third line, the list update
// that replaces only what differs, an update after the window went, and the
// edit buffers, the macro copy and the control-byte filter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/shell_hooks.h"
#include "expr/macro.h"
#include "gui/shell/outbuf.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

namespace {

// Feeds text to XXAddStr and checks where it ends up: in the buffer's finished lines, in its
// pending line, in the command window's recorder or in the hook's list. The list fixture adds a
// real list box, so XXUpdateWin can be judged by the items it leaves and the log it causes. The
// hook, the window hooks and the event queue are shared by the process, so the fixtures and tests
// put them back. The closing tests cover helpers that need no window: splitting and joining edit
// text, copying the macro list and blanking bytes.
std::vector<std::string> vCmdLines;
void RecordCmdOutput(const char *text) { vCmdLines.push_back(text); }

// Copies the strings out in list order; the list itself stays with the caller, who still has to
// destroy it.
std::vector<std::string> Texts(SLIST list) {
    std::vector<std::string> out;
    for (SLIST_ELT e = xvt_slist_get_first(list); e; e = xvt_slist_get_next(list, e))
        out.push_back(xvt_slist_get(list, e, nullptr));
    return out;
}

int cUserEvents;
// Counts user events only, so other events the window receives do not disturb the pump test.
long Counting(WINDOW, EVENT *ev) {
    cUserEvents += ev->type == E_USER;
    return 0;
}

class OutBuf : public ::testing::Test {
protected:
    // Zeroed, so the window, the list control and the finished lines start out null.
    XXOutputBuffer out{};
    void (*savedCmdOutput)(const char *) = nullptr;
    void SetUp() override {
        xvt_test_reset(true);
        vCmdLines.clear();
        savedCmdOutput = window_hooks.CmdOutput;
        window_hooks.CmdOutput = RecordCmdOutput;
        XXClear(&out);
    }
    // A test that stops early may leave the hook collecting. Turning it off hands over a list that
    // must be destroyed here. The finished lines are freed by hand as well, since the fixture owns
    // them.
    void TearDown() override {
        SLIST left = XXAddStrHookOff();
        if (left)
            xvt_slist_destroy(left);
        window_hooks.CmdOutput = savedCmdOutput;
        delete out.lines;
        out.lines = nullptr;
    }
    // The line store may still be null when nothing was finished, which counts as no lines.
    std::vector<std::string> Lines() const { return out.lines ? out.lines->lines : std::vector<std::string>{}; }
};

TEST_F(OutBuf, TheGuiStartInstallsTheBuffersAndWindowlessOutputKeepsTheDefaults) {
    // Before the GUI starts (and under -nw) output never pumps its events.
    EXPECT_EQ(shell_hooks.XXAddStr, shell_hook_defaults.XXAddStr);
    // The hook table is global, so it is copied before the install and put back; otherwise later
    // tests would no longer start from the defaults.
    const ShellHooks saved = shell_hooks;
    winadm_install_hooks();
    EXPECT_EQ(shell_hooks.XXAddStr, &XXAddStr);
    EXPECT_EQ(shell_hooks.XXClear, &XXClear);
    EXPECT_EQ(shell_hooks.XXUpdateWin, &XXUpdateWin);
    shell_hooks = saved;
}

// Finished lines lose their line end and are cut to 998 characters. The cut holds across pieces:
// after 1200 characters "more" is dropped, yet the line end still finishes the line. Hooked text
// is kept as it came, with its line end and even when unfinished, and does not touch the pending
// line: "ab", a hooked "cmd\n" and "c\n" give "abc".
TEST_F(OutBuf, TextBecomesFinishedLinesWhereItBelongs) {
    const std::string x1200(1200, 'x'), x998(998, 'x');
    struct Case {
        const char *name;
        bool hook;
        std::vector<std::pair<std::string, int>> pieces;  // text, command-window flag
        std::vector<std::string> lines, cmd, hooked;
        std::string pending;
    };
    const std::vector<Case> cases = {
        {"a long line is cut to 998", false, {{x1200 + "\n", 0}}, {x998}, {}, {}, ""},
        {"a long line in pieces is cut too", false, {{x1200, 0}, {"more", 0}, {"\n", 0}}, {x998}, {}, {}, ""},
        {"a cut command line", false, {{x1200 + "\n", 1}}, {}, {x998}, {}, ""},
        {"no line end stays pending", false, {{"abc", 0}}, {}, {}, {}, "abc"},
        {"a later line end finishes it", false, {{"abc", 0}, {"def\n", 0}}, {"abcdef"}, {}, {}, ""},
        {"empty text changes nothing", false, {{"ab", 0}, {"", 0}}, {}, {}, {}, "ab"},
        {"command lines go to the command window", false, {{"one\n", 1}, {"two\n", 0}}, {"two"}, {"one"}, {}, ""},
        {"with the hook on they go whole to its list", true, {{"one\n", 1}, {"part", 1}, {"two\n", 0}},
         {"two"}, {}, {"one\n", "part"}, ""},
        {"the hook leaves other windows' pending text alone", true, {{"ab", 0}, {"cmd\n", 1}, {"c\n", 0}},
         {"abc"}, {}, {"cmd\n"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one buffer, so pending text from the case before has to go first.
        XXClear(&out);
        vCmdLines.clear();
        SLIST hook = c.hook ? XXAddStrHookOn() : nullptr;
        for (const auto &[text, fCmd] : c.pieces)
            XXAddStr(&out, text.c_str(), fCmd);
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(vCmdLines, c.cmd);
        EXPECT_EQ(std::string(out.line), c.pending);
        // The stored length must agree with the pending text, because the next piece is joined on
        // after it.
        EXPECT_EQ(out.len, (int)c.pending.size());
        // Turned off in every case: without a hook the result has to be null, and with one it is a
        // new list that the test destroys.
        SLIST got = XXAddStrHookOff();
        if (c.hook) {
            EXPECT_NE(got, hook);  // a copy
            EXPECT_EQ(Texts(got), c.hooked);
        } else {
            EXPECT_EQ(got, nullptr);
        }
        if (got)
            xvt_slist_destroy(got);
    }
}

TEST_F(OutBuf, TheHookHandsBackACopyAndForgetsItsCollection) {
    SLIST first = XXAddStrHookOn();
    XXAddStr(&out, "dropped\n", 1);
    // Turning the hook on again starts an empty collection, so "dropped\n" must not turn up in it.
    // From here on the first handle is compared with null and not read.
    SLIST second = XXAddStrHookOn();  // drops the earlier collection
    EXPECT_TRUE(Texts(second).empty());
    for (const char *t : {"1\n", "2\n", "3\n"})
        XXAddStr(&out, t, 1);
    SLIST copy = XXAddStrHookOff();
    EXPECT_EQ(Texts(copy), (std::vector<std::string>{"1\n", "2\n", "3\n"}));
    xvt_slist_destroy(copy);
    // Once the hook is off, a second call has nothing to hand over, and command text goes to the
    // command window again.
    EXPECT_EQ(XXAddStrHookOff(), nullptr);  // nothing collects any more
    XXAddStr(&out, "after\n", 1);
    EXPECT_EQ(vCmdLines, (std::vector<std::string>{"after"}));
    EXPECT_NE(first, nullptr);
}

// One user event is queued per round, so a count above zero means that adding this line ran the
// event pump.
TEST_F(OutBuf, EveryThirdFinishedLinePumpsEventsOnce) {
    RCT r;
    xvt_rect_set(&r, 0, 0, 100, 100);
    WINDOW w = xvt_win_create(W_DOC, &r, "Pumped", 0, nullptr, 0, EM_ALL, Counting, 0);
    ASSERT_NE(w, nullptr);
    std::vector<int> pumpedAt;
    for (int line = 0; line < 12; line++) {
        cUserEvents = 0;
        EVENT ev{};
        ev.type = E_USER;
        xvt_test_queue_event(w, &ev);
        XXAddStr(&out, "piece ", 0);  // unfinished text pumps nothing
        XXAddStr(&out, "end\n", 0);
        if (cUserEvents > 0)
            pumpedAt.push_back(line);
        else
            xvt_app_process_pending_events();  // the queue empty for the next line
    }
    ASSERT_GE(pumpedAt.size(), 3u);
    EXPECT_LT(pumpedAt[0], 3);
    for (size_t i = 1; i < pumpedAt.size(); i++)
        EXPECT_EQ(pumpedAt[i] - pumpedAt[i - 1], 3) << i;
    xvt_vobj_destroy(w);
}

// The buffer is tied to a real window and list box here. The list allows several selected items,
// which the update test uses as markers.
class OutBufList : public OutBuf {
protected:
    WINDOW win = nullptr, list = nullptr;
    void SetUp() override {
        // The base set-up comes first because it resets the back end and clears the buffer; the
        // window, the list and the handles stored in the buffer must come after that.
        OutBuf::SetUp();
        RCT r;
        xvt_rect_set(&r, 0, 0, 300, 300);
        win = xvt_win_create(W_DOC, &r, "Output", 0, nullptr, 0, EM_ALL, Counting, 0);
        xvt_rect_set(&r, 0, 0, 200, 200);
        list = xvt_ctl_create(WC_LBOX, &r, "", win, CTL_FLAG_MULTIPLE, 0, 7);
        ASSERT_NE(list, nullptr);
        out.win = win;
        out.listCtrl = list;
    }
    // Each item is read into the same buffer and copied at once, before the next read overwrites
    // it.
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        char buf[XVT_CTL_TEXT_MAX];
        for (int i = 0; i < xvt_list_count_all(list); i++)
            items.push_back(xvt_list_get_elt(list, i, buf, sizeof buf));
        return items;
    }
};

// The selection shows which items were left alone: all are selected before the update, and a
// replaced one comes back unselected. When "d" becomes "D", index 3 loses its mark and 0, 1, 2 and
// 4 keep theirs.
TEST_F(OutBufList, AnUpdateReplacesOnlyTheItemsThatDiffer) {
    using V = std::vector<std::string>;
    struct Case {
        const char *name;
        V items, lines;
        std::vector<int> untouched;  // items that kept their place
    };
    const std::vector<Case> cases = {
        {"one line differs", {"a", "b", "c", "d", "e"}, {"a", "b", "c", "D", "e"}, {0, 1, 2, 4}},
        {"a shorter list removes the tail", {"a", "b", "c", "d"}, {"a", "b"}, {0, 1}},
        {"a longer list appends", {"a", "b"}, {"a", "b", "c", "d"}, {0, 1}},
        {"no lines empty the list", {"a", "b"}, {}, {}},
        {"equal lists change nothing", {"a", "b"}, {"a", "b"}, {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        xvt_list_clear(list);
        for (const std::string &t : c.items)
            xvt_list_add(list, -1, t.c_str());
        // An item removed and inserted again comes back unselected.
        xvt_list_set_all_sel(list, true);
        XXClear(&out);
        for (const std::string &t : c.lines)
            XXAddStr(&out, (t + "\n").c_str(), 0);
        // Filling and selecting the list is logged too; those entries are thrown away so that only
        // the update's own remain.
        xvt_test_log_take();
        XXUpdateWin(&out);
        EXPECT_EQ(Items(), c.lines);
        std::vector<int> selected;
        SLIST sel = xvt_list_get_sel(list);
        for (SLIST_ELT e = xvt_slist_get_first(sel); e; e = xvt_slist_get_next(sel, e)) {
            // The selected item's index is stored as the data of its list entry; -1 would show
            // that none was delivered.
            long index = -1;
            xvt_slist_get(sel, e, &index);
            selected.push_back((int)index);
        }
        xvt_slist_destroy(sel);
        EXPECT_EQ(selected, c.untouched);
        // Drawing was suspended: the list shows its new items once, or not
        // at all when nothing changed.
        std::vector<std::string> log = xvt_test_log_take();
        EXPECT_LE(log.size(), 1u);
        for (const std::string &l : log)
            EXPECT_NE(l.find("ctl_items"), std::string::npos) << l;
        // Drawing has to be resumed on every path, also when nothing differed, or the list would
        // stay frozen.
        EXPECT_FALSE(xvt_list_is_suspended(list));
    }
}

// The buffer keeps its old handles after the list and the window are destroyed, so an update has
// to notice that they are gone before using them. The finished lines stay in the buffer.
TEST_F(OutBufList, AnUpdateAfterTheWindowOrItsListWentDoesNothing) {
    XXAddStr(&out, "line\n", 0);
    xvt_vobj_destroy(list);  // the list control alone
    XXUpdateWin(&out);
    xvt_vobj_destroy(win);  // and then the window
    XXUpdateWin(&out);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"line"}));
    // A buffer that never had a window, and no buffer at all, must be accepted too.
    XXOutputBuffer none{};
    XXUpdateWin(&none);
    XXUpdateWin(nullptr);
}

// --- Edit buffers, the macro copy, the control-byte filter ---------------------------

TEST(EditBuffer, SplitsAtLineEndsAndJoinsBack) {
    struct Case {
        const char *text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", {""}},
        {"a", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\n", {"a", ""}},
        {"\n\n", {"", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        PEDIT *e = str2pedit(c.text);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->cLines, (int)c.lines.size());
        for (int i = 0; i < e->cLines; i++)
            EXPECT_EQ(e->rgsz[i], c.lines[(size_t)i]);
        // The slot after the last line is null, so the array can also be walked without the count.
        EXPECT_EQ(e->rgsz[e->cLines], nullptr);  // count + 1 slots
        char *back = pedit2str(e);
        EXPECT_STREQ(back, c.text);
        // The joined text is the caller's and goes back through free, while the edit buffer needs
        // editfree, which also accepts null.
        free(back);
        editfree(e);
    }
    editfree(nullptr);
}

// 40000 line ends make 40001 lines, more than the 32767 a signed sixteen-bit count can hold; the
// last line is empty.
TEST(EditBuffer, HoldsABodyOfMoreLinesThanASixteenBitCount) {
    std::string text;
    for (int i = 0; i < 40000; i++)
        text += std::to_string(i) + "\n";
    PEDIT *e = str2pedit(text.c_str());
    ASSERT_EQ(e->cLines, 40001);
    EXPECT_STREQ(e->rgsz[39999], "39999");
    EXPECT_STREQ(e->rgsz[40000], "");
    char *back = pedit2str(e);
    EXPECT_EQ(std::string(back), text);
    free(back);
    editfree(e);
}

TEST(MacroCopy, CopiesTheMacrosInTheirListOrder) {
    InitUDF();
    // Macros left by other tests are removed first; with none left, the copy is null and not an
    // empty record.
    DeleteAllUDF();
    EXPECT_EQ(getUDFs(), nullptr);
    InsertUDF("zeta", "step\ngo");
    InsertUDF("alpha", "run");
    InsertUDF("mid", "");
    UDFCopy *copy = getUDFs();
    // The copy is walked beside the real list, so the test holds whatever order InsertUDF chooses.
    UDFRec *m = GetUDFList();
    for (UDFCopy *c = copy; c; c = c->next, m = m->next) {
        ASSERT_NE(m, nullptr);
        SCOPED_TRACE(m->name);
        EXPECT_STREQ(c->name, m->name);
        EXPECT_STREQ(c->body, m->body);
        // The body has its own storage, so editing or freeing the copy leaves the macro alone.
        EXPECT_NE(c->body, m->body);
        EXPECT_EQ(c->fUnchanged, 1);
        EXPECT_EQ(c->reserved, 0);
        char *joined = pedit2str(c->edit);
        EXPECT_STREQ(joined, m->body);
        free(joined);
    }
    // The real list must end together with the copy, or macros were left out.
    EXPECT_EQ(m, nullptr);
    // A name the editor replaced is its own.
    copy->name = strdup("renamed");
    // The flag is cleared along with the new name, so freeUDFs is run on a changed record as well
    // as on unchanged ones.
    copy->fUnchanged = 0;
    EXPECT_EQ(freeUDFs(copy), nullptr);
    DeleteAllUDF();
}

// Each affected byte becomes one blank and the length stays the same, so the two bytes of an
// accented letter give two blanks. Byte 0x7f is left as it is.
TEST(RemoveCrLf, BlanksControlAndHighBytes) {
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"plain text", "plain text"},
        {"a\tb\r\n", "a b  "},
        {"\x01x\x1f", " x "},
        {"caf\xc3\xa9", "caf  "},
        {"\x7f~ ", "\x7f~ "},
    };
    for (const Case &c : cases) {
        // The filter writes into the text it is given, so it gets a writable copy with its own end
        // mark, and it returns that same pointer.
        std::vector<char> buf(c.in.begin(), c.in.end());
        buf.push_back('\0');
        EXPECT_EQ(RemoveCrLf(buf.data()), buf.data());
        EXPECT_EQ(std::string(buf.data()), c.out) << c.in;
    }
    EXPECT_EQ(RemoveCrLf(nullptr), nullptr);
}

}  // namespace
