// The go-to line, go-to address, search and prompt dialogs on the recording
// back end, their definitions read from the program's resource file (which
// needs the tests' Xvfb), made modeless so the test can type between
// presses: the command each OK issues for its opener (after the source
// window is brought up), what is refused, what is remembered for the next
// opening, and the prompt's answers in the caller's record.
#include "gui/dialogs/cmd_dlgs_testing.h"

#include <string>
#include <vector>

namespace {

using namespace cmd_dlgs_testing;

class CmdDlg : public DlgFixture {
protected:
    CmdDlg() : DlgFixture({"find_line1", "find_addr1", "search_string1", "find_line2", "search_string2"}) {}
};

TEST_F(CmdDlg, GoToLineIssuesTheNumberAfterShowingTheSource) {
    // A case with a box expects a refusal: no lines, and the dialog still open. The trailing blank
    // of "42 " is dropped, an empty field counts as 0, "4x2" is refused at its first character
    // that is not a digit, and 20 digits are one more than the 19 allowed.
    struct Case {
        const char *typed;
        Lines lines;
        std::vector<std::string> boxes;
    } cases[] = {
        {"42 ", {"<display 0>", "42"}, {}},
        {"", {"<display 0>", "0"}, {}},
        {"4x2", {}, {"'x' is not a digit"}},
        {"12345678901234567890", {}, {text_too_long_message(19)}},
    };
    for (const Case &c : cases) {
        fake.interp.lines.clear();
        Open(133, D_FIND_LINE_eh);
        Type(5, c.typed);
        Press(1);
        EXPECT_EQ(fake.interp.lines, c.lines) << c.typed;
        EXPECT_EQ(xvt_test_boxes_take(), c.boxes) << c.typed;
        EXPECT_EQ(Alive(), !c.boxes.empty()) << c.typed;
        // A refused text must not bring up the source window either. The variable is cleared by
        // hand after the check, or the next case would see the value of this one.
        EXPECT_EQ(vShownFor, c.lines.empty() ? nullptr : opener) << c.typed;
        vShownFor = nullptr;
        // A refusal leaves the dialog up, so it is destroyed here before the next case opens its
        // own.
        if (Alive())
            xvt_vobj_destroy(dlg);
    }
}

TEST_F(CmdDlg, TheGoToTextsAreRememberedAndKeptInTheirHistories) {
    Open(133, D_FIND_LINE_eh);
    Type(5, "17");
    Press(1);
    EXPECT_EQ(Res("find_line1"), "17");
    Open(133, D_FIND_LINE_eh);
    EXPECT_EQ(Text(5), "17");
    // Cancel on the second opening sends nothing, which the full list of lines further down
    // confirms: 17 appears there once.
    Press(2);
    EXPECT_FALSE(Alive());

    Open(134, D_FIND_ADDR_eh);
    Type(5, "main");
    Press(1);
    // The lines of both dialogs have piled up in order. The address dialog adds " ei" to its text,
    // while the line dialog sends the bare number.
    EXPECT_EQ(fake.interp.lines, (Lines{"<display 0>", "17", "<display 0>", "main ei"}));
    EXPECT_EQ(Res("find_addr1"), "main");
    Open(134, D_FIND_ADDR_eh);
    EXPECT_EQ(Text(5), "main");
    xvt_vobj_destroy(dlg);
}

TEST_F(CmdDlg, SearchIssuesTheDirectionAndTextAndZOnlyWhenTheCaseBoxChanged) {
    // The box (9) is checked when caseMode is 0. Z goes out when the box was toggled, ahead of the
    // display and the search, and an empty text drops those two but not the Z. So {0, "", 0, true}
    // gives just "Z", and an empty text with a direction pressed gives nothing.
    struct Case {
        unsigned char caseMode;
        const char *typed;
        int direction;      // 0 none pressed, else 6 or 7
        bool toggleCase;
        Lines lines;
    } cases[] = {
        {0, "main", 0, false, {"<display 0>", "/main"}},
        {0, "main", 6, false, {"<display 0>", "?main"}},
        {0, "loop", 7, true, {"Z", "<display 0>", "/loop"}},
        {0x20, "x", 0, false, {"<display 0>", "/x"}},
        {0x20, "x", 0, true, {"Z", "<display 0>", "/x"}},
        {0, "", 0, true, {"Z"}},
        {0, "", 6, false, {}},
    };
    for (const Case &c : cases) {
        // The direction outlives a dialog, so without the reset a case that pressed 6 would leave
        // the next one opening with 6 checked instead of 7.
        search_state_reset();
        vcaseMod = c.caseMode;
        fake.interp.lines.clear();
        Open(135, D_SEARCH_STR_eh);
        EXPECT_EQ(Checked(9), c.caseMode == 0) << c.typed;
        EXPECT_TRUE(Checked(7)) << c.typed;
        Type(5, c.typed);
        if (c.direction)
            Press(c.direction);
        if (c.toggleCase)
            Press(9);
        Press(1);
        EXPECT_FALSE(Alive()) << c.typed;
        EXPECT_EQ(fake.interp.lines, c.lines) << c.typed << ' ' << c.direction;
    }
}

TEST_F(CmdDlg, SearchShowsTheLastTextAndDirectionAndCancelIssuesNothing) {
    Open(135, D_SEARCH_STR_eh);
    Type(5, "tick");
    Press(6);
    // The two directions exclude each other: checking 6 has unchecked 7.
    EXPECT_TRUE(Checked(6));
    EXPECT_FALSE(Checked(7));
    Press(1);
    Open(135, D_SEARCH_STR_eh);
    EXPECT_EQ(Text(5), "tick");
    EXPECT_TRUE(Checked(6));
    EXPECT_FALSE(Checked(7));
    // OK on the first opening sent its search, so the list is emptied here to let the last check
    // speak for Cancel alone.
    fake.interp.lines.clear();
    Press(7);
    Press(2);
    EXPECT_FALSE(Alive());
    EXPECT_TRUE(fake.interp.lines.empty());
    // The direction chosen before Cancel stays.
    EXPECT_EQ(search_command_text(), "/tick");
    EXPECT_EQ(Res("search_string1"), "tick");
}

TEST_F(CmdDlg, UnknownControlsLeaveEachDialogOpenWithItsOwnText) {
    struct Case {
        int rid;
        EVENT_HANDLER eh;
        int id;
        const char *text;
    } cases[] = {
        {133, D_FIND_LINE_eh, 4, "Unrecognized control in \"D_FIND_LINE\""},
        {134, D_FIND_ADDR_eh, 9, "Unrecognized control in \"D_FIND_ADDR\""},
        {135, D_SEARCH_STR_eh, 10, "Unrecognized control in \"D_SEARCH_STR\""},
        {516, D_ASSIGN_REG_eh, 4, "Unrecognized control in \"D_ASSIGN_REG\""},
    };
    for (const Case &c : cases) {
        // The prompt takes a pointer to this record as its data, where the other three take the
        // opener window. A null buffer of size 0 will do, as this test does not press OK.
        PromptRequest req{opener, "Value:", nullptr, 0, 0};
        Open(c.rid, c.eh, c.rid == 516 ? reinterpret_cast<long>(&req) : reinterpret_cast<long>(opener));
        // Control 5 is the text field, which each handler accepts without a message; this sets it
        // apart from the unknown control pressed next.
        Press(5);
        EXPECT_TRUE(xvt_test_boxes_take().empty()) << c.rid;
        Press(c.id);
        EXPECT_EQ(xvt_test_boxes_take(), std::vector<std::string>{c.text});
        EXPECT_TRUE(Alive()) << c.rid;
        xvt_vobj_destroy(dlg);
    }
    EXPECT_TRUE(fake.interp.lines.empty());
}

TEST_F(CmdDlg, ThePromptWritesTheCallersRecord) {
    // Eight bytes hold seven characters and the closing null. The eight characters typed below are
    // therefore refused with the limit 7 in the message, and neither buf nor ok changes.
    char buf[8] = "12";
    PromptRequest req{opener, "R0:", buf, sizeof buf, 0};
    Open(516, D_ASSIGN_REG_eh, reinterpret_cast<long>(&req));
    EXPECT_EQ(Text(3), "R0:");
    EXPECT_EQ(Text(5), "12");
    Type(5, "12345678");  // one more than the buffer holds
    Press(1);
    EXPECT_EQ(xvt_test_boxes_take(), std::vector<std::string>{text_too_long_message(7)});
    EXPECT_TRUE(Alive());
    EXPECT_EQ(req.ok, 0);
    EXPECT_STREQ(buf, "12");
    // The dialog stayed open after the refusal, so a shorter text can still be accepted. OK then
    // writes into the caller's own buffer and leaves the label and buffer pointers as they were.
    Type(5, "$1F");
    Press(1);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(req.ok, 1);
    EXPECT_STREQ(req.label, "R0:");
    EXPECT_EQ(req.buffer, buf);
    EXPECT_STREQ(buf, "$1F");

    // Cancel is reported by null label and buffer pointers with ok at 0. The characters in buf are
    // not touched, so "$1F" from the first prompt is still there and "zz" is lost.
    PromptRequest cancelled{opener, "R1:", buf, sizeof buf, 0};
    Open(516, D_ASSIGN_REG_eh, reinterpret_cast<long>(&cancelled));
    Type(5, "zz");
    Press(2);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(cancelled.label, nullptr);
    EXPECT_EQ(cancelled.buffer, nullptr);
    EXPECT_EQ(cancelled.ok, 0);
    EXPECT_STREQ(buf, "$1F");
}

}  // namespace
