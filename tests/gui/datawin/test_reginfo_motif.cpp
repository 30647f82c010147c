// The register bit-field window on the recording back end, from the
// program's resource file (read under the tests' Xvfb), over a small
// description file the target configuration names: the fields and their
// texts, stepping a field through its values, typed values and their
// refusals, the bit ordering, "Update" through the command road, the
// definitions stepped with "<<" and ">>", one window per register and the
// cascade, the reload after a configuration change, in-place use.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cmd/resdep.h"
#include "gui/datawin/reginfo.h"
#include "gui/datawin/symreg.h"
#include "gui/shell/gui_up.h"
#include "gui/testing/fake_interp.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_table.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"
#include "target/target.h"
#include "testing/xvfb_fixture.h"

namespace {

// A register line ends in the name of its description, optionally followed by a condition, and a
// "=" line gives that name and its number of fields. A field line carries short name, title,
// start, width and, if its values are named, how many value lines follow. A bare "Reserved" takes
// up a value without naming it. The text is a printf format, so any percent sign added besides the
// two %s has to be doubled.
const char kFileTemplate[] =
    "[REGISTERS]\n"
    "@SR,24,0,RW,SR,Status register,SRD\n"
    "@OMR,24,1,RW,SR,Operating mode,OMRD\n"
    "@OMR,24,1,RW,SR,Operating mode (alt),OMRA,SR,0xC00,0x400\n"
    "@W32,32,2,RW,SR,Wide,W32D\n"
    "@RSV,8,3,RW,SR,Reserved only,RSVD\n"
    "@LNG,8,4,RW,SR,Long titles,LNGD\n"
    "[END]\n"
    "[DESCRIPTIONS]\n"
    "=SRD,3\n"
    "C,Carry,0,1,2\n"
    "CLR:clear\n"
    "SET:set\n"
    "S,Scaling mode,10,2,4\n"
    "NS:no scaling\n"
    "DOWN:scale down\n"
    "Reserved\n"
    "UP:scale up\n"
    "T,Interrupt mask of the core with a title long enough to be broken into lines at its blanks,12,4\n"
    "=OMRD,1\n"
    "MA,Mode A,0,1\n"
    "=OMRA,1\n"
    "MB,Mode B,1,1\n"
    "=W32D,2\n"
    "TOP,Top nibble,0,4\n"
    "LOW,Low byte,24,8\n"
    "=RSVD,1\n"
    "R,Nothing named,0,2,2\n"
    "Reserved\n"
    "Reserved\n"
    "=LNGD,2\n"
    "A,%s,0,1\n"
    "B,%s,1,1\n"
    "[END]\n";

// The description with the titles of LNG's two fields: 120 characters
// without a blank, and words of 45 characters.
std::string File() {
    // 120 characters without a blank force cuts at the width; the four words of 45 letters offer a
    // blank just before it.
    std::string noBlank(120, 'x'), words;
    for (char c : {'a', 'b', 'c', 'd'})
        words += std::string(45, c) + " ";
    // Drops the blank after the last word, which would otherwise end up in the title.
    words.pop_back();
    // The size of the template includes its terminator and the two %s, so the buffer always has
    // room for the filled text.
    std::vector<char> buf(sizeof kFileTemplate + noBlank.size() + words.size());
    snprintf(buf.data(), buf.size(), kFileTemplate, noBlank.c_str(), words.c_str());
    return buf.data();
}

// The settings, the parsed register file and the target's bit order are global, so each test
// starts from its own description file and puts back what it changed. Opened windows are collected
// in a list, which lets TearDown close those the test left open.
class Reginfo : public ::testing::Test {
protected:
    GuiUp gui;
    std::string dir, file;
    std::vector<WINDOW> wins;
    int16_t savedInit = 0;
    uint8_t savedOrder = 1;
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        xvt_test_reset(false);
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        gui.Enter();
        // mkdtemp writes the final name into its argument, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/qpk_reginfo_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        file = dir + "/regs.srd";
        Write(File());
        DeleteAllVolatileTargetConfigRes();
        SetVolatileTargetConfigRes("symreg_file", file.c_str());
        // Drops definitions an earlier test may have loaded, so that the next opening reads this
        // test's file.
        symreg_free_all();
        savedInit = vfInitZrnResDepCalled;
        vfInitZrnResDepCalled = 1;
        if (vcpuTarget)
            savedOrder = vcpuTarget->bitFieldOrder;
        // Boxes from the setup must not be counted as a test's own.
        xvt_test_boxes_take();
    }
    void TearDown() override {
        for (WINDOW w : wins)
            if (xvt_win_is_valid(w))
                xvt_vobj_destroy(w);
        if (vcpuTarget)
            vcpuTarget->bitFieldOrder = savedOrder;
        vfInitZrnResDepCalled = savedInit;
        symreg_close_register_file();
        symreg_free_all();
        DeleteAllVolatileTargetConfigRes();
        gui.Leave();
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
        // The file goes before its directory, as rmdir removes only an empty one.
        std::remove(file.c_str());
        rmdir(dir.c_str());
    }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before anything parses it.
    void Write(const std::string &text) { std::ofstream(file, std::ios::trunc) << text; }
    WINDOW Open(const char *name, uint64_t value = 0, reginfo_request_t *in = nullptr) {
        reginfo_request_t req{};
        // The local record ends with this call. A test that looks at the record afterwards, or
        // opens in place, passes its own, which must outlive the window's use of it.
        reginfo_request_t &r = in ? *in : req;
        r.name = name;
        r.value.ucSize = 64;
        // The value goes in with its highest byte first, filled from the end: 0x401 puts 0x01 into
        // byte 7 and 0x04 into byte 6. Value() puts the bytes together again in the same order.
        for (int i = 7; i >= 0; i--, value >>= 8)
            r.value.value[i] = static_cast<uint8_t>(value & 0xff);
        WINDOW w = reinterpret_cast<WINDOW>(invoke_win527(&r));
        // A refused opening is not listed. A window that was merely raised is listed again.
        if (w)
            wins.push_back(w);
        return w;
    }
    static uint64_t Value(WINDOW w) {
        Nht n = reginfo_value(w);
        uint64_t v = 0;
        for (uint8_t b : n.value)
            v = v << 8 | b;
        return v;
    }
    static std::string Text(WINDOW w, int id) {
        char buf[256] = "";
        WINDOW c = xvt_win_get_ctl(w, id);
        return c && xvt_vobj_get_title(c, buf, sizeof buf) ? buf : "<none>";
    }
    static std::string Title(WINDOW w) {
        char buf[256] = "";
        return xvt_vobj_get_title(w, buf, sizeof buf) ? buf : "";
    }
    // Sends the event to the window directly, without a widget being clicked. It therefore works
    // for a disabled button, for a list and for a number no control has.
    static void Press(WINDOW w, int id) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.ci.type = WC_PUSHBUTTON;
        xvt_win_dispatch_event(w, &ev);
    }
    // Text typed into an edit field: its change event.
    static void Type(WINDOW w, int id, const char *text) {
        // The event carries no text, so the control has to hold it before the event is sent.
        xvt_vobj_set_title(xvt_win_get_ctl(w, id), text);
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.ci.type = WC_EDIT;
        xvt_win_dispatch_event(w, &ev);
    }
    static void Notice(WINDOW w, int code, int row, int state) {
        TABLE_NOTICE n{};
        n.head.code = (short)code;
        n.row = row;
        n.state = state;
        EVENT ev{};
        ev.type = E_USER;
        ev.v.user.id = REGINFO_TABLE;
        ev.v.user.ptr = &n;
        xvt_win_dispatch_event(w, &ev);
    }
    // Tells the window of a selection the way the table would: everything is deselected first, so
    // the row is the single one selected.
    static void SelectOnly(WINDOW w, int row) {
        Notice(w, TABLE_DESELECT_ALL, -1, 0);
        Notice(w, TABLE_SELECT, row, 1);
    }
    static void User(WINDOW w, long id) {
        EVENT ev{};
        ev.type = E_USER;
        ev.v.user.id = id;
        xvt_win_dispatch_event(w, &ev);
    }
    static bool Visible(WINDOW w, int id) { return xvt_vobj_is_visible(xvt_win_get_ctl(w, id)); }
    static bool Enabled(WINDOW w, int id) { return xvt_vobj_is_enabled(xvt_win_get_ctl(w, id)); }
    static std::vector<std::string> ListItems(WINDOW w) {
        std::vector<std::string> out;
        WINDOW l = xvt_win_get_ctl(w, 9);
        char buf[256];
        for (int i = 0; i < xvt_list_count_all(l); i++)
            out.push_back(xvt_list_get_elt(l, i, buf, sizeof buf) ? buf : "");
        return out;
    }
};

TEST_F(Reginfo, TheFieldsOfTheRegisterShowWithTheirNamedValues) {
    // 0x401 has bit 0 set and 1 in bits 10 and 11, so Carry reads "set" and the scaling mode
    // "scale down"; bits 12 to 15 are 0 and have no names to show.
    WINDOW w = Open("SR", 0x401);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Title(w), "SR - Status register");
    EXPECT_EQ(Text(w, 8), "0x401");
    ASSERT_EQ(reginfo_field_count(w), 3);
    EXPECT_EQ(reginfo_row_text(w, 0), "  0\tCarry\tset");
    EXPECT_EQ(reginfo_row_text(w, 1), "10-11\tScaling mode\tscale down");
    // Cut at the last blank before 46 characters, the third line the rest.
    EXPECT_EQ(reginfo_row_text(w, 2), "12-15\tInterrupt mask of the core with a title long\nenough to be broken into lines at its blanks\t0x0");
    EXPECT_EQ(Text(w, 1), "Update");
    EXPECT_EQ(Text(w, 2), "Close");
    // SR has a single definition, so there is nothing to step to in either direction.
    EXPECT_FALSE(Enabled(w, 4));
    EXPECT_FALSE(Enabled(w, 5));
    // Row 0 is selected: its values in the list, the field's own chosen.
    EXPECT_TRUE(Visible(w, 9));
    EXPECT_FALSE(Visible(w, 10));
    EXPECT_EQ(ListItems(w), (std::vector<std::string>{"clear", "set"}));
    EXPECT_EQ(xvt_list_get_sel_index(xvt_win_get_ctl(w, 9)), 1);
    // A field without values shows its edit field instead.
    SelectOnly(w, 2);
    EXPECT_FALSE(Visible(w, 9));
    EXPECT_TRUE(Visible(w, 10));
    EXPECT_EQ(Text(w, 10), "0x0");
    // The reserved slot has no list item: the third item is slot 3.
    SelectOnly(w, 1);
    EXPECT_EQ(ListItems(w), (std::vector<std::string>{"no scaling", "scale down", "scale up"}));
    xvt_list_set_sel(xvt_win_get_ctl(w, 9), 2, true);
    // Reports the choice made in the list. Item 2 stands for slot 3, and 3 in bits 10 and 11 turns
    // 0x401 into 0xC01; taking the item's index as the value would give 0x801.
    Press(w, 9);
    EXPECT_EQ(reginfo_field_value(w, 1), 3u);
    EXPECT_EQ(Value(w), 0xC01u);
    EXPECT_EQ(Text(w, 8), "0xc01");
}

TEST_F(Reginfo, TitlesAreBrokenIntoAtMostThreeLinesOfTheColumnsWidth) {
    WINDOW w = Open("LNG");
    ASSERT_NE(w, nullptr);
    struct Case {
        int row;
        // The description expected between the two tabs of the row's text, with its line breaks.
        std::string description;
    } cases[] = {
        // No blank: cut at the width, the rest on the third line.
        {0, std::string(46, 'x') + "\n" + std::string(46, 'x') + "\n" + std::string(28, 'x')},
        // At the blanks; the third line takes whatever remains.
        {1, std::string(45, 'a') + "\n" + std::string(45, 'b') + "\n" + std::string(45, 'c') + " " + std::string(45, 'd')},
    };
    for (const Case &c : cases) {
        std::string text = reginfo_row_text(w, c.row);
        size_t tab = text.find('\t'), last = text.rfind('\t');
        // A row's text is bits, description and value with tabs between them. If both searches
        // find the same tab, a part is missing and the cut below would be meaningless.
        ASSERT_NE(tab, last) << text;
        EXPECT_EQ(text.substr(tab + 1, last - tab - 1), c.description) << c.row;
    }
}

TEST_F(Reginfo, ActivatingARowStepsThroughTheValuesThatHaveNames) {
    WINDOW w = Open("SR");
    ASSERT_NE(w, nullptr);
    std::vector<uint64_t> seen, regs;
    for (int i = 0; i < 4; i++) {
        Notice(w, TABLE_ACTIVATE, 1, 0);
        seen.push_back(reginfo_field_value(w, 1));
        regs.push_back(Value(w));
    }
    // Slot 2 of the scaling mode is reserved, so the step goes from 1 to 3, and after the last
    // slot it starts again at 0. In the register these are the same numbers shifted up by 10 bits.
    EXPECT_EQ(seen, (std::vector<uint64_t>{1, 3, 0, 1}));
    EXPECT_EQ(regs, (std::vector<uint64_t>{0x400, 0xC00, 0, 0x400}));
    // A field without names and one whose slots are all reserved keep their
    // value (and the step ends).
    Notice(w, TABLE_ACTIVATE, 2, 0);
    EXPECT_EQ(Value(w), 0x400u);
    WINDOW r = Open("RSV", 0x2);
    ASSERT_NE(r, nullptr);
    Notice(r, TABLE_ACTIVATE, 0, 0);
    EXPECT_EQ(reginfo_field_value(r, 0), 2u);
    // A reserved value that is already in the register is still shown, by that word; stepping just
    // never chooses it.
    EXPECT_EQ(reginfo_row_text(r, 0), " 0-1\tNothing named\tReserved");
}

TEST_F(Reginfo, TypedValuesAreCheckedAndRefusalsShowTheOldValueAgain) {
    WINDOW w = Open("SR", 0x1);
    ASSERT_NE(w, nullptr);
    // The cases run on one window, and each starts from the register value the one before left, so
    // their order matters.
    struct Case {
        int control;
        const char *text;
        const char *box;    // "" when none
        uint64_t reg;       // the register value afterwards
        const char *shown;  // the field's text afterwards
    } cases[] = {
        {8, "0x1g", "Not a valid hexadecimal value", 0x1, "0x1"},
        {8, "12a", "Not a valid value", 0x1, "0x1"},
        {8, "   ", "", 0x1, "   "},
        // Where a hexadecimal value begins, typed key by key: 0.
        {8, "0x", "", 0x0, "0x"},
        {8, "0xz", "Not a valid hexadecimal value", 0x0, "0x0"},
        {8, "  0xC01", "", 0xC01, "  0xC01"},
        {8, "4096", "", 0x1000, "4096"},
        // Wider than the register: its 24 bits are kept.
        {8, "0x1FFF000", "", 0xFFF000, "0x1FFF000"},
        // The field's edit field (row 2 is selected below): 4 bits of it.
        {10, "0x3", "", 0xFF3000, "0x3"},
        {10, "0x1F", "", 0xFFF000, "0x1F"},
        {10, "z", "Not a valid value", 0xFFF000, "0xf"},
    };
    bool fieldSelected = false;
    for (const Case &c : cases) {
        // Control 10 belongs to the selected field, so row 2 has to be selected before the first
        // text is typed into it. From then on typed text changes bits 12 to 15: 0x3 turns 0xFFF000
        // into 0xFF3000, and of 0x1F the low four bits, 0xF, are kept.
        if (c.control == 10 && !fieldSelected) {
            SelectOnly(w, 2);
            fieldSelected = true;
        }
        Type(w, c.control, c.text);
        // Taking the boxes also empties the list, so each case sees its own.
        std::vector<std::string> boxes = xvt_test_boxes_take();
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1u) << c.text;
            EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
        } else {
            EXPECT_TRUE(boxes.empty()) << c.text;
        }
        EXPECT_EQ(Value(w), c.reg) << c.text;
        EXPECT_EQ(Text(w, c.control), c.shown) << c.text;
    }
    // Bits 10 and 11 are clear in 0xFFF000: writing the field above them left this one alone.
    EXPECT_EQ(reginfo_field_value(w, 1), 0u);
}

TEST_F(Reginfo, TheBitOrderingDecidesWhereAFieldStarts) {
    ASSERT_NE(vcpuTarget, nullptr);
    struct Case {
        uint8_t order;
        uint64_t reg;
        uint64_t top, low;  // fields (0, 4) and (24, 8)
    } cases[] = {
        {1, 0xA50000F3, 0x3, 0xA5},
        {2, 0xA50000F3, 0xA, 0xF3},
    };
    for (const Case &c : cases) {
        vcpuTarget->bitFieldOrder = c.order;
        WINDOW w = Open("W32", c.reg);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(reginfo_field_value(w, 0), c.top) << int(c.order);
        EXPECT_EQ(reginfo_field_value(w, 1), c.low) << int(c.order);
        // Written back into the same bits.
        Type(w, 10, "0x5");
        EXPECT_EQ(Value(w), c.order == 1 ? 0xA50000F5u : 0x550000F3u) << int(c.order);
        // There is one window per register, so this one must go before the next case can open W32
        // with another value.
        xvt_vobj_destroy(w);
    }
}

TEST_F(Reginfo, UpdateWritesTheRegisterThroughTheCommandRoadAndStaysOpen) {
    fake_interp::Scope fake;
    WINDOW w = Open("SR", 0x400);
    ASSERT_NE(w, nullptr);
    // Steps Carry from clear to set, which makes the register 0x401 and gives the command expected
    // below.
    Notice(w, TABLE_ACTIVATE, 0, 0);
    bool lockedDuring = false;
    // The fake interpreter runs this while it carries out the line, the one moment at which the
    // controls are locked.
    fake.interp.during["$SR=0x401"] = [&] {
        lockedDuring = !Enabled(w, 1) && !Enabled(w, 8);
        // Closing while the line runs only beeps.
        EVENT ev{};
        ev.type = E_CLOSE;
        xvt_win_dispatch_event(w, &ev);
    };
    Press(w, 1);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"$SR=0x401"}));
    EXPECT_TRUE(lockedDuring);
    ASSERT_TRUE(xvt_win_is_valid(w));
    EXPECT_TRUE(Enabled(w, 1));
    EXPECT_TRUE(Enabled(w, 8));
    // Return acts as Update; the text of the value field is taken first.
    fake.interp.lines.clear();
    // The title is set without a change event, so the window has not heard of the 7. The command
    // can contain it only if Return reads the field first.
    xvt_vobj_set_title(xvt_win_get_ctl(w, 8), "0x7");
    EVENT key{};
    key.type = E_CHAR;
    key.v.chr.ch = '\r';
    xvt_win_dispatch_event(w, &key);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"$SR=0x7"}));
    EXPECT_TRUE(xvt_win_is_valid(w));
    // Escape closes.
    key.v.chr.ch = 27;
    xvt_win_dispatch_event(w, &key);
    EXPECT_FALSE(xvt_win_is_valid(w));
}

TEST_F(Reginfo, DefinitionsAreSteppedAndTheTitleFollows) {
    // With 0x3 both Mode A in bit 0 and Mode B in bit 1 read 1, so the bit and title of the row
    // tell which definition is showing, not the value.
    WINDOW w = Open("OMR", 0x3);
    ASSERT_NE(w, nullptr);
    // The condition on SR fails for every definition: the first one.
    EXPECT_EQ(Title(w), "OMR - Operating mode");
    EXPECT_FALSE(Enabled(w, 4));
    EXPECT_TRUE(Enabled(w, 5));
    EXPECT_EQ(reginfo_row_text(w, 0), "  0\tMode A\t0x1");
    Press(w, 5);
    EXPECT_EQ(Title(w), "OMR - Operating mode (alt)");
    EXPECT_TRUE(Enabled(w, 4));
    EXPECT_FALSE(Enabled(w, 5));
    EXPECT_EQ(reginfo_row_text(w, 0), "  1\tMode B\t0x1");
    Press(w, 5);  // nothing further
    EXPECT_EQ(Title(w), "OMR - Operating mode (alt)");
    // One step back reaches the first definition again, so the press that had nowhere to go was
    // not counted.
    Press(w, 4);
    EXPECT_EQ(Title(w), "OMR - Operating mode");
}

TEST_F(Reginfo, OneWindowPerRegisterAndTheTenthStartsTheCascadeAgain) {
    std::string text = "[REGISTERS]\n";
    // Eleven registers, one more than the cascade takes before it turns back; they can share the
    // description D, as just the windows' positions matter.
    for (int i = 0; i < 11; i++)
        text += "@R" + std::to_string(i) + ",24," + std::to_string(i) + ",RW,SR,R,D\n";
    text += "[END]\n[DESCRIPTIONS]\n=D,1\nF,Field,0,1\n[END]\n";
    Write(text);
    // The file's path is unchanged, so the definitions already loaded have to be dropped for the
    // new text to be read.
    symreg_free_all();
    std::vector<RCT> at;
    for (int i = 0; i < 11; i++) {
        WINDOW w = Open(("R" + std::to_string(i)).c_str());
        ASSERT_NE(w, nullptr) << i;
        RCT r;
        xvt_vobj_get_outer_rect(w, &r);
        at.push_back(r);
    }
    int step = XVT_REC_TITLE_HEIGHT;
    for (int i = 1; i < 10; i++) {
        EXPECT_EQ(at[i].left - at[i - 1].left, step) << i;
        EXPECT_EQ(at[i].top - at[i - 1].top, step) << i;
    }
    // The eleventh window returns to the left edge of the first, but its top goes on one step
    // below the tenth. It therefore does not cover the first window exactly.
    EXPECT_EQ(at[10].left, at[0].left);
    EXPECT_EQ(at[10].top - at[9].top, step);
    // A second opening of R3 raises the first window.
    size_t open = wins.size();
    EXPECT_EQ(Open("R3"), wins[3]);
    // No new window was made; Open lists every window it is given, so wins holds R3 a second time.
    EXPECT_EQ(wins.size(), open + 1);
}

TEST_F(Reginfo, AWindowIsNotMadeWithoutAFileOrADefinition) {
    struct Case {
        const char *setting;  // null: none
        const char *name;
    } cases[] = {
        {nullptr, "SR"},
        {"missing.srd", "SR"},
        {"", "NOSUCH"},  // "" keeps the test's file
    };
    for (const Case &c : cases) {
        if (!c.setting)
            DeleteVolatileTargetConfigRes("symreg_file");
        else if (*c.setting)
            SetVolatileTargetConfigRes("symreg_file", c.setting);
        else
            SetVolatileTargetConfigRes("symreg_file", file.c_str());
        // Passed in by the test so that the failure mark can be read after the call.
        reginfo_request_t req{};
        EXPECT_EQ(Open(c.name, 0, &req), nullptr) << c.name;
        EXPECT_EQ(req.failed, 1);
        // Looks for the title the resource gives the window, as a window abandoned halfway would
        // not have its register's title yet.
        EXPECT_EQ(xvt_test_find_window("Register Bit Fields"), nullptr);
    }
}

TEST_F(Reginfo, AReloadClosesTheWindowsWhoseRegisterWentAndRefreshesTheOthers) {
    WINDOW sr = Open("SR", 0x1);
    WINDOW omr = Open("OMR");
    ASSERT_NE(sr, nullptr);
    ASSERT_NE(omr, nullptr);
    // SR stays with another title and one field; OMR goes.
    Write("[REGISTERS]\n@SR,24,0,RW,SR,Status again,SRD\n[END]\n[DESCRIPTIONS]\n=SRD,1\nC,Carry,0,1\n[END]\n");
    // The windows still show the old definitions; the messages below make them look at the new
    // file.
    symreg_free_all();
    // The reload takes two rounds. In the first each window looks its register up again, and one
    // that finds none stays open for now, so no window disappears while others are still to be
    // told.
    User(sr, REGINFO_USER_RELOAD);
    User(omr, REGINFO_USER_RELOAD);
    EXPECT_TRUE(xvt_win_is_valid(omr));
    // Sent to one window, this closes OMR's: the second round goes through all of them, whichever
    // window receives it.
    User(sr, REGINFO_USER_CLOSE);
    EXPECT_FALSE(xvt_win_is_valid(omr));
    ASSERT_TRUE(xvt_win_is_valid(sr));
    EXPECT_EQ(Title(sr), "SR - Status again");
    EXPECT_EQ(reginfo_field_count(sr), 1);
    // Row 1 went with the reload; a row beyond the last gives an empty text.
    EXPECT_EQ(reginfo_row_text(sr, 1), "");
}

TEST_F(Reginfo, InPlaceTheOpenersRecordTakesTheValueOnUpdate) {
    fake_interp::Scope fake;
    // Update writes into this record, so it has to live as long as the window.
    reginfo_request_t req{};
    req.in_place = 1;
    WINDOW w = Open("SR", 0x0, &req);
    ASSERT_NE(w, nullptr);
    Notice(w, TABLE_ACTIVATE, 1, 0);
    Press(w, 1);
    EXPECT_FALSE(xvt_win_is_valid(w));
    EXPECT_EQ(req.accepted, 1);
    // Open passed the value with a size of 64; it comes back with the register's 24 bits. The step
    // to "scale down" made it 0x400, whose 0x04 is in byte 6 of the eight.
    EXPECT_EQ(req.value.ucSize, 24);
    EXPECT_EQ(req.value.value[6], 0x04);
    // In place the value goes back to the opener and no command is run.
    EXPECT_TRUE(fake.interp.lines.empty());
}

TEST_F(Reginfo, AnUnknownControlIsReported) {
    WINDOW w = Open("SR");
    ASSERT_NE(w, nullptr);
    // No control has this number. The event still reaches the window, which has to answer with
    // exactly one box that names its resource.
    Press(w, 77);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Unrecognized control in \"W_REGINFO\""), std::string::npos) << boxes[0];
}

}  // namespace
