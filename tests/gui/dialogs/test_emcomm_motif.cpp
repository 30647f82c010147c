// The target communication dialog and its two companions on the recording
// back end, their definitions read from the program's resource file (which
// needs the tests' Xvfb), made modeless so the test looks at them between
// presses, with the instrument's link kinds and acceptable values faked
// through the features record and the library's entry table.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <string>
#include <vector>

#include "cmd/connect.h"
#include "gui/dialogs/emcomm.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/notify.h"
#include "instrument/bind.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "record/process.h"
#include "support/res.h"
#include "target/di.h"

namespace {

// Checks which link kind the communication dialog opens on, which settings its button 1 stores and
// when it asks for the link to be initialised again. A test offers kinds as a mask of these bits,
// stores settings with SetRes, opens the dialog and sends presses straight to its handler, then
// reads the settings and vfEmInitExecuted. The fixture swaps the global v and one entry of
// DigdiEntryTable for its own, and puts them back after each test.
constexpr unsigned kSerial = 0x1, kTcp = 0x8, kCan = 0x100, kIsa = 0x4000, kParallel = 0x8000;

// These are deleted before and after each test, since stored settings outlive a dialog; a setting
// that a test stores but that is not listed here would reach the next test.
const char *const kSettings[] = {"em_comm_dlinktype", "em_comm_ioport", "em_comm_baud", "em_comm_timeout",
                                 "em_comm_tcphost", "em_comm_tcpport", "em_comm_parallelport",
                                 "em_comm_serial_hshake", "em_comm_check", "emustartup_enter_xparen_mode"};

DiReturnT NoValues(DiCommT, const char *, char ***entries, void *) {
    *entries = nullptr;  // the instrument cannot tell
    return DI_ERR_PARAM;
}

class EmComm : public ::testing::Test {
  protected:
    GuiUp gui;
    PRR rec{};
    PRR *savedV = nullptr;
    DigdiEntryTableT savedTable;
    WINDOW dlg = nullptr;
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        xvt_test_reset(true);
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        gui.Enter();
        notify_set_visible(1);
        for (const char *s : kSettings)
            DeleteRes(s);
        savedV = v;
        // The record starts zeroed, so the dialog finds no link kind but those given to Offer.
        v = &rec;
        // The whole table is copied before one entry is replaced, so TearDown can restore it with
        // one assignment.
        savedTable = DigdiEntryTable;
        DigdiEntryTable.DiCommGetAcceptableSettings = NoValues;
        // Starts at 1 so that a test can see button 1 clear it to 0 when a change calls for
        // initialising again.
        vfEmInitExecuted = 1;
    }
    void TearDown() override {
        if (dlg && xvt_win_is_valid(dlg) && Alive())
            xvt_vobj_destroy(dlg);
        DigdiEntryTable = savedTable;
        // rec is a member of the fixture and dies with it, so v must not go on pointing there.
        v = savedV;
        for (const char *s : kSettings)
            DeleteRes(s);
        gui.Leave();
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
    }
    void Offer(unsigned mask) { rec.features.dccCommTypes = mask; }
    void Open() {
        WIN_DEF *def = xvt_res_get_dlg_def(114);
        ASSERT_NE(def, nullptr);
        // The first entry describes the dialog itself, and its type has to be changed before the
        // dialog is created from it.
        def[0].wtype = W_MODELESS;
        dlg = xvt_dlg_create_def(def, EM_ALL, D_EM_COMM_eh, 0);
        // Freed ahead of the check below, which returns at once when the dialog could not be
        // created.
        xvt_res_free_win_def(def);
        ASSERT_NE(dlg, nullptr);
    }
    bool Alive() { return xvt_test_find_window("Emulator Communication") == dlg; }
    // Calls the handler directly, so everything a press does has happened by the time this
    // returns.
    void Press(int id) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = xvt_win_get_ctl(dlg, id);
        D_EM_COMM_eh(dlg, &ev);
    }
    std::string Text(int id) {
        char buf[256] = "";
        WINDOW c = xvt_win_get_ctl(dlg, id);
        return c && xvt_vobj_get_title(c, buf, sizeof buf) ? buf : "<none>";
    }
    void Type(int id, const std::string &t) { xvt_vobj_set_title(xvt_win_get_ctl(dlg, id), t.c_str()); }
    bool Shown(int id) { return xvt_win_get_ctl(dlg, id) && xvt_vobj_is_visible(xvt_win_get_ctl(dlg, id)); }
    std::string Kind() {
        WINDOW c = xvt_win_get_ctl(dlg, 6);
        int i = xvt_list_get_sel_index(c);
        char buf[80] = "";
        return i >= 0 && xvt_list_get_elt(c, i, buf, sizeof buf) ? buf : "";
    }
    void ChooseKind(const std::string &kind) {
        WINDOW c = xvt_win_get_ctl(dlg, 6);
        char buf[80];
        for (int i = 0, n = xvt_list_count_all(c); i < n; i++)
            if (xvt_list_get_elt(c, i, buf, sizeof buf) && kind == buf) {
                xvt_list_set_sel(c, i, true);
                Press(6);
                return;
            }
        ADD_FAILURE() << "no kind " << kind;
    }
    // A setting that is not stored reads as an empty text.
    static std::string Res(const char *name) {
        const char *r = GetRes(name);
        return r ? r : "";
    }
};

TEST_F(EmComm, TheKindShownIsTheFirstOfferedFromTheStoredOneOn) {
    struct Case {
        unsigned mask;
        const char *from, *shown;
    } cases[] = {
        {kTcp, "Serial", "TCP/IP"},           {kSerial | kCan, "Parallel", "CAN Bus"},
        {kIsa | kParallel, "CAN Bus", "Parallel"}, {kSerial | kTcp, "nonsense", "Serial"},
        {0, "TCP/IP", "Serial"},              {kCan, "ISA Bus", "CAN Bus"},
    };
    // The order matters when two kinds are offered: from Parallel, CAN Bus is reached before
    // Serial, and from CAN Bus, Parallel before ISA Bus. An unknown name leads to Serial when that
    // is offered, and so does an empty mask, so the caller still gets a name.
    for (const Case &c : cases) {
        Offer(c.mask);
        EXPECT_STREQ(first_supported_link_kind(c.from), c.shown) << c.mask << " " << c.from;
    }
}

TEST_F(EmComm, TheDialogOpensOnTheKindFoundWithItsControlsOnly) {
    struct Case {
        unsigned mask;
        const char *stored, *kind;
        int shownCtl, hiddenCtl;
    } cases[] = {
        {kTcp, "serial", "TCP/IP", 20, 9},
        {kSerial | kCan, "parallel", "CAN Bus", 38, 9},
        {kSerial | kTcp, "bogus", "Serial", 9, 20},
    };
    // The stored names are lower case, unlike those in the list. With only TCP/IP offered, a
    // stored "serial" opens on TCP/IP, showing control 20 and hiding 9.
    for (const Case &c : cases) {
        Offer(c.mask);
        SetRes("em_comm_dlinktype", c.stored);
        Open();
        EXPECT_EQ(Kind(), c.kind) << c.stored;
        EXPECT_TRUE(Shown(c.shownCtl)) << c.stored;
        EXPECT_FALSE(Shown(c.hiddenCtl)) << c.stored;
        xvt_vobj_destroy(dlg);
    }
}

// SetUp deleted the port and the kind. TCP/IP is the only kind offered, so the dialog opens on it,
// and button 1 stores "tcpip" and the port shown.
TEST_F(EmComm, AnEmptyTcpPortIsShownAndStoredAs23) {
    Offer(kTcp);
    SetRes("em_comm_tcphost", "board");
    Open();
    EXPECT_EQ(Text(22), "23");
    Press(1);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Res("em_comm_tcpport"), "23");
    EXPECT_EQ(Res("em_comm_dlinktype"), "tcpip");
    // The port shown was the one compared against: nothing changed.
    EXPECT_EQ(vfEmInitExecuted, 1);
}

TEST_F(EmComm, WithoutAnyKindTheParametersAreFixed) {
    Offer(0x2);  // a kind the dialog does not offer
    xvt_test_boxes_take();
    // No press is scripted for dialog 114: the message has to come in place of the dialog, and the
    // result is 0.
    EXPECT_EQ(invoke_dlg114(nullptr), 0);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("The communications parameters are fixed."), std::string::npos);
}

TEST_F(EmComm, OnlyTheSerialPortBaudRateAndKindCountForReinitialising) {
    Offer(kSerial);
    SetRes("em_comm_dlinktype", "serial");
    SetRes("em_comm_ioport", "/dev/ttyS1");
    SetRes("em_comm_baud", "9600");
    SetRes("em_comm_timeout", "2");
    struct Case {
        int ctl;
        const char *typed;
        bool reinit;
    } cases[] = {{13, "5", false}, {9, "/dev/ttyS0", true}, {11, "19200", true}};
    // The cases build on each other, as each one stores what it typed: the second opens with the
    // time-out 5 of the first, the third with /dev/ttyS0 from the second. Only the flag is set
    // afresh, so each case shows the effect of its own change.
    for (const Case &c : cases) {
        vfEmInitExecuted = 1;
        Open();
        EXPECT_EQ(Text(9), Res("em_comm_ioport"));
        Type(c.ctl, c.typed);
        Press(1);
        EXPECT_FALSE(Alive());
        EXPECT_EQ(vfEmInitExecuted, c.reinit ? 0 : 1) << c.ctl;
    }
    EXPECT_EQ(Res("em_comm_timeout"), "5");
}

TEST_F(EmComm, TheIsaPortBaseIsStoredAsTheSharedPort) {
    // Serial is offered too, so it is the stored kind that makes the dialog open on ISA Bus.
    Offer(kSerial | kIsa);
    SetRes("em_comm_dlinktype", "isa_bus");
    Open();
    EXPECT_EQ(Kind(), "ISA Bus");
    EXPECT_EQ(Text(32), "256");  // the built-in list when the instrument cannot tell
    Type(32, "512");
    Press(1);
    EXPECT_EQ(Res("em_comm_ioport"), "512");
    EXPECT_EQ(Res("em_comm_dlinktype"), "isa_bus");
}

// The limit is 79 characters. With 80, the kind stays unstored as well, which shows that the
// lengths are checked before anything is written; the dialog stays open, so 79 can be tried in the
// same one.
TEST_F(EmComm, AFieldTooLongToStoreWholeIsRefusedAndNothingStored) {
    Offer(kTcp);
    SetRes("em_comm_tcphost", "board");
    Open();
    Type(20, std::string(80, 'h'));
    xvt_test_boxes_take();
    Press(1);
    EXPECT_TRUE(Alive());
    EXPECT_EQ(xvt_test_boxes_take().size(), 1u);
    EXPECT_EQ(Res("em_comm_tcphost"), "board");
    EXPECT_EQ(Res("em_comm_dlinktype"), "");
    Type(20, std::string(79, 'h'));
    Press(1);
    EXPECT_EQ(Res("em_comm_tcphost"), std::string(79, 'h'));
}

TEST_F(EmComm, UnknownControlsOfTheFamilyAreReportedByTheirNames) {
    Offer(kSerial);
    Open();
    for (int id : {5, 7, 8, 26, 51}) {
        // Boxes of the press before are dropped, so the count of one belongs to this control.
        xvt_test_boxes_take();
        Press(id);
        std::vector<std::string> boxes = xvt_test_boxes_take();
        ASSERT_EQ(boxes.size(), 1u) << id;
        EXPECT_NE(boxes[0].find("Unrecognized control in \"D_EM_COMM\""), std::string::npos) << id;
    }
    EXPECT_TRUE(Alive());
}

TEST_F(EmComm, TheStartUpOptionStoresItsCheckBoxAndTheCheckShowsItsText) {
    SetBoolRes("emustartup_enter_xparen_mode", 0);
    // The presses are queued before the call, because the dialog runs until it is closed: 4 turns
    // the check box on, 1 closes the dialog and stores it.
    xvt_test_script_dialog(113, 4);
    xvt_test_script_dialog(113, 1);
    invoke_dlg113(nullptr);
    EXPECT_TRUE(GetBoolRes("emustartup_enter_xparen_mode"));
    xvt_test_log_take();
    static char text[] = "Emulator not found";
    xvt_test_script_dialog(115, 1);
    invoke_dlg115(text);
    bool shown = false;
    // The dialog is gone once the call returns, so its text is looked for in the log.
    for (const std::string &l : xvt_test_log_take())
        shown = shown || l.find("\"Emulator not found\"") != std::string::npos;
    EXPECT_TRUE(shown);
}

}  // namespace
