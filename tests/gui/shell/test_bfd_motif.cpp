// The folder-list browser under Xvfb with the program's qpk.uid: New, Edit,
// Delete, Up and Down on the list, OK and Cancel and what they leave in the
// caller's vector, the call-backs once the dialog is gone, the edit dialog's
// and the directory box's Cancel, an empty folder, and a second browser
// asked for while one is open. Buttons are pressed with real clicks.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <X11/extensions/XTest.h>
#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/framework/rgui.h"
#include "gui/shell/bfd.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/path.h"
#include "support/vct.h"

namespace {

using xvfb_testing::Ms;

struct Call {
    bool ok;
    WINDOW parent;
    // Taken inside the call-back itself, to show that the dialog was already closed when the
    // caller was told.
    bool dialogGone;
};
std::vector<Call> vCalls;

void Gone(bool ok, WINDOW parent) {
    vCalls.push_back(Call{ok, parent, bfd_dialog() == nullptr});
}
void OnOk(WINDOW parent, Widget) { Gone(true, parent); }
void OnCancel(WINDOW parent, Widget) { Gone(false, parent); }

// A window handler that ignores every event, as the parent only has to exist.
long Quiet(WINDOW, EVENT *) { return 0; }

// The caller owns the result and frees it with vcts_delete.
vcts_t *Vector(const std::vector<std::string> &texts) {
    vcts_t *v = vct_new(0);
    for (const std::string &t : texts)
        vcts_append(v, t.c_str(), 0);
    return v;
}

// Copies into plain strings so that lists compare with ==. A null vector reads as an empty list.
std::vector<std::string> Texts(vcts_t *v) {
    std::vector<std::string> out;
    for (int i = 0; v && i < v->size; i++)
        out.push_back(vcts_get(v, (unsigned)i));
    return out;
}

class BfdMotif : public ::testing::Test {
protected:
    Display *dpy = nullptr;
    WINDOW parent = nullptr;
    vcts_t *folders = nullptr;
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        dpy = static_cast<Display *>(xvt_motif_display());
        std::string program = std::string(QPK_UID_DIR) + "/test";
        relpath(program.c_str(), nullptr, nullptr);
        rgui_app_register_name("qpk");
        RCT r;
        xvt_rect_set(&r, 40, 40, 340, 240);
        parent = xvt_win_create(W_DOC, &r, "Bfd Parent", 0, nullptr, 0, EM_ALL, Quiet, 0);
        ASSERT_NE(parent, nullptr);
        vCalls.clear();
        folders = Vector({"/a", "/b", "/c"});
    }
    void TearDown() override {
        // Destroys the dialog's parent, its shell, which takes the dialog along. This matters when
        // a test ends, or fails, with the browser still open.
        if (Widget d = bfd_dialog())
            XtDestroyWidget(XtParent(d));
        // Lets events still pending for the dialog be handled while the parent window exists.
        xvt_test_run_for(20);
        if (parent)
            xvt_vobj_destroy(parent);
        // Only after the dialog is gone, since the browser was given the address of this pointer.
        vcts_delete(folders);
        xvt_test_run_for(5);
        rgui_app_free_name(0);
    }
    // Runs the event loop in short slices until the condition holds, or returns false once ms have
    // passed. The condition is tested before the clock, so one that comes true in the last slice
    // still counts.
    bool WaitFor(const std::function<bool()> &done, long ms = 4000) {
        long until = Ms() + ms;
        while (!done()) {
            if (Ms() > until)
                return false;
            xvt_test_run_for(5);
        }
        return true;
    }
    // True only once the window can be seen: the widget exists, has been realized, and it and all
    // its ancestors are mapped. A click sent earlier would land on whatever is below.
    bool IsUp(Widget w) {
        XWindowAttributes a;
        return w && XtWindow(w) && XGetWindowAttributes(dpy, XtWindow(w), &a) && a.map_state == IsViewable;
    }
    // Takes the address of the vector because OK writes through it. It returns only when the OK
    // button is on screen, so that a test can click at once.
    Widget Open(vcts_t **v) {
        bfd_browse_for_folders(parent, "", "", v, OnOk, OnCancel);
        Widget d = bfd_dialog();
        EXPECT_NE(d, nullptr);
        EXPECT_TRUE(WaitFor([&] { return IsUp(Child(d, "*bfd_ok_pb")); }));
        return d;
    }
    // Returns null for a null w, so a search inside a dialog that is not up yet simply finds
    // nothing. WaitFor conditions depend on this. The leading "*" in the names finds the widget at
    // any depth.
    static Widget Child(Widget w, const char *name) { return w ? XtNameToWidget(w, name) : nullptr; }
    Widget List() { return Child(bfd_dialog(), "*bfd_folders_lb"); }
    Widget Edit() { return Child(bfd_dialog(), "*bfdedit_dlg"); }
    Widget DirBox() { return Edit() ? Child(Edit(), "*directory_browser") : nullptr; }
    // A real click in the middle of w (a gadget shows in its parent).
    void Click(Widget w) {
        // A gadget has no window of its own, so its parent's is waited for.
        ASSERT_TRUE(WaitFor([&] { return IsUp(XtIsWidget(w) ? w : XtParent(w)); })) << XtName(w);
        Position x = 0, y = 0;
        Dimension width = 0, height = 0;
        // The faked pointer motion needs root-window coordinates. A button 80 wide whose left edge
        // is at 100 on the screen is clicked at x = 140.
        XtTranslateCoords(w, 0, 0, &x, &y);
        XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x + width / 2, y + height / 2, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        // Makes the server process the clicks, but the widgets react only when the event loop runs
        // next. Callers of Click must therefore run it, as Press does.
        XSync(dpy, False);
    }
    void Press(const char *name) {
        Widget b = Child(bfd_dialog(), name);
        ASSERT_NE(b, nullptr) << name;
        Click(b);
        xvt_test_run_for(20);
    }
    // Like Press, but searches below w, for the buttons of the edit dialog.
    void PressIn(Widget w, const char *name) {
        Widget b = Child(w, name);
        ASSERT_NE(b, nullptr) << name;
        Click(b);
        xvt_test_run_for(20);
    }
    std::vector<std::string> Items() {
        // The vector handed back is the caller's to delete, hence the copy first.
        vcts_t *v = rgui_lbox_get_vct(List());
        std::vector<std::string> out = Texts(v);
        vcts_delete(v);
        return out;
    }
    void Select(int index) {
        // Clears the old selection first, so that a negative index leaves nothing selected.
        XmListDeselectAllItems(List());
        // Motif counts list positions from 1, so index 1 selects position 2. True runs the
        // selection call-backs, as a user's click would, and the buttons follow from those.
        if (index >= 0)
            XmListSelectPos(List(), index + 1, True);
        xvt_test_run_for(5);
    }
    // Opens the edit dialog with New, types text and presses its OK.
    void NewFolder(const char *text) {
        Press("*bfd_new_pb");
        ASSERT_TRUE(WaitFor([&] { return IsUp(Child(Edit(), "*bfdedit_ok_pb")); }));
        XmTextFieldSetString(Child(Edit(), "*bfdedit_srcdir_edit"), const_cast<char *>(text));
        PressIn(Edit(), "*bfdedit_ok_pb");
        // Waits until the edit dialog is really gone, so that the next NewFolder cannot find the
        // old one.
        ASSERT_TRUE(WaitFor([&] { return Edit() == nullptr; }));
    }
};

TEST_F(BfdMotif, NewInsertsBeforeTheSelectedFolderOrAtTheEnd) {
    Open(&folders);
    EXPECT_EQ(Items(), (std::vector<std::string>{"/a", "/b", "/c"}));
    // Index 1 is "/b", so "/new" takes its place and "/b" moves down one.
    Select(1);
    NewFolder("/new");
    EXPECT_EQ(Items(), (std::vector<std::string>{"/a", "/new", "/b", "/c"}));
    // With nothing selected there is no place to insert before, and the folder goes to the end.
    Select(-1);
    NewFolder("/z");
    EXPECT_EQ(Items(), (std::vector<std::string>{"/a", "/new", "/b", "/c", "/z"}));
    NewFolder("");  // an empty folder changes nothing
    EXPECT_EQ(Items(), (std::vector<std::string>{"/a", "/new", "/b", "/c", "/z"}));
    NewFolder(" with blanks ");  // any other text is kept as typed
    EXPECT_EQ(Items().back(), " with blanks ");
    EXPECT_EQ(Texts(folders), (std::vector<std::string>{"/a", "/b", "/c"}));  // not before OK
    Press("*bfd_ok_pb");
    ASSERT_TRUE(WaitFor([] { return !vCalls.empty(); }));
    ASSERT_EQ(vCalls.size(), 1u);
    EXPECT_TRUE(vCalls[0].ok);
    EXPECT_EQ(vCalls[0].parent, parent);
    EXPECT_TRUE(vCalls[0].dialogGone);
    // Searches the parent's widget tree directly, so the dialog must really have been removed and
    // not just be forgotten by bfd_dialog.
    EXPECT_EQ(Child(rgui_xvt_native_handle(parent), "*bfd_dlg"), nullptr);
    EXPECT_EQ(Texts(folders), (std::vector<std::string>{"/a", "/new", "/b", "/c", "/z", " with blanks "}));
}

TEST_F(BfdMotif, EditReplacesTheSelectedFolderInPlace) {
    Open(&folders);
    Select(1);
    Press("*bfd_edit_pb");
    ASSERT_TRUE(WaitFor([&] { return IsUp(Child(Edit(), "*bfdedit_ok_pb")); }));
    Widget field = Child(Edit(), "*bfdedit_srcdir_edit");
    // Motif allocates the strings it returns here, and the caller has to give them back with
    // XtFree.
    char *text = XmTextFieldGetString(field);
    EXPECT_STREQ(text, "/b");
    XtFree(text);
    char *sel = XmTextFieldGetSelection(field);
    EXPECT_STREQ(sel, "/b");  // all of it highlighted
    XtFree(sel);
    XmString title = nullptr;
    XtVaGetValues(Edit(), XmNdialogTitle, &title, nullptr);
    char *t = static_cast<char *>(XmStringUnparse(title, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                                                  XmOUTPUT_ALL));
    EXPECT_STREQ(t, "Edit Source Directory");
    XtFree(t);
    XmStringFree(title);
    // Replaces the whole text, so the result is "/B" whatever was highlighted.
    XmTextFieldSetString(field, const_cast<char *>("/B"));
    PressIn(Edit(), "*bfdedit_ok_pb");
    ASSERT_TRUE(WaitFor([&] { return Edit() == nullptr; }));
    EXPECT_EQ(Items(), (std::vector<std::string>{"/a", "/B", "/c"}));
}

TEST_F(BfdMotif, DeleteUpAndDownActOnTheSelection) {
    Open(&folders);
    // Nothing is selected in a fresh browser, so the four buttons that need a selection are grey.
    for (const char *b : {"*bfd_delete_pb", "*bfd_edit_pb", "*bfd_up_pb", "*bfd_down_pb"})
        EXPECT_FALSE(XtIsSensitive(Child(bfd_dialog(), b))) << b;
    // The middle of three has a neighbour on each side, so both Up and Down have somewhere to go.
    Select(1);
    for (const char *b : {"*bfd_delete_pb", "*bfd_edit_pb", "*bfd_up_pb", "*bfd_down_pb"})
        EXPECT_TRUE(XtIsSensitive(Child(bfd_dialog(), b))) << b;
    Press("*bfd_delete_pb");
    EXPECT_EQ(Items(), (std::vector<std::string>{"/a", "/c"}));
    // Deleting the selected folder leaves no selection, so Up is grey again and the test has to
    // select anew.
    EXPECT_FALSE(XtIsSensitive(Child(bfd_dialog(), "*bfd_up_pb")));
    Select(1);
    Press("*bfd_up_pb");
    EXPECT_EQ(Items(), (std::vector<std::string>{"/c", "/a"}));
    // Pressed without selecting again: the selection has moved up with "/c", and Down brings that
    // same folder back.
    Press("*bfd_down_pb");
    EXPECT_EQ(Items(), (std::vector<std::string>{"/a", "/c"}));
}

TEST_F(BfdMotif, CancelLeavesTheVectorUntouched) {
    // Keeps the pointer itself, so that a vector replaced by an equal copy would be noticed as
    // well as changed contents.
    vcts_t *before = folders;
    Open(&folders);
    Select(0);
    Press("*bfd_delete_pb");
    Press("*bfd_cancel_pb");
    ASSERT_TRUE(WaitFor([] { return !vCalls.empty(); }));
    ASSERT_EQ(vCalls.size(), 1u);
    EXPECT_FALSE(vCalls[0].ok);
    EXPECT_TRUE(vCalls[0].dialogGone);
    EXPECT_EQ(folders, before);
    EXPECT_EQ(Texts(folders), (std::vector<std::string>{"/a", "/b", "/c"}));
}

TEST_F(BfdMotif, TheEditDialogsAndTheDirectoryBoxsCancelCloseOnlyThemselves) {
    Open(&folders);
    Press("*bfd_new_pb");
    ASSERT_TRUE(WaitFor([&] { return IsUp(Child(Edit(), "*bfdedit_browse_pb")); }));
    PressIn(Edit(), "*bfdedit_browse_pb");
    ASSERT_TRUE(WaitFor([&] { return IsUp(DirBox()); }));
    Widget help = XmFileSelectionBoxGetChild(DirBox(), XmDIALOG_HELP_BUTTON);
    EXPECT_FALSE(XtIsManaged(help));
    XmString label = nullptr;
    XtVaGetValues(DirBox(), XmNokLabelString, &label, nullptr);
    char *l = static_cast<char *>(XmStringUnparse(label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                                                  XmOUTPUT_ALL));
    EXPECT_STREQ(l, "Select");
    XtFree(l);
    XmStringFree(label);
    Widget cancel = XmFileSelectionBoxGetChild(DirBox(), XmDIALOG_CANCEL_BUTTON);
    // This button comes from the file selection box and not from a name search, so Click is used
    // directly. The WaitFor after it runs the event loop.
    Click(cancel);
    ASSERT_TRUE(WaitFor([&] { return DirBox() == nullptr; }));
    EXPECT_TRUE(IsUp(Edit()));
    // The box's OK puts the chosen directory into the edit field.
    PressIn(Edit(), "*bfdedit_browse_pb");
    ASSERT_TRUE(WaitFor([&] { return IsUp(DirBox()); }));
    XmString dir = XmStringCreateLocalized(const_cast<char *>("/tmp"));
    // The directory specification is the text that the box's OK takes as its choice. The widget
    // keeps its own copy, so the string can be freed right away.
    XtVaSetValues(DirBox(), XmNdirSpec, dir, nullptr);
    XmStringFree(dir);
    Click(XmFileSelectionBoxGetChild(DirBox(), XmDIALOG_OK_BUTTON));
    ASSERT_TRUE(WaitFor([&] { return DirBox() == nullptr; }));
    char *text = XmTextFieldGetString(Child(Edit(), "*bfdedit_srcdir_edit"));
    EXPECT_STREQ(text, "/tmp");
    XtFree(text);
    // The edit dialog is cancelled while it holds "/tmp", so the list must still show only the
    // first three folders.
    PressIn(Edit(), "*bfdedit_cancel_pb");
    ASSERT_TRUE(WaitFor([&] { return Edit() == nullptr; }));
    EXPECT_TRUE(IsUp(bfd_dialog()));
    EXPECT_EQ(Items(), (std::vector<std::string>{"/a", "/b", "/c"}));
    EXPECT_TRUE(vCalls.empty());
}

TEST_F(BfdMotif, ASecondBrowserWhileOneIsOpenChangesNothing) {
    vcts_t *other = Vector({"/other"});
    Widget first = Open(&folders);
    // Both call-backs are OnCancel on purpose. Had the second request replaced the first one's,
    // pressing OK would log ok as false.
    bfd_browse_for_folders(parent, "", "", &other, OnCancel, OnCancel);
    EXPECT_EQ(bfd_dialog(), first);
    EXPECT_EQ(Items(), (std::vector<std::string>{"/a", "/b", "/c"}));
    Select(-1);
    NewFolder("/d");
    Press("*bfd_ok_pb");
    ASSERT_TRUE(WaitFor([] { return !vCalls.empty(); }));
    EXPECT_TRUE(vCalls[0].ok);  // the first browser's call-back
    EXPECT_EQ(Texts(folders), (std::vector<std::string>{"/a", "/b", "/c", "/d"}));
    EXPECT_EQ(Texts(other), (std::vector<std::string>{"/other"}));
    vcts_delete(other);
}

TEST_F(BfdMotif, ADoubleClickEditsThatFolder) {
    Open(&folders);
    Position x = 0, y = 0;
    Dimension w = 0, h = 0;
    // Position 3 counts from 1 and is "/c". The bounds are relative to the list, so they are
    // translated to the screen before the pointer is moved.
    ASSERT_TRUE(XmListPosToBounds(List(), 3, &x, &y, &w, &h));
    Position sx = 0, sy = 0;
    XtTranslateCoords(List(), (Position)(x + w / 2), (Position)(y + h / 2), &sx, &sy);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), sx, sy, CurrentTime);
    // Two clicks at one spot with no event loop run in between, so they come close enough together
    // to count as a double click.
    for (int i = 0; i < 2; i++) {
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    }
    XSync(dpy, False);
    ASSERT_TRUE(WaitFor([&] { return IsUp(Child(Edit(), "*bfdedit_ok_pb")); }));
    char *text = XmTextFieldGetString(Child(Edit(), "*bfdedit_srcdir_edit"));
    EXPECT_STREQ(text, "/c");
    XtFree(text);
    PressIn(Edit(), "*bfdedit_cancel_pb");
    ASSERT_TRUE(WaitFor([&] { return Edit() == nullptr; }));
}

}  // namespace
