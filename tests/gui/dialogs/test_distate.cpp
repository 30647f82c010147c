// The state-set dialog without a display: the "di_state" lines its buttons
// issue, the list they keep, the names and slots it refuses, and the event
// names of the Motif dialog layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dialogs/distate.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/notify.h"
#include "gui/testing/fake_interp.h"
#include "platform/xvt/xvt_test.h"
#include "support/ground.h"
#include "support/output.h"

namespace {

using Lines = std::vector<std::string>;

// Collects the text passed to the print hook, joined without separators, so a comparison also
// proves that nothing else was traced.
std::string vTrace;
void Trace(int, const char *text) { vTrace += text ? text : ""; }

// Drives the dialog's functions and its handler with a null dialog, while the fake interpreter
// records the lines instead of running them.
class DiState : public ::testing::Test {
protected:
    GuiUp gui;
    fake_interp::Scope fake;
    void (*savedPrint)(int, const char *) = nullptr;
    int16_t savedWindows = 0;
    void SetUp() override {
        xvt_test_reset(false);
        gui.Enter();
        notify_set_visible(1);
        savedPrint = ground_hooks.print_window;
        // The hook and vfWindows are global, so their old values are kept and restored in
        // TearDown.
        ground_hooks.print_window = Trace;
        savedWindows = vfWindows;
        vfWindows = 1;
        vTrace.clear();
        // Gives the handler its creation event, so each test starts as if the dialog had just
        // opened; boxes raised by it are dropped.
        Event(M_CREATE);
        xvt_test_boxes_take();
    }
    void TearDown() override {
        // The list of sets lives outside this fixture and would otherwise carry names into the
        // next test.
        distate_reset();
        vfWindows = savedWindows;
        ground_hooks.print_window = savedPrint;
        gui.Leave();
        xvt_test_reset(false);
    }
    // Returns the handler's answer: 1 when the event ends the dialog, 0 when it stays.
    int Event(int type, int id = 0) {
        rgui_event_t ev{};
        ev.type = type;
        ev.id = static_cast<int16_t>(id);
        return handle_di_state(nullptr, &ev);
    }
    Lines Issued() { return fake.interp.lines; }
};

// " s1 " is issued and listed as "s1" and becomes the selection. Names that are blank or empty
// issue no line.
TEST_F(DiState, OpenTrimsTheNameListsAndSelectsIt) {
    EXPECT_FALSE(distate_controls_enabled());
    distate_open(nullptr, " s1 ");
    EXPECT_EQ(Issued(), (Lines{"di_state open s1"}));
    EXPECT_EQ(distate_names(), (Lines{"s1"}));
    EXPECT_EQ(distate_selected(), 0);
    EXPECT_TRUE(distate_controls_enabled());
    distate_open(nullptr, "   ");
    distate_open(nullptr, "");
    EXPECT_EQ(Issued().size(), 1u);
}

TEST_F(DiState, ANameAlreadyListedIsRefusedSelectedOrNot) {
    distate_open(nullptr, "s1");
    distate_open(nullptr, "s2");
    // s2 was opened last and is the selected one, s1 is not. The blank before "s2" checks that
    // trimming comes before the search for duplicates.
    for (const char *typed : {"s1", " s2"}) {
        xvt_test_boxes_take();
        distate_open(nullptr, typed);
        Lines boxes = xvt_test_boxes_take();
        ASSERT_EQ(boxes.size(), 1u) << typed;
        std::string name = std::string(typed).substr(std::string(typed).find_first_not_of(' '));
        EXPECT_NE(boxes[0].find("State set name: " + name + ", already defined\nChange name"), std::string::npos)
            << boxes[0];
    }
    EXPECT_EQ(Issued(), (Lines{"di_state open s1", "di_state open s2"}));
}

// The command takes 14 characters before the name, so 241 make a line of 255 and are accepted,
// while 242 make 256 and are refused. A comma, a semicolon or an inner blank would change how the
// line is split.
TEST_F(DiState, NamesTheLineWouldCutOrSplitAreRefused) {
    for (const std::string &name : {std::string(242, 'n'), std::string("a,b"), std::string("a;b"),
                                    std::string("a b")}) {
        xvt_test_boxes_take();
        distate_open(nullptr, name.c_str());
        EXPECT_EQ(xvt_test_boxes_take().size(), 1u) << name;
    }
    EXPECT_TRUE(Issued().empty());
    distate_open(nullptr, std::string(241, 'n').c_str());
    EXPECT_EQ(Issued().size(), 1u);
}

TEST_F(DiState, SaveAndRestoreNameTheSelectedSetAndTheSlot) {
    xvt_test_boxes_take();
    // The second argument picks the command: 1 saves and 0 restores. With no set selected there is
    // no name to put in the line, so a box appears instead.
    distate_save_restore(nullptr, 1, "3");
    Lines boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Error getting state name"), std::string::npos);
    distate_open(nullptr, "s1");
    distate_save_restore(nullptr, 1, "3");
    distate_save_restore(nullptr, 0, "12");
    // A slot must be digits throughout. Unlike a set name it is not trimmed, so "3 " is refused as
    // well.
    for (const char *bad : {"", "3,4", "x", "3 "}) {
        xvt_test_boxes_take();
        distate_save_restore(nullptr, 1, bad);
        EXPECT_EQ(xvt_test_boxes_take().size(), 1u) << bad;
    }
    EXPECT_EQ(Issued(), (Lines{"di_state open s1", "di_state save s1,3", "di_state restore s1,12"}));
}

// Closing removes the set and clears the selection. The buttons therefore go off although s2 is
// still listed, and come back when it is selected at its new index 0. The flag passed to the close
// ends up after the comma.
TEST_F(DiState, CloseFlagsAndTheLastCloseDisablesTheButtons) {
    distate_open(nullptr, "s1");
    distate_open(nullptr, "s2");
    distate_select(nullptr, 0);
    distate_close(nullptr, 0);
    EXPECT_EQ(distate_names(), (Lines{"s2"}));
    EXPECT_FALSE(distate_controls_enabled());
    distate_select(nullptr, 0);
    EXPECT_TRUE(distate_controls_enabled());
    distate_close(nullptr, 1);
    EXPECT_TRUE(distate_names().empty());
    EXPECT_FALSE(distate_controls_enabled());
    EXPECT_EQ(Issued(), (Lines{"di_state open s1", "di_state open s2", "di_state close s1,0", "di_state close s2,1"}));
}

// The lines pump events while they run: a Save clicked while a close runs
// finds the set gone, and one clicked while an open runs finds the new set
// listed and selected.
TEST_F(DiState, TheListIsUpToDateWhileItsLineRuns) {
    Lines namesDuringOpen;
    bool enabledDuringClose = true;
    // Runs inside distate_open while its line is being executed. The set has to be listed and
    // selected before the line is issued, or this nested Save would find no name.
    fake.interp.during["di_state open s1"] = [&] {
        namesDuringOpen = distate_names();
        distate_save_restore(nullptr, 1, "3");
    };
    // Here the set must be gone before the close line runs: the nested Save then raises a box, and
    // no "save s1,4" is issued.
    fake.interp.during["di_state close s1,1"] = [&] {
        enabledDuringClose = distate_controls_enabled();
        distate_save_restore(nullptr, 1, "4");
    };
    distate_open(nullptr, "s1");
    EXPECT_EQ(namesDuringOpen, (Lines{"s1"}));
    // Clears the boxes so that the count below belongs to the close alone.
    xvt_test_boxes_take();
    distate_close(nullptr, 1);
    EXPECT_FALSE(enabledDuringClose);
    EXPECT_EQ(xvt_test_boxes_take().size(), 1u) << "no box for a Save without a set";
    EXPECT_EQ(Issued(), (Lines{"di_state open s1", "di_state save s1,3", "di_state close s1,1"}));
}

// Control 1 and M_CLOSE return 1. Control 40 and M_CHAR are traced and return 0, whereas M_UPDATE
// returns 0 without a trace.
TEST_F(DiState, CloseEventsEndTheDialogAndOthersOnlyTrace) {
    EXPECT_EQ(Event(M_CONTROL, 1), 1);
    EXPECT_EQ(Event(M_CLOSE), 1);
    EXPECT_EQ(Event(M_CONTROL, 40), 0);
    EXPECT_EQ(Event(M_CHAR), 0);
    EXPECT_EQ(Event(M_UPDATE), 0);
    EXPECT_EQ(vTrace, "handle_di_state: Sorry missed M_CONTROL for (40)\nhandle_di_state: Sorry missed event M_CHAR\n");
}

// Codes 0 to 8 have names. 9 is the first past the end, and -1 checks that a negative code is not
// used as an index.
TEST(DiStateNames, EventCodesHaveTheirNames) {
    struct Case {
        int code;
        const char *name;
    } cases[] = {{0, "M_CREATE"}, {1, "M_DESTROY"}, {2, "M_SIZE"}, {3, "M_CLOSE"}, {4, "M_CHAR"}, {5, "M_CONTROL"},
                 {6, "M_NOTIFY"}, {7, "M_UPDATE"}, {8, "M_NONE"}, {9, "UNKNOWN"}, {99, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const Case &c : cases)
        EXPECT_STREQ(stringify_t_event_t(c.code), c.name) << c.code;
}

}  // namespace
