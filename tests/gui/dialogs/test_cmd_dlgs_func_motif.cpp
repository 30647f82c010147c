// The entry editor, the function call and the assertions dialogs from the
// resource file (tests' Xvfb), opened modeless: the editor's refusals and
// the texts it hands back; the call line and its histories; the assertion
// commands OK sends for the edits made on the copy of a process's
// assertions (a scripted editor in place of the entry editor).
#include "gui/dialogs/cmd_dlgs_testing.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exec/asrt.h"
#include "gui/shell/invoke.h"
#include "record/process.h"

namespace {

using namespace cmd_dlgs_testing;

// Each test gets its own request in held. OkWith leaves a copy in out, and TearDown frees that
// copy's strings once, so only the last OkWith of a test may be accepted. An earlier accepted one
// would lose its strings when out is overwritten.
class EntryEditor : public DlgFixture {
protected:
    EntryEditor() : DlgFixture({}) {}
    void TearDown() override {
        std::free(out.name);
        std::free(out.command);
        DlgFixture::TearDown();
    }
    // Opens the editor on req, types and presses OK; the request as left.
    void OkWith(EditEntryRequest req, const char *name, const char *command) {
        // The dialog gets the address of held as a long and is modeless, so the request has to
        // outlive this call. The parameter req would be gone while the dialog is still open after
        // a refusal.
        held = req;
        Open(108, D_EDIT_eh, reinterpret_cast<long>(&held));
        // A null name leaves field 5 as the dialog filled it.
        if (name)
            Type(5, name);
        Type(6, command);
        Press(1);
        out = held;
    }
    // Zeroed at the start, so that TearDown passes null to free, which does nothing, in tests that
    // never call OkWith.
    EditEntryRequest held{}, out{};
};

// Stands in for the lookup of existing entries: "twice" is the one name already in use.
int Taken(WINDOW, const char *name) { return std::strcmp(name, "twice") == 0; }
// Refuses a name with a blank or a semicolon. An empty name passes here, so the editor has to
// catch it itself.
int Valid(const char *name) { return std::strchr(name, ' ') == nullptr && std::strchr(name, ';') == nullptr; }

TEST_F(EntryEditor, ANewEntryNeedsAFreeValidNameAndACommand) {
    // The accepted case comes last because out's strings are freed only in TearDown. The case
    // before it has a good name, which shows that the command is checked too.
    struct Case {
        const char *name, *command;
        const char *box;  // null: accepted
    } cases[] = {
        {"", "s", "No Macro name name supplied"},
        {"twice", "s", "Macro name twice, already defined\nChange name"},
        {"a b", "s", "Macro name a b is not a valid name"},
        {"go;q", "s", "Macro name go;q is not a valid name"},
        {"thrice", "", "Command field is empty\nEnter a command or click the Cancel button"},
        {"thrice", "s;s;s", nullptr},
    };
    for (const Case &c : cases) {
        // The value before the final 0 is 1 for a new entry and 0 for an existing one. The final 0
        // is confirmed, which OK turns to 1.
        OkWith({opener, "New Macro", "Macro name", nullptr, nullptr, Taken, Valid, 1, 0}, c.name, c.command);
        if (c.box) {
            // Taking the boxes also empties the list, so each check sees only what came up since
            // the last one.
            EXPECT_EQ(xvt_test_boxes_take(), std::vector<std::string>{c.box}) << c.name;
            EXPECT_TRUE(Alive()) << c.name;
            EXPECT_EQ(out.confirmed, 0) << c.name;
            // A refused request must come back without a name, since the caller would otherwise
            // have to free strings of an entry that was never accepted.
            EXPECT_EQ(out.name, nullptr);
            Close();
        } else {
            EXPECT_TRUE(xvt_test_boxes_take().empty());
            EXPECT_FALSE(Alive());
            EXPECT_EQ(out.confirmed, 1);
            EXPECT_STREQ(out.name, c.name);
            EXPECT_STREQ(out.command, c.command);
        }
    }
}

// With an existing entry the name pointer comes back unchanged and only the command is a new heap
// copy. That is why the test frees held.command alone, and why the local command buffer must still
// read "s;s" at the end.
TEST_F(EntryEditor, AnExistingEntryShowsItsNameFixedAndGivesANewCommandCopy) {
    char name[] = "twice";
    char command[] = "s;s";
    held = {opener, "Edit Macro", "Macro name:", name, command, nullptr, nullptr, 0, 0};
    Open(108, D_EDIT_eh, reinterpret_cast<long>(&held));
    EXPECT_EQ(Title(), "Edit Macro");
    EXPECT_EQ(Text(4), "Macro name:");
    EXPECT_EQ(Text(5), "twice");
    EXPECT_FALSE(Enabled(5));
    EXPECT_EQ(Pane(6), "s;s");
    // One character over the limit: 255 typed against the 254 named in the message. The dialog
    // stays open, so a shorter command can be entered in the same session.
    Type(6, std::string(255, 'x'));
    Press(1);
    EXPECT_EQ(xvt_test_boxes_take(), std::vector<std::string>{text_too_long_message(254)});
    EXPECT_TRUE(Alive());
    Type(6, "s;s;s");
    Press(1);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(held.confirmed, 1);
    EXPECT_EQ(held.name, name);
    EXPECT_NE(held.command, command);
    EXPECT_STREQ(held.command, "s;s;s");
    EXPECT_STREQ(command, "s;s");
    std::free(held.command);
}

// The handler refuses these records while the dialog is being created, so creation itself returns
// null. The first record lacks the label; the second has one but is for an existing entry and
// lacks its name.
TEST_F(EntryEditor, ARecordWithoutLabelOrExistingNameClosesWithTheMessage) {
    EditEntryRequest cases[] = {
        {opener, "T", nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0},
        {opener, "T", "Macro name:", nullptr, nullptr, nullptr, nullptr, 0, 0},
    };
    for (EditEntryRequest &c : cases) {
        held = c;
        WIN_DEF *def = xvt_res_get_dlg_def(108);
        ASSERT_NE(def, nullptr);
        // The definition is switched to modeless before creation, as for the other dialogs here,
        // so that creation would not wait for a user.
        def[0].wtype = W_MODELESS;
        EXPECT_EQ(xvt_dlg_create_def(def, EM_ALL, D_EDIT_eh, reinterpret_cast<long>(&held)), nullptr);
        // The definition loaded from the resource file belongs to the test and is released whether
        // or not a dialog came of it.
        xvt_res_free_win_def(def);
        EXPECT_EQ(xvt_test_boxes_take(),
                  std::vector<std::string>{"Edit Dialog called with illegal document structure"});
        EXPECT_EQ(held.confirmed, 0);
    }
}

// --- The function call ---------------------------------------------------------------

int KnownFunction(const char *name) { return std::strcmp(name, "init") == 0; }

// Replaces the global check for existing functions with KnownFunction, which knows only "init", so
// no translated program is needed. The names given to DlgFixture are the settings in which the
// dialog keeps its histories of functions and arguments.
class FunctionCall : public DlgFixture {
protected:
    FunctionCall() : DlgFixture({"exec_func_name1", "exec_func_param1", "exec_func_name2", "exec_func_param2"}) {}
    void SetUp() override {
        DlgFixture::SetUp();
        saved = cmd_dlgs_function_exists;
        cmd_dlgs_function_exists = KnownFunction;
    }
    void TearDown() override {
        // The hook is global and would otherwise stay in force for later tests.
        cmd_dlgs_function_exists = saved;
        DlgFixture::TearDown();
    }
    int (*saved)(const char *) = nullptr;
};

// Field 6 holds the function and field 8 its arguments: "init" and "1,2" become the line
// "init(1,2)". The second opening shows that the fields are filled from the stored histories.
TEST_F(FunctionCall, AKnownFunctionIsCalledWithItsArgumentsAndRemembered) {
    Open(117, D_EXEC_FUNC_eh);
    Type(6, "init");
    Type(8, "1,2");
    Press(1);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(fake.interp.lines, Lines{"init(1,2)"});
    EXPECT_EQ(Res("exec_func_name1"), "init");
    EXPECT_EQ(Res("exec_func_param1"), "1,2");
    Open(117, D_EXEC_FUNC_eh);
    EXPECT_EQ(Text(6), "init");
    EXPECT_EQ(Text(8), "1,2");
    Close();
}

// An empty name is turned down silently, an unknown one with a message. In both cases the dialog
// stays open, nothing is sent and the history stays empty.
TEST_F(FunctionCall, AnEmptyOrUnknownFunctionKeepsTheDialogOpen) {
    struct Case {
        const char *function;
        std::vector<std::string> boxes;
    } cases[] = {
        {"", {}},
        {"nosuch", {"The function \"nosuch\" does not exist or is not translated with the \"-g\" option."}},
    };
    for (const Case &c : cases) {
        Open(117, D_EXEC_FUNC_eh);
        Type(6, c.function);
        Press(1);
        EXPECT_TRUE(Alive()) << c.function;
        EXPECT_EQ(xvt_test_boxes_take(), c.boxes) << c.function;
        // Control 5 is not one the handler knows; it reports this by a message and leaves the
        // dialog usable.
        Press(5);
        EXPECT_EQ(xvt_test_boxes_take(), std::vector<std::string>{"Unrecognized control in \"D_EXEC_FUNC\""});
        Close();
    }
    EXPECT_TRUE(fake.interp.lines.empty());
    EXPECT_EQ(Res("exec_func_name1"), "");
}

std::vector<std::string> vBrowsed;  // title and kind asked
const char *vChoice;
// Returns a heap copy, so the dialog never gets a pointer into the case table. A null vChoice
// plays a browser left without a choice.
char *FakeBrowser(long, const char *title, int kind, int) {
    vBrowsed = {title, std::to_string(kind)};
    return vChoice ? strdup(vChoice) : nullptr;
}

TEST_F(FunctionCall, ABrowsedNameGoesInOnlyWhenItIsOneName) {
    auto *saved = cmd_dlgs_symbol_browser;
    cmd_dlgs_symbol_browser = FakeBrowser;
    struct Case {
        const char *choice;
        const char *field;
    } cases[] = {
        {"init", "init"},
        {"init;q", "old"},
        {"a b", "old"},
        {"", "old"},
        {nullptr, "old"},
    };
    for (const Case &c : cases) {
        vChoice = c.choice;
        Open(117, D_EXEC_FUNC_eh);
        // Typed first so that a rejected choice can be told from an accepted one: after "init;q",
        // "a b", an empty string or null the field must still read "old".
        Type(6, "old");
        Press(3);
        EXPECT_EQ(vBrowsed, (std::vector<std::string>{"Select Function", "6"}));
        EXPECT_EQ(Text(6), c.field) << (c.choice ? c.choice : "<null>");
        Close();
    }
    // Reached even after a failed check, since EXPECT macros do not leave the test.
    cmd_dlgs_symbol_browser = saved;
}

// --- The assertions ------------------------------------------------------------------

// What the scripted editor was asked and answers next.
struct Editor {
    std::vector<std::string> asked;  // title, name, command
    std::string answer;
    bool confirm = true;
} vEditor;

// Takes the entry editor's place without opening a window. It notes what was asked, then either
// fills in the answer and sets confirmed, or leaves the request untouched as a cancelled editor
// would.
long ScriptedEditor(void *arg) {
    auto *req = static_cast<EditEntryRequest *>(arg);
    // Null pointers are written as "<null>" because a std::string must not be built from null.
    vEditor.asked = {req->title, req->name ? req->name : "<null>", req->command ? req->command : "<null>"};
    if (vEditor.confirm) {
        // A heap copy, like the one the real editor hands back.
        req->command = strdup(vEditor.answer.c_str());
        req->confirmed = 1;
    }
    return 0;
}

// Builds a process with three assertions, of which entry 1 is suspended, and puts ScriptedEditor
// in the invoke table's row for dialog 108. The dialog works on a copy, so the tests look at its
// lists and at the commands it sends, not at the process.
class Assertions : public DlgFixture {
protected:
    Assertions() : DlgFixture({}) {}
    void SetUp() override {
        DlgFixture::SetUp();
        row = invoke_row(108);
        ASSERT_NE(row, nullptr);
        savedRow = *row;
        row->open = ScriptedEditor;
        // With the other opener and the guard cleared, the script is the only thing left in the
        // row to run.
        row->open2 = nullptr;
        row->guard = nullptr;
        vEditor = Editor{};
        savedV = v;
        process = PRR{};
        texts = {"p x", "p y\np z", "p w"};
        entries.clear();
        // The entries point into the strings held by texts, so texts must not be resized or
        // reassigned while the process is in use.
        for (std::string &t : texts)
            entries.push_back({t.data(), ASSERT_ACTIVE});
        entries[1].state = ASSERT_SUSPENDED;
        // One place is left free, 3 of 4, so exactly one new assertion can be added.
        process.asrt.cMax = 4;
        process.asrt.count = 3;
        process.asrt.rgEntries = entries.data();
        process.asrt.state = ASSERT_ACTIVE;
        v = &process;
    }
    void TearDown() override {
        // Comes first, so that a dialog left open is closed while its process and the scripted row
        // are still in place.
        Close();
        v = savedV;
        *row = savedRow;
        DlgFixture::TearDown();
    }
public:
    // Public because the edits in OkSendsTheDifferences are lambdas that reach the fixture through
    // an Assertions pointer, which gives no access to protected members.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        WINDOW list = Ctl(7);
        char buf[64];
        for (int i = 0; list && i < xvt_list_count_all(list); i++)
            out.push_back(xvt_list_get_elt(list, i, buf, sizeof buf) ? buf : "");
        return out;
    }
    // Control 10 shows the chosen assertion's text, one row for each line: "p y\np z" gives two
    // rows.
    std::vector<std::string> Lines10() {
        std::vector<std::string> out;
        WINDOW list = Ctl(10);
        char buf[256];
        for (int i = 0; list && i < xvt_list_count_all(list); i++)
            out.push_back(xvt_list_get_elt(list, i, buf, sizeof buf) ? buf : "");
        return out;
    }
    // The selection is set before the event is sent, because the event carries only the control
    // and the double click flag, not the row. The parameter row hides the member of the same name.
    void Choose(int row, bool dbl) {
        xvt_list_set_sel(Ctl(7), row, true);
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = 7;
        ev.v.ctl.ci.v.lbox.dbl_click = dbl;
        handler(dlg, &ev);
    }
    InvokeRow *row = nullptr;
    InvokeRow savedRow{};
    PRR *savedV = nullptr;
    PRR process{};
    std::vector<std::string> texts;
    std::vector<AssertEntry> entries;
};

TEST_F(Assertions, TheCopyShowsTheProcesssAssertions) {
    Open(127, D_ASSERT_eh);
    // A star marks an active assertion; entry 1 is suspended and has none. Entry 0 is already
    // chosen on opening, so its text shows before any click.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"* 0", "  1", "* 2"}));
    EXPECT_EQ(Lines10(), std::vector<std::string>{"p x"});
    Choose(1, false);
    EXPECT_EQ(Lines10(), (std::vector<std::string>{"p y", "p z"}));
    EXPECT_TRUE(Checked(8));
    EXPECT_TRUE(Enabled(3));
    EXPECT_TRUE(Enabled(4));
    Press(2);
    EXPECT_FALSE(Alive());
    EXPECT_TRUE(fake.interp.lines.empty());
}

// The expected lines use the process's own numbering. Deletions go out from the highest number
// down, so removing one entry cannot change the number of another still to be deleted. An edited
// assertion is deleted and added again, with the newline in its text sent as a blank: "p v\np u"
// becomes "a p v p u".
TEST_F(Assertions, OkSendsTheDifferences) {
    struct Case {
        const char *what;
        void (*edit)(Assertions *);
        Lines lines;
    } cases[] = {
        {"nothing", [](Assertions *) {}, {}},
        {"delete 1 and 3",
         [](Assertions *t) {
             t->Choose(1, false);
             t->Press(5);  // entry 2 moves to position 1
             t->Choose(1, false);
             t->Press(5);
         },
         {"2 a d", "1 a d"}},
        {"edit 2",
         [](Assertions *t) {
             vEditor.answer = "p v\np u";
             t->Choose(2, false);
             t->Press(4);
         },
         {"2 a d", "a p v p u"}},
        {"suspend 0 by a double click",
         [](Assertions *t) { t->Choose(0, true); },
         {"0 a s"}},
        {"new, then the mechanism off",
         [](Assertions *t) {
             vEditor.answer = "p n";
             t->Press(3);
             t->Press(8);
         },
         {"a p n", "A"}},
    };
    for (const Case &c : cases) {
        // The commands are only recorded and never carried out, so each case starts from the same
        // three assertions.
        fake.interp.lines.clear();
        Open(127, D_ASSERT_eh);
        c.edit(this);
        Press(1);
        EXPECT_FALSE(Alive()) << c.what;
        EXPECT_EQ(fake.interp.lines, c.lines) << c.what;
    }
}

// The entries go in the order 0, 2, 1: after the first deletion "p w" moves from place 2 to place
// 0 and is next. The commands still come out as 2, 1, 0, so they follow the numbers and not the
// order of the edits.
TEST_F(Assertions, DeletingMovesTheLastEntryIntoThePlace) {
    Open(127, D_ASSERT_eh);
    Press(5);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"* 0", "  1"}));
    EXPECT_EQ(Lines10(), std::vector<std::string>{"p w"});
    Press(5);
    Press(5);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(Lines10().empty());
    EXPECT_FALSE(Enabled(4));
    EXPECT_FALSE(Enabled(5));
    Press(1);
    EXPECT_EQ(fake.interp.lines, (Lines{"2 a d", "1 a d", "0 a d"}));
}

TEST_F(Assertions, TheEditorIsAskedForTheEntrysPlaceAndNewStopsAtTheLimit) {
    Open(127, D_ASSERT_eh);
    Choose(1, false);
    // The editor is asked but gives no answer, which must leave the assertion as it was.
    vEditor.confirm = false;
    Press(4);
    EXPECT_EQ(vEditor.asked, (std::vector<std::string>{"Edit Assertion", "#1", "p y\np z"}));
    vEditor = Editor{};
    vEditor.answer = "p q";
    Press(3);
    // A new assertion is announced with the next free place, 3 after entries 0 to 2, and without a
    // command. Adding it makes four, the limit, and button 3 is disabled.
    EXPECT_EQ(vEditor.asked, (std::vector<std::string>{"New Assertion", "#3", "<null>"}));
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_FALSE(Enabled(3));
    Press(9);
    EXPECT_EQ(xvt_test_boxes_take(), std::vector<std::string>{"Unrecognized control in \"D_ASSERT\""});
    Press(2);
    EXPECT_TRUE(fake.interp.lines.empty());
}

// With a limit of 1 and three assertions, nothing can be added, but the copy must still hold all
// three. A copy cut to the limit would send only one deletion.
TEST_F(Assertions, ALoweredLimitBelowTheProcesssCountStillDeletesEveryOne) {
    process.asrt.cMax = 1;
    Open(127, D_ASSERT_eh);
    EXPECT_FALSE(Enabled(3));
    Press(5);
    Press(5);
    Press(5);
    Press(1);
    EXPECT_EQ(fake.interp.lines, (Lines{"2 a d", "1 a d", "0 a d"}));
}

}  // namespace
