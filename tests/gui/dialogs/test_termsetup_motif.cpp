// The terminal set-up dialog of the Motif dialog layer on Motif under the
// tests' Xvfb, opened modeless on the dialog's own state, with real terminal
// windows opened the way the target's streams open them: renaming a
// terminal with its window open, names that are refused, sizes bounded,
// deleting a terminal, the buttons and fields that are disabled, the log
// file checks, and a change of the defaults alone.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <X11/Shell.h>
#include <Xm/ComboBox.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstring>
#include <string>
#include <vector>

#include "exec/ios.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/termwin.h"
#include "gui/dialogs/dialogs.h"
#include "gui/framework/rgui.h"
#include "gui/shell/menu.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/output.h"
#include "support/path.h"
#include "support/res.h"

namespace {

std::string vPrinted;
const char *Capture(const char *text, void *) {
    vPrinted += text;
    return text;
}

class TermSetup : public ::testing::Test {
protected:
    Widget owner = nullptr, dlg = nullptr;
    TerminalSetupState *state = nullptr;
    PrintHookFn saved[3] = {};
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        std::string program = std::string(QPK_UID_DIR) + "/test";
        relpath(program.c_str(), nullptr, nullptr);
        rgui_app_register_name("qpk");
        DeleteAllRes();
        terminal_install_hooks();
        ios_init_admin(nullptr);
        auto *dpy = static_cast<Display *>(xvt_motif_display());
        owner = XtVaAppCreateShell("termSetupOwner", "QpkTest", topLevelShellWidgetClass, dpy, XmNwidth, 600,
                                   XmNheight, 500, XmNmappedWhenManaged, False, nullptr);
        XtRealizeWidget(owner);
        saved[0] = print_hook;
        saved[1] = print_cmdwindow_hook;
        saved[2] = print_uerror_hook;
        print_hook = print_cmdwindow_hook = print_uerror_hook = Capture;
        vPrinted.clear();
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        CloseDialog();
        for (const char *name : {"A", "B", "C"})
            if (WINDOW w = terminal_find_window(name))
                xvt_vobj_destroy(w);
        ios_free_all();
        DeleteAllRes();
        print_hook = saved[0];
        print_cmdwindow_hook = saved[1];
        print_uerror_hook = saved[2];
        XtDestroyWidget(owner);
        xvt_test_run_for(5);
    }
    // Terminals by name, each with a window opened by a stream mapped to it
    // when open is set.
    void Define(const std::vector<std::string> &names) {
        SetIntRes("terminal.n_windows", (int)names.size());
        for (std::size_t i = 0; i < names.size(); i++)
            SetRes(("terminal" + std::to_string(i)).c_str(), names[i].c_str());
    }
    // A stream mapped to the terminal opens its window with its first output.
    int OpenWindow(const char *name) {
        int n = ios_wopen(IOS_FIO, name);
        EXPECT_GE(n, 0);
        ios_stream_set_enabled(n, IOS_FIO, 1);
        int count = 1, error = 0;
        ios_write(n, IOS_FIO, &count, "x", &error);
        EXPECT_NE(terminal_find_window(name), nullptr) << name;
        return n;
    }
    void OpenDialog(const char *name, int lock = 0) {
        state = terminal_setup_state_new(name, lock);
        ASSERT_NE(state, nullptr);
        dlg = rgui_dialog_create_modeless_param(owner, 179, terminal_setup_dialog_eh, 0, state);
        ASSERT_NE(dlg, nullptr);
    }
    bool Open() { return dlg && rgui_dialog_find(dlg); }
    void CloseDialog() {
        if (Open())
            rgui_dialog_destroy(dlg);
        dlg = nullptr;
        terminal_setup_state_free(state);
        state = nullptr;
    }
    Widget Ctl(int id) { return rgui_window_get_child(dlg, id); }
    // The log file is a combo box's field.
    Widget Field(int id) {
        Widget w = Ctl(id), field = nullptr;
        if (id == 25)
            XtVaGetValues(w, XmNtextField, &field, nullptr);
        return field ? field : w;
    }
    void Type(int id, const char *text) { rgui_window_set_text(Field(id), text); }
    std::string Text(int id) {
        char *t = rgui_window_get_text(Field(id));
        std::string s = t ? t : "";
        XtFree(t);
        return s;
    }
    void Check(int id, bool on) { rgui_checkbox_set_checked(Ctl(id), on); }
    void Press(int id) {
        rgui_event_t ev{};
        ev.type = M_CONTROL;
        ev.id = (int16_t)id;
        ev.control = Ctl(id);
        ev.context = state;
        terminal_setup_dialog_eh(dlg, &ev);
    }
    // OK, and the windows follow as after the modal dialog.
    void Ok() {
        Press(1);
        if (!Open() && state->confirmed)
            terminal_setup_update_windows(state);
    }
    void Choose(const char *name) {
        Widget list = Ctl(4);
        for (int i = 0, n = rgui_lbox_get_count(list); i < n; i++) {
            char *t = rgui_lbox_get_text(list, i);
            bool hit = t && std::string(t) == name;
            XtFree(t);
            if (hit) {
                rgui_lbox_set_sel(list, i, 1);
                Press(4);
                return;
            }
        }
        ADD_FAILURE() << "no row " << name;
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        Widget list = Ctl(4);
        for (int i = 0, n = rgui_lbox_get_count(list); i < n; i++) {
            char *t = rgui_lbox_get_text(list, i);
            rows.push_back(t ? t : "?");
            XtFree(t);
        }
        return rows;
    }
    static std::string Res(const std::string &name) { return GetRes(name.c_str()); }
    static std::string Title(WINDOW w) {
        char buf[256] = "";
        return w && xvt_vobj_get_title(w, buf, sizeof buf) ? buf : "<none>";
    }
    // The boxes are printed (no GUI is up): what was printed since the last look.
    static bool Printed(const std::string &part) {
        vPrinted += testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        bool found = vPrinted.find(part) != std::string::npos;
        vPrinted.clear();
        return found;
    }
};

TEST_F(TermSetup, RenamingAnOpenTerminalRetitlesItsWindowDropsTheOldGroupAndMovesItsStreams) {
    Define({"A"});
    SetIntRes("terminal.A.width", 70);
    int n = OpenWindow("A");
    WINDOW win = terminal_find_window("A");
    OpenDialog("A");
    EXPECT_EQ(Text(8), "A");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Default", "A"}));
    Type(8, "B");
    Ok();
    EXPECT_FALSE(Open());
    EXPECT_EQ(terminal_find_window("B"), win);
    EXPECT_EQ(Title(win), "Terminal: B");
    EXPECT_STREQ(ios_get_terminal(n, IOS_FIO), "B");
    for (const char *key : {"name", "width", "height", "log_file"})
        EXPECT_FALSE(ResHasValue((std::string("terminal.A.") + key).c_str())) << key;
    EXPECT_EQ(Res("terminal.B.width"), "70");
    EXPECT_EQ(Res("terminal0"), "B");
    EXPECT_EQ(Res("terminal.n_windows"), "1");
}

TEST_F(TermSetup, NamesOfOtherEntriesAndNamesNoGroupCanHoldAreRefused) {
    Define({"A", "C"});
    const char *refused[] = {"C", "Default", "a.b", "a:b", "   ", "", "tab\tname"};
    for (const char *name : refused) {
        OpenDialog("A");
        Type(8, name);
        Ok();
        EXPECT_TRUE(Open()) << name;
        bool taken = std::string(name) == "C" || std::string(name) == "Default";
        std::string message = taken ? std::string("Terminal window ") + name + " is already defined.\nEnter new name."
                                    : std::string("Terminal name \"") + name + "\" cannot be used";
        EXPECT_TRUE(Printed(message)) << name;
        CloseDialog();
    }
    EXPECT_EQ(Res("terminal0"), "A");
    EXPECT_EQ(Res("terminal1"), "C");
    EXPECT_FALSE(ResHasValue("terminal.Default.name")) << "nothing stored";
}

TEST_F(TermSetup, SizesAreTheirLeadingNumberWithinOneTo999) {
    Define({"A"});
    struct Case {
        const char *typed;
        const char *stored;
    } cases[] = {{"0", "1"}, {"abc", "1"}, {"-3", "1"}, {"5000", "999"}, {"80x", "80"}, {"999", "999"}};
    for (const Case &c : cases) {
        OpenDialog("A");
        Type(20, c.typed);
        Type(22, c.typed);
        Ok();
        EXPECT_FALSE(Open()) << c.typed;
        EXPECT_EQ(Res("terminal.A.width"), c.stored) << c.typed;
        EXPECT_EQ(Res("terminal.A.height"), c.stored) << c.typed;
        CloseDialog();
    }
}

TEST_F(TermSetup, TheFormatListsShowTheirTextsAndStoreTheChosenIndex) {
    Define({"A"});
    SetIntRes("terminal.A.output_format", 3);
    OpenDialog("A");
    Widget output = Ctl(14), input = Ctl(12);
    XmStringTable items = nullptr;
    int n = 0;
    XtVaGetValues(output, XmNitems, &items, XmNitemCount, &n, nullptr);
    ASSERT_EQ(n, 5);
    XtVaGetValues(input, XmNitemCount, &n, nullptr);
    EXPECT_EQ(n, 1);
    auto shown = [](Widget combo) {
        Widget field = nullptr;
        XtVaGetValues(combo, XmNtextField, &field, nullptr);
        char *t = field ? XmTextFieldGetString(field) : nullptr;
        std::string s = t ? t : "";
        XtFree(t);
        return s;
    };
    EXPECT_EQ(shown(output), "Octal");
    EXPECT_EQ(shown(input), "VT100-like Terminal");
    XtVaGetValues(output, XmNitems, &items, nullptr);
    XmComboBoxSelectItem(output, items[4]);
    Ok();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Res("terminal.A.output_format"), "4");
    EXPECT_EQ(Res("terminal.A.input_format"), "0");
}

// A size the window would not take (none stored, say) is shown as the one
// the window uses, so that OK does not store it as 1.
TEST_F(TermSetup, SizesTheWindowWouldNotTakeShowAsTheWindowsOwn) {
    Define({"A"});
    for (const char *stored : {"", "0", "5000"}) {
        for (const char *key : {"terminal.A.width", "terminal.A.height", "terminal.A.display_chanels_numbers"})
            DeleteRes(key);
        if (*stored) {
            SetRes("terminal.A.width", stored);
            SetRes("terminal.A.height", stored);
        }
        OpenDialog("A");
        EXPECT_EQ(Text(20), "80") << stored;
        EXPECT_EQ(Text(22), "24") << stored;
        Check(9, true);  // a change, so that the entry is stored
        Ok();
        EXPECT_EQ(Res("terminal.A.width"), "80") << stored;
        EXPECT_EQ(Res("terminal.A.height"), "24") << stored;
        CloseDialog();
    }
}

TEST_F(TermSetup, DeletingAnOpenTerminalClosesItsWindowOnOkAndCancelKeepsBoth) {
    Define({"A", "C"});
    OpenWindow("C");
    // Its stream goes, so that the terminal may be deleted.
    ios_free_all();
    ios_init_admin(nullptr);
    ASSERT_NE(terminal_find_window("C"), nullptr);
    for (bool ok : {false, true}) {
        OpenDialog("C");
        EXPECT_TRUE(rgui_window_is_enabled(Ctl(5)));
        Press(5);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"Default", "A"}));
        EXPECT_EQ(Text(8), "Default") << "the defaults are shown after a delete";
        if (ok)
            Ok();
        else
            Press(2);
        EXPECT_FALSE(Open());
        EXPECT_EQ(terminal_find_window("C") == nullptr, ok) << ok;
        EXPECT_EQ(Res("terminal.n_windows"), ok ? "1" : "2");
        EXPECT_EQ(Res("terminal0"), "A");
        CloseDialog();
    }
    EXPECT_FALSE(ResHasValue("terminal.C.name"));
}

// A terminal renamed to the name of one deleted in the same session takes
// that group over; the deleted terminal's window closes, the renamed one's
// stays and takes the name.
TEST_F(TermSetup, RenamingToTheNameOfADeletedTerminalKeepsTheRenamedOnesSettings) {
    Define({"A", "B"});
    SetIntRes("terminal.A.width", 70);
    SetIntRes("terminal.B.width", 30);
    OpenWindow("A");
    OpenWindow("B");
    ios_free_all();  // no streams: both may be deleted
    ios_init_admin(nullptr);
    WINDOW a = terminal_find_window("A"), b = terminal_find_window("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    OpenDialog("B");
    Press(5);
    Choose("A");
    Type(8, "B");
    Ok();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Res("terminal.n_windows"), "1");
    EXPECT_EQ(Res("terminal0"), "B");
    EXPECT_EQ(Res("terminal.B.width"), "70");
    EXPECT_FALSE(xvt_win_is_valid(b)) << "the deleted terminal's window closed";
    ASSERT_TRUE(xvt_win_is_valid(a)) << "the renamed terminal's window stays";
    EXPECT_EQ(terminal_find_window("B"), a);
    EXPECT_EQ(Title(a), "Terminal: B");
}

// The View menu lists the defined terminals; each entry opens the terminal
// at its place in the name list. After OK the menu shows the names as they
// are now, whether or not a window of the terminal was open: an entry left
// for a deleted or renamed terminal would open another one.
long CommandHandler(WINDOW win, EVENT *ev) {
    if (ev->type == E_CREATE)
        register_window(win, AWI_COMMAND, nullptr, 1);
    else if (ev->type == E_DESTROY)
        register_window(win, AWI_COMMAND, nullptr, 0);
    return 0;
}

std::vector<std::string> TerminalEntries(WINDOW command) {
    std::vector<std::string> names;
    MENU_ITEM *tree = xvt_menu_get_tree(command);
    auto find = [](const MENU_ITEM *level, const char *text) -> const MENU_ITEM * {
        for (; level && level->tag; level++)
            if (level->text && std::strcmp(level->text, text) == 0)
                return level;
        return nullptr;
    };
    const MENU_ITEM *view = find(tree, "View");
    const MENU_ITEM *terminal = view ? find(view->child, "Terminal") : nullptr;
    for (const MENU_ITEM *it = terminal ? terminal->child : nullptr; it && it->tag; it++)
        if (it->text && it->text[0] && std::strcmp(it->text, "New...") != 0)  // the menu's own first entry
            names.push_back(it->text);
    if (tree)
        xvt_res_free_menu_tree(tree);
    return names;
}

TEST_F(TermSetup, TheViewMenuShowsTheTerminalsAsTheyAreAfterOk) {
    xvt_res_register_base_name(QPK_UID_DIR "/qpk");
    struct Case {
        const char *what;
        bool window, ok;
        std::vector<std::string> after;
    } cases[] = {
        {"delete C with its window, OK", true, true, {"A"}},
        {"delete C with its window, Cancel", true, false, {"A", "C"}},
        {"delete A without a window, OK", false, true, {"C"}},
        {"rename C to D without a window, OK", false, true, {"A", "D"}},
    };
    for (const Case &c : cases) {
        MenuItemsReset();
        RCT r{100, 100, 300, 400};
        WINDOW command = xvt_win_create(W_DOC, &r, "Command", 1052, nullptr, WSF_NONE, EM_ALL, CommandHandler, 0);
        ASSERT_NE(command, nullptr);
        Define({"A", "C"});
        UpdateTerminalMenu();
        ASSERT_EQ(TerminalEntries(command), (std::vector<std::string>{"A", "C"})) << c.what;
        if (c.window) {
            OpenWindow("C");
            ios_free_all();  // no stream: the terminal may be deleted
            ios_init_admin(nullptr);
        }
        bool rename = std::strncmp(c.what, "rename", 6) == 0;
        OpenDialog(rename || c.window ? "C" : "A");
        if (rename)
            Type(8, "D");
        else
            Press(5);
        if (c.ok)
            Ok();
        else
            Press(2);
        CloseDialog();
        EXPECT_EQ(TerminalEntries(command), c.after) << c.what;
        for (const char *name : {"A", "C", "D"})
            if (WINDOW w = terminal_find_window(name))
                xvt_vobj_destroy(w);
        xvt_vobj_destroy(command);
        DeleteAllRes();
    }
    MenuItemsReset();
    xvt_res_register_base_name("qpk");
}

TEST_F(TermSetup, DeleteAndTheNameAreDisabledWhereTheyMayNotBeUsed) {
    Define({"A", "C"});
    OpenWindow("A");  // a stream is mapped to A
    struct Case {
        const char *shown;
        int lock;
        bool deleteOn, nameOn;
    } cases[] = {
        {"Default", 0, false, false},
        {"A", 0, false, true},
        {"C", 0, true, true},
        {"C", 1, true, false},  // opened from the I/O set-up: names locked
    };
    for (const Case &c : cases) {
        OpenDialog(c.shown, c.lock);
        EXPECT_EQ(rgui_window_is_enabled(Ctl(5)) != 0, c.deleteOn) << c.shown << c.lock;
        EXPECT_EQ(rgui_window_is_enabled(Ctl(8)) != 0, c.nameOn) << c.shown << c.lock;
        CloseDialog();
    }
}

TEST_F(TermSetup, LoggingNeedsALogFileAndTheLogControlsFollowTheCheckBox) {
    Define({"A"});
    OpenDialog("A");
    EXPECT_FALSE(rgui_window_is_enabled(Ctl(25)));
    Check(24, true);
    Press(24);
    for (int id : {25, 26, 27, 28})
        EXPECT_TRUE(rgui_window_is_enabled(Ctl(id))) << id;
    for (const char *file : {"", "  \t "}) {
        Type(25, file);
        Ok();
        EXPECT_TRUE(Open()) << "[" << file << "]";
        EXPECT_TRUE(Printed("Invalid log file specified.")) << "[" << file << "]";
    }
    // Switching to another row is refused the same way.
    Choose("Default");
    EXPECT_TRUE(Printed("Invalid log file specified."));
    EXPECT_EQ(Text(8), "A");
    Type(25, "/tmp/a.log");
    Ok();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Res("terminal.A.log_enabled"), "TRUE");
    EXPECT_EQ(Res("terminal.A.log_file"), "/tmp/a.log");
}

TEST_F(TermSetup, ChangingOnlyTheDefaultsReloadsNoWindow) {
    Define({"A"});
    SetRes("terminal.A.width", "60");
    OpenWindow("A");
    WINDOW win = terminal_find_window("A");
    TerminalWindow *tw = terminal_window_data(win);
    ASSERT_NE(tw, nullptr);
    int before = tw->vt.columns;
    OpenDialog("A");
    Choose("Default");
    EXPECT_EQ(Text(8), "Default");
    Type(20, "50");
    Choose("A");  // taken into Default; A itself unchanged
    // A window that reloaded now would read the settings changed behind it.
    SetRes("terminal.A.width", "40");
    Ok();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Res("terminal.Default.width"), "50");
    EXPECT_EQ(tw->vt.columns, before) << "the window did not reload";
    EXPECT_EQ(Res("terminal.A.width"), "40") << "an unchanged terminal is not written";
}

}  // namespace
