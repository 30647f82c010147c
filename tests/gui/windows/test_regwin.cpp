// The register windows on the recording back end with the recording fake of
// the interpreter, reading the registers of our simulator: value texts by
// kind and display mode, register sets as the settings store them (also
// without their end mark), changed marks across refreshes, the command
// lines of the popup and of a typed value, the decoded status line and the
// cascade of new windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cpu/reg.h"
#include "exec/process.h"
#include "expr/fpcvt.h"
#include "gui/shell/cell/editfld.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/invoke.h"
#include "gui/shell/winadm.h"
#include "gui/testing/fake_interp.h"
#include "gui/windows/regwin.h"
#include "gui/windows/windows.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"
#include "target/target.h"
#include "value/se.h"
#include "tests/gui/windows/reg_testing.h"

namespace {

// Follows a register window from the stored set to the texts shown, and from clicks and keys back
// to the command line. StoreSet and Put prepare the set and the register values, Open builds the
// window, Refresh makes it read again, and Lines() holds the commands it sent. reg_selected_entry
// and reg_edit_field are globals that must not outlive the window they belong to. Value builds the
// input for the formatting test with the lowest byte last: 0x1234 puts 0x12 in value[6] and 0x34
// in value[7].
Nht Value(uint64_t x, int bits) {
    Nht n{};
    n.ucSize = static_cast<uint8_t>(bits);
    for (int i = 7; i >= 0; i--, x >>= 8)
        n.value[i] = static_cast<uint8_t>(x & 0xff);
    return n;
}

TEST(RegWinFormat, AValueThatIsNotDefinedShowsItsStatusWithinTheWidth) {
    for (int status : {nhtUninitialized, nhtUnknown, nhtNoMemory}) {
        Nht n = Value(0, 8);
        n.status = status;
        char buf[100];
        // Eight bits in hex take two characters, so the status text has to be cut to two or it
        // would run out of its column.
        reg_win_format_value(buf, n, 0, btUChar, REGWIN_HEX, 8);
        EXPECT_LE(strlen(buf), 2u) << status;
        EXPECT_STREQ(buf, std::string(StrFNhtStatus(status, 2)).substr(0, 2).c_str());
    }
}

TEST(RegWinFormat, FloatingKindsHaveFixedWidths) {
    // Kind 8 is asked in both modes because its width must not depend on the mode.
    EXPECT_EQ(reg_win_kind_width(8, REGWIN_HEX, 8), 15);
    EXPECT_EQ(reg_win_kind_width(8, REGWIN_DEC, 8), 15);
    EXPECT_EQ(reg_win_kind_width(9, REGWIN_DEC, 8), 24);
    EXPECT_EQ(reg_win_kind_width(10, REGWIN_DEC, 9), 9);
}

#ifdef SIM_LIBRARY

TEST_F(RegWin, ASetListsItsRegistersUpToItsEndMark) {
    // Cases built on the register count show the difference between skipping and ending: an index
    // past the table is passed over and reading goes on, while a negative one such as -7 stops it.
    int count = vcpuTarget->cReg;
    struct Case {
        const char *what;
        std::vector<int> list;
        std::vector<int> shown;
    } cases[] = {
        {"first entry -1", {-1, 0, 1}, {}},
        {"in order", {2, 0, 1, -1}, {2, 0, 1}},
        {"indices beyond the table skipped", {0, count, count + 5, 1, -1}, {0, 1}},
        {"another negative value ends", {0, -7, 1, -1}, {0}},
        {"no end mark: stops at the first missing entry", {1, 2}, {1, 2}},
    };
    for (const Case &c : cases) {
        // The last case, {1, 2}, has no end mark, so a third entry left over from an earlier case
        // would be read as part of it.
        DeleteAllRes();
        StoreSet("", c.list);
        WINDOW w = Open();
        std::vector<int> shown;
        for (RegWinEntry *e : Entries(w))
            shown.push_back(e->reg);
        EXPECT_EQ(shown, c.shown) << c.what;
        // The entry's name may be longer than the register's, so only its beginning is compared.
        for (RegWinEntry *e : Entries(w))
            EXPECT_EQ(std::string(e->name).substr(0, Name(e->reg).size()), Name(e->reg)) << c.what;
        xvt_vobj_destroy(w);
    }
}

TEST_F(RegWin, ASetWithoutEndMarkIsReadOnlyAsFarAsTheRegisterCountAllows) {
    int count = vcpuTarget->cReg;
    // Every entry is the valid register 0, so neither an end mark nor a missing entry stops the
    // reading; only the limit of the register count plus 16 does. With 50 registers, 150 entries
    // would be stored and 66 shown. Repeated registers are kept.
    std::vector<int> zeros(static_cast<size_t>(count + 100), 0);
    StoreSet("", zeros);
    WINDOW w = Open();
    EXPECT_EQ(Entries(w).size(), static_cast<size_t>(count + 16));
}

TEST_F(RegWin, ChangedMarksFollowTheRefreshes) {
    int x0 = Reg("X0"), y0 = Reg("Y0"), r0 = Reg("R0");
    StoreSet("", {x0, y0, r0, -1});
    Put(y0, 0x10);
    Put(r0, 0x20);
    WINDOW w = Open();
    // The pointers are used through to the end of the test, so a refresh must update the entries
    // in place and not rebuild them.
    std::vector<RegWinEntry *> e = Entries(w);
    ASSERT_EQ(e.size(), 3u);
    auto marks = [&] { return std::vector<int>{e[0]->changed, e[1]->changed, e[2]->changed}; };
    // The first reading marks nothing.
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0}));
    Put(y0, 0x11);
    Refresh(w);
    EXPECT_EQ(marks(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(std::string(e[1]->value), "000011");
    // Nothing changed: every mark goes.
    Refresh(w);
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0}));
    // After a command of the window's own the earlier marks stay.
    Put(y0, 0x12);
    Refresh(w);
    // A right click would normally set this; the command event is sent without one, so the test
    // picks the entry itself.
    reg_selected_entry = e[2];
    EVENT cmd{};
    cmd.type = E_COMMAND;
    cmd.v.cmd.tag = REGWIN_INCREMENT;
    Send(w, cmd);
    EXPECT_EQ(Lines(), std::vector<std::string>{"$" + Name(r0) + "+=0x1"});
    // The fake interpreter only records the line, so the test makes the change that the command
    // would have made. The next refresh then adds the mark of R0 and keeps the one Y0 got from the
    // refresh before the command.
    Put(r0, 0x21);
    Refresh(w);
    EXPECT_EQ(marks(), (std::vector<int>{0, 1, 1}));
    // Back to normal refreshes.
    Refresh(w);
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0}));
}

TEST_F(RegWin, EveryRegisterTakesItsKindsWidthInBothModes) {
    std::vector<int> all;
    for (int i = 0; i < vcpuTarget->cReg; i++)
        if (*SymTabRegNameWoDollarFSe(&vcpuTarget->rgReg[i]))
            all.push_back(i);
    all.push_back(-1);
    // One counter for each kind from 0 to 10.
    std::vector<int> kindsSeen(11, 0);
    for (const char *mode : {"hex", "dec"}) {
        DeleteAllRes();
        StoreSet("", all);
        SetRes("window_register..display_mode", mode);
        WINDOW w = Open();
        int m = strcmp(mode, "dec") == 0 ? REGWIN_DEC : REGWIN_HEX;
        for (RegWinEntry *e : Entries(w)) {
            // An entry showing "?" has no value to measure. As these are skipped, the counts after
            // the loop are what proves that widths were compared at all.
            if (strcmp(e->value, "?") == 0)
                continue;
            int kind = reg_win_value_kind(&vcpuTarget->rgReg[e->reg]);
            kindsSeen[static_cast<size_t>(kind)]++;
            EXPECT_EQ(static_cast<int>(strlen(e->value)), reg_win_kind_width(kind, m, 8))
                << Name(e->reg) << " " << mode << " \"" << e->value << "\"";
        }
        xvt_vobj_destroy(w);
    }
    // The table's one-, three- and six-byte registers among them.
    EXPECT_GT(kindsSeen[0], 0);
    EXPECT_GT(kindsSeen[2], 0);
    EXPECT_GT(kindsSeen[5], 0);
    // A known value in both notations.
    int x0 = Reg("X0");
    Put(x0, 0xabcd);
    // Hex is filled with zeros to six digits, two for each of the three bytes. Decimal is set to
    // the right in eight columns, enough for the largest value, 16777215, so 43981 gets three
    // blanks in front.
    struct Case {
        const char *mode;
        const char *text;
    } cases[] = {{"hex", "00abcd"}, {"dec", "   43981"}};
    for (const Case &c : cases) {
        DeleteAllRes();
        StoreSet("", {x0, -1});
        SetRes("window_register..display_mode", c.mode);
        WINDOW w = Open();
        EXPECT_STREQ(Entries(w).at(0)->value, c.text) << c.mode;
        xvt_vobj_destroy(w);
    }
}

TEST_F(RegWin, PopupCommandsAreAssignmentsToTheRegister) {
    StoreSet("", {3, -1});
    WINDOW w = Open();
    RegWinEntry *e = Entries(w).at(0);
    std::string n = "$" + Name(3);
    struct Case {
        long tag;
        std::string line;
    } cases[] = {{REGWIN_CLEAR, n + "=0x0"}, {REGWIN_INCREMENT, n + "+=0x1"}, {REGWIN_DECREMENT, n + "-=0x1"}};
    for (const Case &c : cases) {
        Lines().clear();
        // The choice has to be scripted before the click, because the popup is answered while Send
        // is still handling the mouse event.
        xvt_test_script_popup(c.tag);
        Send(w, Mouse(e->valueRct, XVT_BUTTON_RIGHT));
        EXPECT_EQ(reg_selected_entry, e);
        EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
    }
    // The picked entry's window is gone: the menu bar's command does nothing.
    xvt_vobj_destroy(w);
    // Destroying the window must clear the global, or the menu command below would work on a freed
    // entry.
    EXPECT_EQ(reg_selected_entry, nullptr);
    Lines().clear();
    do_reg_menu_command(nullptr, REGWIN_CLEAR);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(RegWin, ATypedValueIsSentInTheDisplayModesNotation) {
    struct Case {
        const char *mode;  // the set's display-mode setting
        // The same two keys mean different numbers: 12 goes out as 0x12, which is 18, in hex mode
        // and as plain 12 in decimal mode. An empty mode leaves the setting missing, which counts
        // as hex, and "DEC" shows that case does not matter.
        std::string line;
    } cases[] = {{"hex", "=0x12"}, {"", "=0x12"}, {"DEC", "=12"}};
    for (const Case &c : cases) {
        DeleteAllRes();
        StoreSet("", {1, -1});
        if (*c.mode)
            SetRes("window_register..display_mode", c.mode);
        WINDOW w = Open();
        RegWinEntry *e = Entries(w).at(0);
        Lines().clear();
        Send(w, Mouse(e->valueRct, XVT_BUTTON_LEFT));
        ASSERT_NE(reg_edit_field, nullptr) << c.mode;
        // Empties the field first, so that the line sent holds only the keys typed below.
        editfld_set_text(reg_edit_field, "");
        // The carriage return finishes the entry and sends the command.
        for (int ch : {'1', '2', '\r'}) {
            EVENT k{};
            k.type = E_CHAR;
            k.v.chr.ch = ch;
            xvt_win_dispatch_event(reg_edit_field, &k);
        }
        EXPECT_EQ(Lines(), std::vector<std::string>{"$" + Name(1) + c.line}) << c.mode;
        EXPECT_EQ(D(w)->refreshMode, 3);
        xvt_vobj_destroy(w);
        EXPECT_EQ(reg_edit_field, nullptr);
    }
}

TEST_F(RegWin, TheDecodedStatusShowsTheFlagLettersAndCannotBeChanged) {
    StoreSet("", {REGWIN_STATUS, -1});
    WINDOW w = Open();
    std::vector<RegWinEntry *> e = Entries(w);
    ASSERT_EQ(e.size(), 1u);
    std::string text = e[0]->value;
    ASSERT_EQ(text.size(), 8u);
    const char *letters = "SLEUNZVC";
    // Letters are compared in upper case, so the text may show them in either case; only their
    // order is fixed.
    for (size_t i = 0; i < 8; i++)
        EXPECT_EQ(toupper(text[i]), letters[i]) << text;
    // Clears boxes from opening the window, so that the one counted below comes from the click.
    xvt_test_boxes_take();
    Send(w, Mouse(e[0]->valueRct, XVT_BUTTON_LEFT));
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Modify the status register to change this register."), std::string::npos);
    EXPECT_EQ(reg_edit_field, nullptr);
}

TEST_F(RegWin, TheEleventhCascadedWindowStartsAtTheLeftAgain) {
    StoreSet("", {0, -1});
    int step = static_cast<int>(xvt_vobj_get_attr(NULL_WIN, ATTR_TITLE_HEIGHT));
    ASSERT_GT(step, 0);
    // The cascade is the process's: open windows until its horizontal
    // offset has gone back to 0, then ten more.
    std::vector<RCT> rects;
    size_t start = 0;
    // Other tests may have left the cascade at any offset. It repeats after ten windows, so the
    // step back to the left shows by the eleventh at the latest, and twelve tries are enough.
    for (int i = 0; i < 12 && !start; i++) {
        RCT r{};
        xvt_vobj_get_outer_rect(Open(), &r);
        // The first window further left than the one before it begins a new round. Its index
        // cannot be 0, as an earlier window is needed to compare with, so 0 can stand for not
        // found.
        if (!rects.empty() && r.left < rects.back().left)
            start = rects.size();
        rects.push_back(r);
    }
    ASSERT_GT(start, 0u);
    for (int i = 1; i <= 10; i++) {
        RCT r{};
        xvt_vobj_get_outer_rect(Open(), &r);
        rects.push_back(r);
    }
    const RCT &first = rects[start];
    for (size_t i = 1; i < 10; i++) {
        EXPECT_EQ(rects[start + i].left - first.left, static_cast<int>(i) * step) << i;
        EXPECT_EQ(rects[start + i].top - first.top, static_cast<int>(i) * step) << i;
    }
    // The eleventh: at the left again, one step lower than the tenth.
    EXPECT_EQ(rects[start + 10].left, first.left);
    // Only the horizontal offset goes back; the top stays nine steps below that of the round's
    // first window.
    EXPECT_EQ(rects[start + 10].top - first.top, 9 * step);
}

TEST_F(RegWin, TheSetNameTitlesTheWindow) {
    // No other set is stored, so the two entries found below can only come from the list named
    // "fast".
    StoreSet("fast", {0, 1, -1});
    WINDOW w = Open("fast");
    char buf[200];
    EXPECT_STREQ(xvt_win_get_doc_title(w), "Register: fast");
    EXPECT_STREQ(D(w)->setName, "fast");
    EXPECT_EQ(Entries(w).size(), 2u);
    (void)buf;
    // No name keeps the set.
    send_user_event2xvt_window(w, REGWIN_REBUILD, nullptr);
    EXPECT_STREQ(D(w)->setName, "fast");
}

#endif

}  // namespace
