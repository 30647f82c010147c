// The toolkit layer on its recording back end: the window tree and event
// delivery, timers on the test clock, updates and scrolling, menu trees and
// popups, boxes and their scripts, and the edges where outside values are
// clamped, cut or refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

namespace {

// The one log that handlers and scripts share. Scripts push words of their own, such as "shown",
// so that comparing the list also proves on which side of a call an event came.
std::vector<std::string> events;

std::string Title(WINDOW win) {
    char buf[64];
    return xvt_vobj_get_title(win, buf, sizeof buf) ? buf : "?";
}

// Gives one line per event, the window's title first. Types without a case of their own appear by
// number, as in "a:event 10" for E_CHAR. The title is still readable during E_DESTROY, which the
// expected "a:destroy" lines rely on.
std::string Describe(WINDOW win, const EVENT *ev) {
    std::string t = Title(win) + ":";
    switch (ev->type) {
    case E_CREATE: return t + "create";
    case E_DESTROY: return t + "destroy";
    case E_SIZE: return t + "size " + std::to_string(ev->v.size.width) + "x" + std::to_string(ev->v.size.height);
    case E_UPDATE: {
        const RCT &r = ev->v.update.rct;
        return t + "update " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
               "," + std::to_string(r.bottom);
    }
    case E_TIMER: return t + "timer " + std::to_string(ev->v.timer.id);
    case E_COMMAND: return t + "command " + std::to_string(ev->v.cmd.tag);
    case E_USER: return t + "user " + std::to_string(ev->v.user.id);
    default: return t + "event " + std::to_string(ev->type);
    }
}

long Record(WINDOW win, EVENT *ev) {
    events.push_back(Describe(win, ev));
    return 0;
}

class XvtRec : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests that read the toolkit's log reset once more with true before they make their
        // windows.
        xvt_test_reset(false);
        events.clear();
    }
    void TearDown() override { xvt_test_reset(false); }

    static WINDOW Make(const char *title, long flags = 0, WINDOW parent = nullptr, EVENT_MASK mask = EM_ALL,
                       EVENT_HANDLER h = Record) {
        RCT r;
        // The arguments are left, top, right, bottom, so the client area is 410 - 10 by 320 - 20.
        // That is where the 400x300 in the expected events comes from.
        xvt_rect_set(&r, 10, 20, 410, 320);
        return xvt_win_create(W_DOC, &r, title, 0, parent, flags, mask, h, 0);
    }
    static std::vector<std::string> Take() {
        // Size and update events wait in the queue until this call, so it must come before the
        // swap. The swap also empties the log, and so each Take returns just what happened since
        // the one before.
        xvt_app_process_pending_events();
        std::vector<std::string> got;
        got.swap(events);
        return got;
    }
};

using Lines = std::vector<std::string>;

// Each row runs a script on fresh windows and lists the events seen.
struct TreeCase {
    const char *name;
    std::function<void()> script;
    Lines want;
};

WINDOW selfDestroyer;
// Destroys the window from inside its own event. E_DESTROY arrives nested in this call, so
// "s:destroy" is logged before the data line. The data then reads 0, although the window was
// created with 7.
long DestroyOnUser(WINDOW win, EVENT *ev) {
    Record(win, ev);
    if (ev->type == E_USER) {
        xvt_vobj_destroy(win);
        // The record outlives the call, the window does not.
        events.push_back("data " + std::to_string(xvt_vobj_get_data(win)));
    }
    return 0;
}

WINDOW nestA, nestB;
// Sends ids 1, 2 and 3 to and fro between the two windows, each dispatch made inside the previous
// one. A is entered a second time, with 3, while its call for 1 is still running. Id 3 sends
// nothing on, so there is no "back 3", and the "back" lines appear as the calls unwind: B with 2,
// then A with 1.
long Nest(WINDOW win, EVENT *ev) {
    Record(win, ev);
    if (ev->type == E_USER && ev->v.user.id < 3) {
        EVENT next{};
        next.type = E_USER;
        next.v.user.id = ev->v.user.id + 1;
        xvt_win_dispatch_event(win == nestA ? nestB : nestA, &next);
        events.push_back(Title(win) + ":back " + std::to_string(ev->v.user.id));
    }
    return 0;
}

TEST_F(XvtRec, WindowTreeAndEventDelivery) {
    const TreeCase cases[] = {
        {"a shown window is created, sized and painted",
         [] { XvtRec::Make("a"); },
         {"a:create", "a:size 400x300", "a:update 0,0,400,300"}},
        {"an invisible window waits for its showing",
         [] {
             WINDOW w = XvtRec::Make("a", WSF_INVISIBLE);
             xvt_app_process_pending_events();
             // Pushed after the queue was emptied, so the size and update that follow it come from
             // the showing and were not merely waiting.
             events.push_back("shown");
             xvt_vobj_set_visible(w, true);
         },
         {"a:create", "shown", "a:size 400x300", "a:update 0,0,400,300"}},
        {"a move to a new size resizes, a plain move does not",
         [] {
             WINDOW w = XvtRec::Make("a");
             xvt_app_process_pending_events();
             events.clear();
             RCT r;
             // Still 400 by 300, only at another place, so nothing may come before "moved". The
             // next rectangle is 200 by 100 and brings both a size and an update.
             xvt_rect_set(&r, 50, 60, 450, 360);
             xvt_vobj_move(w, &r);
             xvt_app_process_pending_events();
             events.push_back("moved");
             xvt_rect_set(&r, 50, 60, 250, 160);
             xvt_vobj_move(w, &r);
         },
         {"moved", "a:size 200x100", "a:update 0,0,200,100"}},
        {"a mask holds back the masked events",
         [] {
             // The update is missing from the expected lines because of this mask. The first
             // E_CHAR passes it. The second is queued after the mask was narrowed to E_SIZE, so
             // "a:event 10" appears once.
             WINDOW w = XvtRec::Make("a", 0, nullptr, EM_ALL & ~XVT_EM(E_UPDATE));
             EVENT ev{};
             ev.type = E_CHAR;
             xvt_test_queue_event(w, &ev);
             xvt_app_process_pending_events();
             xvt_win_set_event_mask(w, XVT_EM(E_SIZE));
             xvt_test_queue_event(w, &ev);
         },
         {"a:create", "a:size 400x300", "a:event 10"}},
        {"children are destroyed before their parent",
         [] {
             // The tree is p with c1 and c2, and g below c1. Destruction takes the youngest child
             // first and finishes each subtree before its root: c2, then g and c1, then p.
             WINDOW p = XvtRec::Make("p", WSF_INVISIBLE);
             WINDOW c1 = XvtRec::Make("c1", WSF_INVISIBLE, p);
             XvtRec::Make("c2", WSF_INVISIBLE, p);
             XvtRec::Make("g", WSF_INVISIBLE, c1);
             xvt_vobj_destroy(p);
         },
         {"p:create", "c1:create", "c2:create", "g:create", "c2:destroy", "g:destroy", "c1:destroy",
          "p:destroy"}},
        {"a gone window's dispatch answers -1",
         [] {
             WINDOW w = XvtRec::Make("a", WSF_INVISIBLE);
             xvt_vobj_destroy(w);
             EVENT ev{};
             ev.type = E_USER;
             // The handle of a destroyed window may still be passed here. It gets the same -1 as a
             // null window, and the handler hears nothing.
             events.push_back("dispatch " + std::to_string(xvt_win_dispatch_event(w, &ev)));
             events.push_back("null " + std::to_string(xvt_win_dispatch_event(nullptr, &ev)));
         },
         {"a:create", "a:destroy", "dispatch -1", "null -1"}},
        {"a handler may destroy its own window",
         [] {
             RCT r;
             xvt_rect_set(&r, 0, 0, 10, 10);
             selfDestroyer = xvt_win_create(W_DOC, &r, "s", 0, nullptr, WSF_INVISIBLE, EM_ALL, DestroyOnUser, 7);
             EVENT ev{};
             ev.type = E_USER;
             ev.v.user.id = 5;
             xvt_win_dispatch_event(selfDestroyer, &ev);
             events.push_back("again " + std::to_string(xvt_win_dispatch_event(selfDestroyer, &ev)));
         },
         {"s:create", "s:user 5", "s:destroy", "data 0", "again -1"}},
        {"dispatch nests and returns in order",
         [] {
             RCT r;
             xvt_rect_set(&r, 0, 0, 10, 10);
             nestA = xvt_win_create(W_DOC, &r, "A", 0, nullptr, WSF_INVISIBLE, EM_ALL, Nest, 0);
             nestB = xvt_win_create(W_DOC, &r, "B", 0, nullptr, WSF_INVISIBLE, EM_ALL, Nest, 0);
             EVENT ev{};
             ev.type = E_USER;
             ev.v.user.id = 1;
             xvt_win_dispatch_event(nestA, &ev);
         },
         {"A:create", "B:create", "A:user 1", "B:user 2", "A:user 3", "B:back 2", "A:back 1"}},
    };
    for (const TreeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each row has to reset for itself. The log is
        // cleared after the reset, so nothing from the row before can remain in it.
        xvt_test_reset(false);
        events.clear();
        c.script();
        // A script may leave events in the queue at its end, since Take delivers them before the
        // comparison.
        EXPECT_EQ(Take(), c.want);
    }
}

TEST_F(XvtRec, RepeatingTimerTicksOnTheClockAndEndsWithItsWindow) {
    WINDOW w = Make("t", WSF_INVISIBLE);
    long id = xvt_timer_create(w, 10);
    ASSERT_GT(id, 0);
    Take();
    // With an interval of 10, an advance of 35 passes 10, 20 and 30, which makes three ticks.
    xvt_test_clock_advance(35);
    std::string tick = "t:timer " + std::to_string(id);
    EXPECT_EQ(Take(), (Lines{tick, tick, tick}));
    // The timer is not stopped by hand. The advance of 100 would bring further ticks if it
    // outlived its window.
    xvt_vobj_destroy(w);
    Take();
    xvt_test_clock_advance(100);
    EXPECT_TRUE(Take().empty());
    // A gone window and a null one are both refused with -1, which cannot be taken for an id
    // because ids are above 0.
    EXPECT_EQ(xvt_timer_create(w, 10), -1);
    EXPECT_EQ(xvt_timer_create(nullptr, 10), -1);
}

bool sawScrollUpdate;
// The question has to be put during the update, because the answer is true only while a scroll's
// update is being delivered. After Take, the test sees false for the same window.
long NoteScrollUpdate(WINDOW win, EVENT *ev) {
    if (ev->type == E_UPDATE)
        sawScrollUpdate = xvt_dwin_is_scroll_update(win);
    return Record(win, ev);
}

TEST_F(XvtRec, InvalidateAndScrollUpdateWhatTheyUncover) {
    WINDOW w = Make("a", 0, nullptr, EM_ALL, NoteScrollUpdate);
    Take();
    // A null rectangle stands for the whole client area.
    xvt_dwin_invalidate_rect(w, nullptr);
    EXPECT_EQ(Take(), (Lines{"a:update 0,0,400,300"}));
    EXPECT_FALSE(sawScrollUpdate);

    int leading, ascent, descent;
    xvt_dwin_get_font_metrics(w, &leading, &ascent, &descent);
    int line = leading + ascent + descent;
    ASSERT_GT(line, 0);
    RCT client;
    xvt_vobj_get_client_rect(w, &client);
    // Moving the content up by ten lines uncovers a strip at the bottom. With a line of 13, say,
    // it would run from 300 - 130 = 170 down to 300. The expected text holds as long as ten lines
    // are less than the 300 of the window.
    xvt_dwin_scroll_rect(w, &client, 0, -10 * line);
    EXPECT_EQ(Take(), (Lines{"a:update 0," + std::to_string(300 - 10 * line) + ",400,300"}));
    EXPECT_TRUE(sawScrollUpdate);
    EXPECT_FALSE(xvt_dwin_is_scroll_update(w));

    // A scroll by more than the area repaints the whole area.
    xvt_dwin_scroll_rect(w, &client, 0, 1000);
    // The uncovered part is cut to the client area: the bottom is 300, not 1000.
    EXPECT_EQ(Take(), (Lines{"a:update 0,0,400,300"}));
}

// Builds a tree that xvt_res_free_menu_tree can free, so the arrays and the texts all come from
// the heap. Each array has one more element than it has items. Calloc leaves that element with tag
// 0, which ends the list. The caller owns the result, and the submenu goes with it.
MENU_ITEM *HeapTree() {
    MENU_ITEM *sub = static_cast<MENU_ITEM *>(calloc(3, sizeof(MENU_ITEM)));
    sub[0] = MENU_ITEM{1210, strdup("Open"), 'O', MF_ENABLED, nullptr};
    sub[1] = MENU_ITEM{1211, strdup("Wrap"), 'W', MF_ENABLED | MF_CHECKABLE, nullptr};
    MENU_ITEM *top = static_cast<MENU_ITEM *>(calloc(3, sizeof(MENU_ITEM)));
    top[0] = MENU_ITEM{100, strdup("File"), 'F', MF_ENABLED, sub};
    top[1] = MENU_ITEM{101, strdup("-"), 0, MF_SEPARATOR, nullptr};
    return top;
}

// True if both trees say the same but share no text. Equal text pointers count as a difference,
// since a copy that borrowed its strings would dangle once the source is freed. The end is tested
// by tag before the texts are compared, because the closing element has a null text. Children must
// be present on both sides or on neither before the walk goes down.
bool SameTree(const MENU_ITEM *a, const MENU_ITEM *b) {
    for (;; a++, b++) {
        if (a->tag != b->tag)
            return false;
        if (a->tag == 0)
            return true;
        if (strcmp(a->text, b->text) != 0 || a->mkey != b->mkey || a->flags != b->flags || a->text == b->text)
            return false;
        if ((a->child == nullptr) != (b->child == nullptr) || (a->child && !SameTree(a->child, b->child)))
            return false;
    }
}

TEST_F(XvtRec, MenuTreesAreCopiedAndPopupsAnswerWithCommands) {
    WINDOW w = Make("m");
    Take();
    MENU_ITEM *mine = HeapTree();
    xvt_menu_set_tree(w, mine);
    // Taken while mine is still alive, to have something to compare the window's tree with after
    // mine is freed.
    MENU_ITEM *reference = xvt_mem_menu_copy(mine);
    xvt_res_free_menu_tree(mine);  // the window keeps its own copy

    MENU_ITEM *got = xvt_menu_get_tree(w);
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(SameTree(got, reference));
    // Each call hands out a new tree that belongs to the caller, so both have to be freed.
    MENU_ITEM *again = xvt_menu_get_tree(w);
    EXPECT_NE(again, got);
    xvt_res_free_menu_tree(got);
    xvt_res_free_menu_tree(again);

    // Items are found by tag at any depth; both of these sit in the File submenu. Checking 1211
    // must add its flag without losing MF_CHECKABLE.
    xvt_menu_set_item_enabled(w, 1210, false);
    xvt_menu_set_item_checked(w, 1211, true);
    got = xvt_menu_get_tree(w);
    EXPECT_EQ(got[0].child[0].flags & MF_ENABLED, 0);
    EXPECT_EQ(got[0].child[1].flags & (MF_CHECKED | MF_CHECKABLE), MF_CHECKED | MF_CHECKABLE);
    xvt_res_free_menu_tree(got);

    // Scripted answers are used up in order, one for each popup. 1210 comes back as a command
    // event, while 0 means that nothing was chosen and sends none, so two popups give one line.
    xvt_test_script_popup(1210);
    xvt_test_script_popup(0);
    xvt_menu_popup(reference, w, PNT{5, 5}, 1, 1);
    xvt_menu_popup(reference, w, PNT{5, 5}, 1, 1);
    EXPECT_EQ(Take(), (Lines{"m:command 1210"}));
    xvt_res_free_menu_tree(reference);
}

// Flags changed in the window's own tree show through one change of the
// bar; a window without a tree has nothing to change.
TEST_F(XvtRec, FlagsChangedInPlaceShowWithOneChangeOfTheBar) {
    xvt_test_reset(true);
    WINDOW w = Make("m");
    WINDOW bare = Make("b");
    MENU_ITEM *mine = HeapTree();
    xvt_menu_set_tree(w, mine);
    xvt_res_free_menu_tree(mine);
    // Drops the entries made by creating the windows and setting the tree, so that what follows
    // can be counted exactly.
    xvt_test_log_take();

    // This is the window's own tree, unlike the copy from xvt_menu_get_tree, so the test must not
    // free it. Flags written into it are announced by xvt_menu_tree_flags_changed.
    MENU_ITEM *tree = xvt_menu_tree_for_flags(w);
    ASSERT_NE(tree, nullptr);
    tree[0].child[0].flags &= ~MF_ENABLED;
    tree[0].child[1].flags |= MF_CHECKABLE | MF_CHECKED;
    xvt_menu_tree_flags_changed(w);
    Lines log = xvt_test_log_take();
    // Two items were changed, yet the bar is set once. The 9 below is the length of "menu_set "
    // with its blank.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].substr(0, 9), "menu_set ");
    MENU_ITEM *got = xvt_menu_get_tree(w);
    EXPECT_EQ(got[0].child[0].flags & MF_ENABLED, 0);
    EXPECT_EQ(got[0].child[1].flags & (MF_CHECKED | MF_CHECKABLE), MF_CHECKED | MF_CHECKABLE);
    xvt_res_free_menu_tree(got);

    EXPECT_EQ(xvt_menu_tree_for_flags(bare), nullptr);
    xvt_menu_tree_flags_changed(bare);
    xvt_vobj_destroy(bare);
    EXPECT_EQ(xvt_menu_tree_for_flags(bare), nullptr);
    // Takes away what destroying the window may have logged, so that the empty log below speaks
    // for the last call alone.
    xvt_test_log_take();
    xvt_menu_tree_flags_changed(bare);
    EXPECT_TRUE(xvt_test_log_take().empty());
}

TEST_F(XvtRec, BoxesTakeScriptedAnswersAndPrintWithoutADisplay) {
    // Buttons count from 0 in the order of the arguments, so 1 is "No".
    xvt_test_script_ask(1);
    EXPECT_EQ(xvt_dm_post_ask("Yes", "No", "Cancel", "Save %s?", "it"), 1);
    // Without a script, or naming a button that is not there: the first.
    EXPECT_EQ(xvt_dm_post_ask("Yes", "No", nullptr, "again"), 0);
    // Index 2 would be the third button, which is null here, so the answer falls back to 0.
    xvt_test_script_ask(2);
    EXPECT_EQ(xvt_dm_post_ask("Yes", "No", nullptr, "once more"), 0);

    testing::internal::CaptureStderr();
    xvt_dm_post_note("note %d", 1);
    xvt_dm_post_error("error %s", "two");
    std::string err = testing::internal::GetCapturedStderr();
    // Notes and errors go to standard error with a newline added. Questions do not appear there,
    // but the box list below holds all five texts, formatted and in the order they were posted.
    EXPECT_EQ(err, "note 1\nerror two\n");
    Lines boxes = xvt_test_boxes_take();
    EXPECT_EQ(boxes, (Lines{"Save it?", "again", "once more", "note 1", "error two"}));
}

TEST(XvtRecDeath, FatalBoxExitsNonZero) {
    xvt_test_reset(false);
    // The fatal box must end with 1 even though the status that the application has set says 0.
    xvt_app_exit_status = 0;
    EXPECT_EXIT(xvt_dm_post_fatal_exit("cannot go on: %d", 42), testing::ExitedWithCode(1), "cannot go on: 42");
}

// Writes to standard error and not to events: the exit test runs its statement in a child process,
// whose memory the parent cannot see, and matches what the child printed.
long SayDestroy(WINDOW win, EVENT *ev) {
    if (ev->type == E_DESTROY)
        fprintf(stderr, "<%s>", Title(win).c_str());
    return 0;
}

TEST(XvtRecDeath, AppDestroyClosesChildrenFirstAndTheTaskWindowLast) {
    xvt_test_reset(false);
    auto run = [] {
        WINDOW task = (WINDOW)xvt_vobj_get_attr(nullptr, ATTR_TASK_WINDOW);
        xvt_vobj_set_title(task, "task");
        RCT r;
        xvt_rect_set(&r, 0, 0, 10, 10);
        // "top" has no parent and "doc" hangs below the task window. So "kid" and "top" go first,
        // and "doc" follows with the task window's tree.
        WINDOW top = xvt_win_create(W_DOC, &r, "top", 0, nullptr, WSF_INVISIBLE, EM_ALL, SayDestroy, 0);
        xvt_win_create(W_PLAIN, &r, "kid", 0, top, WSF_INVISIBLE, EM_ALL, SayDestroy, 0);
        xvt_win_create(W_DOC, &r, "doc", 0, task, WSF_INVISIBLE, EM_ALL, SayDestroy, 0);
        // Becomes the exit code of the process when xvt_app_destroy ends it.
        xvt_app_exit_status = 3;
        xvt_app_destroy();
    };
    // The anchors make the pattern cover the whole output, so an extra or repeated destroy would
    // fail too.
    EXPECT_EXIT(run(), testing::ExitedWithCode(3), "^<kid><top><doc>$");
}

long allowWhenAsked;
// E_QUIT can come twice. With query set it asks, and calling xvt_app_allow_quit during that event
// brings a second one with query clear. Without that call nothing follows. Both are logged here
// and kept away from Record.
long QuitHandler(WINDOW win, EVENT *ev) {
    if (ev->type == E_QUIT) {
        events.push_back(std::string("quit ") + (ev->v.query ? "asks" : "tells"));
        if (ev->v.query && allowWhenAsked)
            xvt_app_allow_quit();
        return 0;
    }
    return Record(win, ev);
}

TEST_F(XvtRec, QuitIsAskedAndFollowsOnlyWhenAllowed) {
    WINDOW task = (WINDOW)xvt_vobj_get_attr(nullptr, ATTR_TASK_WINDOW);
    ASSERT_TRUE(xvt_win_is_valid(task));
    xvt_app_create(0, nullptr, 0, QuitHandler, nullptr);  // the loop ends when idle
    // The task window has an empty title at this point, so its lines start with the colon.
    EXPECT_EQ(Take(), (Lines{":create", ":size 800x600", ":update 0,0,800,600"}));
    allowWhenAsked = 0;
    xvt_be_quit_query();
    EXPECT_EQ(Take(), (Lines{"quit asks"}));
    allowWhenAsked = 1;
    xvt_be_quit_query();
    EXPECT_EQ(Take(), (Lines{"quit asks", "quit tells"}));
}

struct Clamp {
    long in;
    short want;
};

TEST_F(XvtRec, CoordinatesAreClampedNotWrapped) {
    // Cutting to 16 bits would turn 40000 into -25536 and 65536 + 5 into a harmless-looking 5.
    // Both must stop at 32767 instead.
    const Clamp cases[] = {{40000, 32767}, {-40000, -32768}, {65536 + 5, 32767}, {-5, -5}, {32767, 32767}};
    for (const Clamp &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(xvt_coord(c.in), c.want);
        RCT r;
        xvt_rect_set(&r, (int)c.in, (int)c.in, (int)c.in, (int)c.in);
        EXPECT_EQ(r.left, c.want);
        EXPECT_EQ(r.bottom, c.want);
    }
    xvt_test_reset(true);
    WINDOW w = Make("a", WSF_INVISIBLE);
    xvt_test_log_take();
    // The length -1 takes the text up to its end. The position is clamped before it is logged, so
    // the log shows the limits and not 100000.
    xvt_dwin_draw_text(w, 100000, -100000, "x", -1);
    EXPECT_EQ(xvt_test_log_take(), (Lines{"text 1 (32767,-32768) \"x\""}));
    RCT r{0, 0, 10, 10};
    // The sum is clamped as well: 0 + 40000 gives 32767.
    xvt_rect_offset(&r, 40000, 0);
    EXPECT_EQ(r.left, 32767);
}

TEST_F(XvtRec, TextsIntoCallerBuffersAreCutAndTerminated) {
    WINDOW w = Make("Window", WSF_INVISIBLE);
    char buf[8];
    // Filled with a known letter so that a write past the given size shows. With size 4, "Win" and
    // its terminator use bytes 0 to 3, and byte 4 must still be an x.
    memset(buf, 'x', sizeof buf);
    EXPECT_STREQ(xvt_vobj_get_title(w, buf, 4), "Win");
    EXPECT_EQ(buf[4], 'x');
    EXPECT_STREQ(xvt_vobj_get_title(w, buf, 1), "");
    // With no room even for the terminator, the answer is null and not an empty string.
    EXPECT_EQ(xvt_vobj_get_title(w, buf, 0), nullptr);

    XVT_FNTID font = xvt_font_create();
    xvt_font_set_family(font, "helvetica");
    // The return value is the full length of the name, 9, although only 4 characters and the
    // terminator fit in 5 bytes. A caller can tell from it that the text was cut.
    EXPECT_EQ(xvt_font_get_family(font, buf, 5), 9);
    EXPECT_STREQ(buf, "helv");
    xvt_font_set_family(font, "no such family");
    // An unknown family is replaced by "system", so the length is 6.
    EXPECT_EQ(xvt_font_get_family(font, buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "system");
    xvt_font_destroy(font);
}

TEST_F(XvtRec, FixedPitchMetricsFollowTheFontOfTheWindow) {
    WINDOW w = Make("f", WSF_INVISIBLE);
    XVT_FNTID font = xvt_font_create();
    const long sizes[] = {8, 12, 24};
    // Starting from 0, the strict comparisons below also demand that the smallest size has a
    // positive ascent and width.
    int lastAscent = 0, lastWidth = 0;
    for (long size : sizes) {
        SCOPED_TRACE(size);
        xvt_font_set_size(font, size);
        // Set again after each change of size, so that the window is measured with the size just
        // given to the font.
        xvt_dwin_set_font(w, font);
        int fl, fa, fd, wl, wa, wd;
        xvt_font_get_metrics(font, &fl, &fa, &fd);
        xvt_dwin_get_font_metrics(w, &wl, &wa, &wd);
        EXPECT_EQ(std::vector<int>({fl, fa, fd}), std::vector<int>({wl, wa, wd}));
        int width = xvt_dwin_get_text_width(w, "abcd", -1);
        // Length -1 measures the whole text and 1 its first letter. In a fixed pitch, four letters
        // are exactly four times as wide as one.
        EXPECT_EQ(width, 4 * xvt_dwin_get_text_width(w, "abcd", 1));
        EXPECT_GT(fa, lastAscent);
        EXPECT_GT(width, lastWidth);
        lastAscent = fa;
        lastWidth = width;
    }
    xvt_font_destroy(font);
}

// The screen's size and the frames are the toolkit's own: fixed on the
// recording back end, and no window or setting changes them.
TEST_F(XvtRec, ScreenSizeAndFrameMetricsAreFixedAndReadOnly) {
    WINDOW w = Make("m");
    struct Case {
        long attr, value;
    } cases[] = {
        {ATTR_SCREEN_HEIGHT, 768}, {ATTR_SCREEN_WIDTH, 1024},
        {ATTR_FRAME_WIDTH, XVT_REC_FRAME_WIDTH}, {ATTR_FRAME_HEIGHT, XVT_REC_FRAME_HEIGHT},
        {ATTR_DOCFRAME_WIDTH, XVT_REC_DOCFRAME_WIDTH}, {ATTR_SMALL_TITLE_HEIGHT, XVT_REC_SMALL_TITLE_HEIGHT},
        {ATTR_TITLE_HEIGHT, XVT_REC_TITLE_HEIGHT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attr);
        // Both writes must be ignored, the one without a window and the one on a window; the reads
        // below check each way of asking.
        xvt_vobj_set_attr(nullptr, c.attr, 1);
        xvt_vobj_set_attr(w, c.attr, 2);
        EXPECT_EQ(xvt_vobj_get_attr(nullptr, c.attr), c.value);
        EXPECT_EQ(xvt_vobj_get_attr(w, c.attr), c.value);
    }
    // The screen's size is the screen window's.
    RCT saved = xvt_be_screen_window()->rect;
    // The braces fill an RCT as top, left, bottom, right, unlike xvt_rect_set, which takes left
    // first. So 1000 is the height and 1600 the width.
    xvt_be_screen_window()->rect = RCT{0, 0, 1000, 1600};
    EXPECT_EQ(xvt_vobj_get_attr(nullptr, ATTR_SCREEN_HEIGHT), 1000);
    EXPECT_EQ(xvt_vobj_get_attr(nullptr, ATTR_SCREEN_WIDTH), 1600);
    // The rectangle was written straight into the screen window's record, so the test puts it back
    // itself.
    xvt_be_screen_window()->rect = saved;
}

TEST_F(XvtRec, TheBackgroundPointerIsRecorded) {
    xvt_test_reset(true);
    WINDOW w = Make("p");
    xvt_test_log_take();
    xvt_win_set_cursor(w, CURSOR_BACKGROUND);
    Lines log = xvt_test_log_take();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].substr(0, 11), "win_cursor ");
    // The blank belongs to the comparison: it makes 12 the whole last number, so an entry ending
    // in 112 would fail.
    EXPECT_EQ(log[0].substr(log[0].size() - 3), " 12");
}

// One scripted answer of the file box. The fields dir and file are what the record must hold
// afterwards; in the rows that are cancelled or refused, that is what it held before.
struct FileCase {
    const char *name;
    int scripted;
    std::string path;
    int want;
    const char *dir, *file;
};

TEST_F(XvtRec, FileBoxesRefuseAPathThatDoesNotFitTheRecord) {
    // The path is split at its last slash, and a file in the root keeps "/" as its directory. A
    // refusal changes neither part: for the name that is too long, "/tmp" would have fitted, yet
    // the directory stays "start". A path ending in a slash has no name and is refused too.
    const FileCase cases[] = {
        {"ordinary", FL_OK, "/tmp/work/a.cfg", FL_OK, "/tmp/work", "a.cfg"},
        {"in the root", FL_OK, "/a.cfg", FL_OK, "/", "a.cfg"},
        {"cancelled", FL_CANCEL, "", FL_CANCEL, "start", "keep"},
        {"directory too long", FL_OK, "/" + std::string(SZ_FDIR + 5, 'd') + "/a.cfg", FL_BAD, "start", "keep"},
        {"name too long", FL_OK, "/tmp/" + std::string(SZ_FNAME + 1, 'n'), FL_BAD, "start", "keep"},
        {"longer than any path", FL_OK, "/" + std::string(9000, 'p'), FL_BAD, "start", "keep"},
        {"no name", FL_OK, "/tmp/", FL_BAD, "start", "keep"},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        FILE_SPEC fs{};
        strcpy(fs.dir.path, "start");
        strcpy(fs.name, "keep");
        xvt_test_script_file(c.scripted, c.path.c_str());
        EXPECT_EQ(xvt_dm_post_file_save(&fs, "Save"), c.want);
        EXPECT_STREQ(fs.dir.path, c.dir);
        EXPECT_STREQ(fs.name, c.file);
    }
}

bool seenFatal;
unsigned long seenId;
// The context decides the answer: any pointer accepts the message, null declines it. One function
// can thus play both parts.
bool Handler(XVT_ERRMSG msg, void *context) {
    seenFatal = xvt_errmsg_get_sev_id(msg) == SEV_FATAL;
    seenId = xvt_errmsg_get_msg_id(msg);
    return context != nullptr;
}

TEST_F(XvtRec, ErrorMessagesGoToThePushedHandler) {
    int handled = 1;
    xvt_errmsg_push_handler(Handler, &handled);
    // Even a fatal severity returns to the caller once a handler has accepted the message, and the
    // test goes on.
    xvt_errmsg_report(SEV_FATAL, 57010, "depth");
    EXPECT_TRUE(seenFatal);
    EXPECT_EQ(seenId, 57010u);
    EXPECT_EQ(xvt_vobj_get_attr(nullptr, ATTR_ERRMSG_HANDLER), (long)Handler);
    // A handler that declines leaves the message to standard error.
    xvt_errmsg_push_handler(Handler, nullptr);
    testing::internal::CaptureStderr();
    xvt_errmsg_report(SEV_WARNING, 3, "declined");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("declined"), std::string::npos);
    xvt_errmsg_pop_handler();
    xvt_errmsg_pop_handler();
    // With as many pops as pushes, no handler is left and the attribute reads 0.
    EXPECT_EQ(xvt_vobj_get_attr(nullptr, ATTR_ERRMSG_HANDLER), 0);
}

TEST_F(XvtRec, ImagesKeepPixelsAndPaletteAndCopyAcrossFormats) {
    XVT_IMAGE pal = xvt_image_create(XVT_IMAGE_CL8, 4, 3, 0);
    XVT_IMAGE rgb = xvt_image_create(XVT_IMAGE_RGB, 4, 3, 0);
    ASSERT_TRUE(pal && rgb);
    EXPECT_EQ(xvt_image_create(3, 4, 3, 0), nullptr);
    EXPECT_EQ(xvt_image_create(XVT_IMAGE_RGB, 0, 3, 0), nullptr);
    xvt_image_set_ncolors(pal, 2);
    // The pixels of this image are indexes into its palette, so 1 stands for red from here on.
    xvt_image_set_clut(pal, 1, COLOR_RED);
    // A PNT is filled with the row first and the column second. In an image 4 wide and 3 high, {2,
    // 3} is therefore the last pixel, while {3, 3} lies one row below the image.
    xvt_image_set_pixel(pal, PNT{2, 3}, 1);
    xvt_image_set_pixel(pal, PNT{3, 3}, 1);  // outside: ignored
    EXPECT_EQ(xvt_image_get_pixel(pal, PNT{2, 3}), 1u);
    EXPECT_EQ(xvt_image_get_ncolors(pal), 2);
    xvt_image_transfer(rgb, pal, nullptr, nullptr);
    // The transfer looks up each index in the palette: the pixel with index 1 arrives as the red
    // value, not as 1. Null rectangles take the whole image on both sides.
    EXPECT_EQ(xvt_image_get_pixel(rgb, PNT{2, 3}), 0xFF0000u);
    EXPECT_EQ(xvt_image_get_pixel(rgb, PNT{0, 0}), 0u);
    xvt_image_destroy(pal);
    xvt_image_destroy(rgb);
}

// The sizes the recording back end answers: fixed, read only, and room for
// a line of the default font in every control.
TEST_F(XvtRec, StandardControlSizesAreFixedAndReadOnly) {
    WINDOW w = xvt_win_create(W_DOC, "Sizes", nullptr, Record, 0);
    int leading, ascent, descent;
    xvt_dwin_get_font_metrics(w, &leading, &ascent, &descent);
    struct Row {
        long attr, value;
    } rows[] = {
        {ATTR_CTL_BUTTON_HEIGHT, 24}, {ATTR_CTL_CHECKBOX_HEIGHT, 20}, {ATTR_CTL_STATIC_TEXT_HEIGHT, 16},
        {ATTR_CTL_EDIT_HEIGHT, 26},   {ATTR_CTL_HSCROLL_HEIGHT, 16},  {ATTR_CTL_VSCROLL_WIDTH, 16},
        {ATTR_CASCADE_STEP, 20},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(xvt_vobj_get_attr(NULL_WIN, r.attr), r.value) << r.attr;
        EXPECT_EQ(xvt_vobj_get_attr(w, r.attr), r.value) << r.attr;
        xvt_vobj_set_attr(NULL_WIN, r.attr, 1);
        xvt_vobj_set_attr(w, r.attr, 1);
        EXPECT_EQ(xvt_vobj_get_attr(w, r.attr), r.value) << r.attr;
        // The scroll bars and the cascade step show no text, so they need no room for a line. For
        // the others, ascent and descent must fit, without the leading.
        if (r.attr != ATTR_CASCADE_STEP && r.attr != ATTR_CTL_HSCROLL_HEIGHT && r.attr != ATTR_CTL_VSCROLL_WIDTH) {
            EXPECT_GE(r.value, ascent + descent) << r.attr;
        }
    }
    xvt_vobj_destroy(w);
}

// The window system's focus changes: E_FOCUS to the windows concerned, none
// when the toolkit already agrees, the focus window following.
TEST_F(XvtRec, FocusChangesOfTheWindowSystem) {
    // Static, so that the lambda can use it without a capture; a lambda that captures would not
    // convert to a plain function pointer. Being static, it outlives one run of the test and is
    // cleared first.
    static std::vector<std::pair<WINDOW, bool>> heard;
    heard.clear();
    auto Hear = [](WINDOW win, EVENT *ev) -> long {
        if (ev->type == E_FOCUS)
            heard.push_back({win, ev->v.active});
        return 0;
    };
    WINDOW a = xvt_win_create(W_DOC, "A", nullptr, Hear, 0);
    WINDOW b = xvt_win_create(W_DOC, "B", nullptr, Hear, 0);
    struct Step {
        WINDOW win;
        bool active;
        std::vector<std::pair<WINDOW, bool>> events;
        WINDOW focused;
    } steps[] = {
        {a, true, {{a, true}}, a},
        {a, true, {}, a},
        {b, false, {}, a},
        {b, true, {{a, false}, {b, true}}, b},
        {b, false, {{b, false}}, nullptr},
        {b, false, {}, nullptr},
        {nullptr, true, {}, nullptr},
    };
    for (const Step &s : steps) {
        heard.clear();
        xvt_be_focus_changed(s.win, s.active);
        EXPECT_EQ(heard, s.events);
        EXPECT_EQ(xvt_scr_get_focus_topwin(), s.focused);
    }
    xvt_vobj_destroy(a);
    xvt_vobj_destroy(b);
}

TEST_F(XvtRec, StringListsAppendAndIndex) {
    SLIST list = xvt_slist_create();
    EXPECT_TRUE(xvt_slist_add_at_elt(list, nullptr, "b", 2));
    EXPECT_TRUE(xvt_slist_add_at_elt(list, nullptr, "c", 3));
    // With an element given, the new string goes in after it, so "b2" lands between "b" and "c".
    // The null element used above appends at the end.
    EXPECT_TRUE(xvt_slist_add_at_elt(list, xvt_slist_get_first(list), "b2", 4));
    EXPECT_TRUE(xvt_slist_add_sorted(list, "a", 1, false, true));
    std::string got;
    for (long i = 0; i < xvt_slist_count(list); i++)
        got += std::string(xvt_slist_get(list, xvt_slist_get_elt(list, i), nullptr)) + ";";
    EXPECT_EQ(got, "a;b;b2;c;");
    // Four strings have the indexes 0 to 3, so 4 is the first one past the end. It gives null, as
    // a negative index does.
    EXPECT_EQ(xvt_slist_get_elt(list, 4), nullptr);
    EXPECT_EQ(xvt_slist_get_elt(list, -1), nullptr);
    xvt_slist_destroy(list);
}

}  // namespace
