// The macro definitions dialog from the resource file (tests' Xvfb), opened
// modeless on the interpreter's real macro table, with a scripted editor in
// place of the entry editor and scripted file boxes: the lines OK and Save
// send for the edits on the copy, the settings OK stores, a macro file
// imported, and the refusals.
#include "gui/dialogs/cmd_dlgs_testing.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "expr/macro.h"
#include "gui/shell/invoke.h"

namespace {

using namespace cmd_dlgs_testing;

struct Editor {
    std::vector<std::string> asked;  // title, name, command
    std::string name, answer;
    bool confirm = true;
} vEditor;

// Called through the open pointer of invoke row 108, with the request as an untyped argument. The
// request is recorded before it is overwritten, so asked holds what the dialog passed in. Null
// texts are recorded as "<null>", because a std::string must not be built from a null pointer.
long ScriptedEditor(void *arg) {
    auto *req = static_cast<EditEntryRequest *>(arg);
    vEditor.asked = {req->title, req->name ? req->name : "<null>", req->command ? req->command : "<null>"};
    if (vEditor.confirm) {
        // The name is answered for a new macro; an edit keeps the name the dialog sent. Both texts
        // are heap copies, so they do not depend on vEditor, which is reassigned later.
        if (req->isNew)
            req->name = strdup(vEditor.name.c_str());
        req->command = strdup(vEditor.answer.c_str());
        req->confirmed = 1;
    }
    return 0;
}

class Macros : public DlgFixture {
public:
    Macros() : DlgFixture({"macro_file", "macro_file1", "macro_autoload", "macro_autosave"}) {}
    void SetUp() override {
        DlgFixture::SetUp();
        row = invoke_row(108);
        ASSERT_NE(row, nullptr);
        // The row is changed in place through a pointer, so the change would outlast the test;
        // TearDown writes this copy back.
        savedRow = *row;
        row->open = ScriptedEditor;
        row->open2 = nullptr;
        row->guard = nullptr;
        vEditor = Editor{};
        InitUDF();
        // The real table is emptied first, so that it holds just the two macros below. They go in
        // as twice, m, while the list is expected to show m, twice.
        DeleteAllUDF();
        InsertUDF("twice", "s;s");
        InsertUDF("m", "print 1");
        // The process number keeps test processes that run at the same time from sharing the file.
        file = "/tmp/qpk_macros_" + std::to_string(getpid()) + ".mac";
    }
    void TearDown() override {
        Close();
        DeleteAllUDF();
        *row = savedRow;
        std::remove(file.c_str());
        DlgFixture::TearDown();
    }
    // A control that does not exist gives an empty result, just as an empty list does.
    std::vector<std::string> Items(int id) {
        std::vector<std::string> out;
        char buf[256];
        for (int i = 0; Ctl(id) && i < xvt_list_count_all(Ctl(id)); i++)
            out.push_back(xvt_list_get_elt(Ctl(id), i, buf, sizeof buf) ? buf : "");
        return out;
    }
    void Choose(int index) {
        // The row is selected before the press, so the handler already finds the new selection
        // when it runs.
        xvt_list_set_sel(Ctl(5), index, true);
        Press(5);
    }
    InvokeRow *row = nullptr;
    InvokeRow savedRow{};
    std::string file;
};

TEST_F(Macros, TheCopyIsShownAndOkSendsTheEditsAndStoresTheSettings) {
    Open(107, D_UDFS_DEF_eh);
    EXPECT_EQ(Items(5), (Lines{"m", "twice"}));
    // The first row, m, is selected on opening, so its command shows without a press.
    EXPECT_EQ(Items(6), Lines{"print 1"});
    Choose(1);
    EXPECT_EQ(Items(6), Lines{"s;s"});
    vEditor.answer = "s;s;s";
    Press(8);
    EXPECT_EQ(vEditor.asked, (Lines{"Edit Macro", "twice", "s;s"}));
    vEditor.name = "hello";
    vEditor.answer = "echo \"hi\"";
    Press(7);
    EXPECT_EQ(Items(5), (Lines{"hello", "m", "twice"}));
    // The new macro was sorted in before m and is now the selected one.
    EXPECT_EQ(Items(6), Lines{"echo \"hi\""});
    Type(13, "my.mac");
    Press(15);
    // Until OK the edits live in the dialog's copy, and nothing has reached the interpreter.
    EXPECT_TRUE(fake.interp.lines.empty());
    Press(1);
    EXPECT_FALSE(Alive());
    // A new name is sent as "set hello", a changed one as "set twice!" with the exclamation mark,
    // and the untouched m is not sent. Quotes inside a command are escaped with a backslash.
    EXPECT_EQ(fake.interp.lines, (Lines{"set hello \"echo \\\"hi\\\"\"", "set twice! \"s;s;s\""}));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The relative name that was typed is stored as a full path from the working directory.
    EXPECT_EQ(Res("macro_file"), std::string(cwd) + "/my.mac");
    EXPECT_EQ(GetBoolRes("macro_autosave"), 1);
    EXPECT_EQ(GetBoolRes("macro_autoload"), 0);
}

TEST_F(Macros, DeletingAndMakingANameAnewUnsetsFirst) {
    Open(107, D_UDFS_DEF_eh);
    Press(9);  // the first row, m
    EXPECT_EQ(Items(5), Lines{"twice"});
    vEditor.name = "m";
    vEditor.answer = "print 2";
    Press(7);
    Press(1);
    // A name that was deleted and made again is not treated as an edit: its unset goes first, and
    // the set then has no exclamation mark.
    EXPECT_EQ(fake.interp.lines, (Lines{"unset m!", "set m \"print 2\""}));
}

TEST_F(Macros, DeleteAllLeavesEverythingDisabledButNewAndEditSaysSo) {
    Open(107, D_UDFS_DEF_eh);
    Press(10);
    EXPECT_TRUE(Items(5).empty());
    EXPECT_TRUE(Items(6).empty());
    for (int id : {8, 9, 10, 17, 18})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(7));
    // Control 8 is disabled, yet Press still reaches the handler, so the handler's own refusal
    // shows.
    Press(8);
    EXPECT_EQ(xvt_test_boxes_take(), Lines{"Cannot edit a macro because no macro has been selected."});
    Press(12);
    EXPECT_EQ(xvt_test_boxes_take(), Lines{"Unrecognized control in \"D_UDFS_DEF\""});
    Press(2);
    // Cancel drops the copy, so deleting both macros sends no unset.
    EXPECT_TRUE(fake.interp.lines.empty());
}

TEST_F(Macros, SaveWithAnEmptyFieldAsksForTheNameAndSendsThePendingEditsFirst) {
    Open(107, D_UDFS_DEF_eh);
    Type(13, "");
    vEditor.answer = "s";
    Press(8);  // m
    xvt_test_script_file(FL_OK, file.c_str());
    Press(17);
    // The edit goes before the save, so the interpreter already has the new m when it writes the
    // file.
    EXPECT_EQ(fake.interp.lines, (Lines{"set m! \"s\"", "save " + file}));
    EXPECT_EQ(Text(13), file);
    fake.interp.lines.clear();
    // Nothing pending any more: a second save sends only the save.
    Press(17);
    EXPECT_EQ(fake.interp.lines, Lines{"save " + file});
    fake.interp.lines.clear();
    // Field 13 holds a name by now, but control 18 goes through the file box anyway. Cancelling it
    // is silent: the box list taken further down holds just the message for FL_BAD.
    xvt_test_script_file(FL_CANCEL, "");
    Press(18);
    EXPECT_TRUE(fake.interp.lines.empty());
    xvt_test_script_file(FL_BAD, "");
    Press(18);
    EXPECT_EQ(xvt_test_boxes_take(), Lines{"error in getting file name"});
    EXPECT_TRUE(fake.interp.lines.empty());
}

TEST_F(Macros, LoadImportsAFileKeepingTheMacrosAlreadyThere) {
    if (FILE *f = std::fopen(file.c_str(), "w")) {
        // One name collides with the table and one is new, so a single file covers both outcomes.
        std::fputs("set twice \"p 2\"\nset go \"g\"\n", f);
        std::fclose(f);
    }
    Open(107, D_UDFS_DEF_eh);
    xvt_test_script_file(FL_OK, file.c_str());
    Press(16);
    EXPECT_EQ(Text(13), file);
    EXPECT_EQ(Items(5), (Lines{"go", "m", "twice"}));
    EXPECT_EQ(xvt_test_boxes_take(),
              Lines{"Macro 'twice' is already defined.\nRetaining old macro definition"});
    Press(1);
    // The retained twice counts as unchanged, so go is the one macro sent.
    EXPECT_EQ(fake.interp.lines, Lines{"set go \"g\""});
}

}  // namespace
