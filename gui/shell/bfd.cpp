// The folder-list browser. The folder dialog ("bfd_dlg") and its edit dialog
// ("bfdedit_dlg") come from the resource file; the directory picker is a
// Motif file selection box listing directories only. The browser returns at
// once, so its state lives here until the dialog ends; only one browser is
// open at a time, so the OK of one dialog never writes into another caller's
// vector.
//
// Owns the browser state.
#include "gui/shell/bfd.h"

#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstring>
#include <initializer_list>

#include "gui/framework/rgui.h"
#include "gui/shell/help.h"

namespace {

enum { BFD_HELP = 177, BFDEDIT_HELP = 178 };
enum { EDIT_NEW = 0, EDIT_REPLACE = 1 };

struct Browser {
    WINDOW parent;
    bfd_callback_t ok, cancel;
    const char *folderPrompt, *listPrompt;
    vcts_t **folders;
    Widget dialog;     // the folder dialog, null when none is open
    Widget list;
    Widget edit;       // the edit dialog, null when none is open
    Widget field;
    Widget browser;    // the directory box, null when none is open
    int editMode;
};
Browser vBfd;

// The buttons that act on the selection.
const char *const kSelButtons[] = {"*bfd_delete_pb", "*bfd_edit_pb", "*bfd_up_pb", "*bfd_down_pb"};

Widget Child(Widget w, const char *name) { return w ? XtNameToWidget(w, name) : nullptr; }

// The shell to destroy and to raise: a dialog's parent shell, if it has one.
Widget ShellOf(Widget w) { return w && XtParent(w) && XtIsShell(XtParent(w)) ? XtParent(w) : w; }

void Wire(Widget w, const char *name, XtCallbackProc fn) {
    if (Widget b = Child(w, name))
        XtAddCallback(b, XmNactivateCallback, fn, nullptr);
}

void SetSelButtons(bool on) {
    for (const char *name : kSelButtons)
        if (Widget b = Child(vBfd.dialog, name))
            XtSetSensitive(b, on ? True : False);
}

// Shows w 50 pixels right of and below where `of` is on the screen.
void PlaceBeside(Widget w, Widget of) {
    Position x = 0, y = 0;
    if (of && XtIsRealized(of))
        XtTranslateCoords(of, 0, 0, &x, &y);
    XtVaSetValues(w, XmNdefaultPosition, False, nullptr);
    XtVaSetValues(ShellOf(w), XmNx, static_cast<Position>(x + 50), XmNy, static_cast<Position>(y + 50), nullptr);
    XtManageChild(w);
}

// --- The end of the browser: call-backs once the dialog is gone ----------------------

struct Ending {
    bfd_callback_t fn;
    WINDOW parent;
    Widget dialog;
};

void CallBack(XtPointer p, XtIntervalId *) {
    Ending *e = static_cast<Ending *>(p);
    if (e->fn)
        e->fn(e->parent, e->dialog);
    delete e;
}

void Finish(bfd_callback_t fn) {
    Widget dialog = vBfd.dialog;
    if (!dialog)
        return;
    XtAppContext app = XtWidgetToApplicationContext(dialog);
    Ending *e = new Ending{fn, vBfd.parent, dialog};
    // The edit dialog and the directory box are its children and go with it.
    XtDestroyWidget(ShellOf(dialog));
    vBfd = Browser{};
    // Xt destroys at the end of the event's dispatch; the call-back comes
    // after that.
    XtAppAddTimeOut(app, 0, CallBack, e);
}

// A dialog destroyed from outside (its parent went) leaves no state behind.
void DialogGone(Widget w, XtPointer, XtPointer) {
    if (w == vBfd.dialog)
        vBfd = Browser{};
}
void EditGone(Widget w, XtPointer, XtPointer) {
    if (w == vBfd.edit)
        vBfd.edit = vBfd.field = vBfd.browser = nullptr;
}
void BrowserGone(Widget w, XtPointer, XtPointer) {
    if (w == vBfd.browser)
        vBfd.browser = nullptr;
}

// --- The folder dialog's buttons -------------------------------------------------------

void OnOk(Widget, XtPointer, XtPointer) {
    if (vBfd.folders) {
        vcts_t *items = rgui_lbox_get_vct(vBfd.list);
        vcts_delete(*vBfd.folders);
        *vBfd.folders = items;
    }
    Finish(vBfd.ok);
}

void OnCancel(Widget, XtPointer, XtPointer) { Finish(vBfd.cancel); }
void OnHelp(Widget, XtPointer, XtPointer) { qpk_help(BFD_HELP); }

void OnDelete(Widget, XtPointer, XtPointer) {
    rgui_lbox_delete_sel(vBfd.list);
    SetSelButtons(false);
}

void EditFolder(const char *text, int mode);

void OnNew(Widget, XtPointer, XtPointer) { EditFolder(nullptr, EDIT_NEW); }

void OnEdit(Widget, XtPointer, XtPointer) {
    int first = rgui_lbox_get_first_sel(vBfd.list);
    char *text = first >= 0 ? rgui_lbox_get_text(vBfd.list, first) : nullptr;
    EditFolder(text, EDIT_REPLACE);
    XtFree(text);
}

void OnUp(Widget, XtPointer, XtPointer) { rgui_lbox_move_sel(vBfd.list, 1); }
void OnDown(Widget, XtPointer, XtPointer) { rgui_lbox_move_sel(vBfd.list, 0); }

void OnDefaultAction(Widget, XtPointer, XtPointer call) {
    auto *cb = static_cast<XmListCallbackStruct *>(call);
    char *text = cb ? rgui_lbox_get_text(vBfd.list, cb->item_position - 1) : nullptr;
    EditFolder(text, EDIT_REPLACE);
    XtFree(text);
}

void OnSelection(Widget, XtPointer, XtPointer) { SetSelButtons(rgui_lbox_get_sel_count(vBfd.list) > 0); }

// --- The edit dialog and the directory box ---------------------------------------------

void CloseEdit() {
    if (vBfd.edit)
        XtDestroyWidget(ShellOf(vBfd.edit));
    vBfd.edit = vBfd.field = vBfd.browser = nullptr;
}

void OnEditOk(Widget, XtPointer, XtPointer) {
    char *text = vBfd.field ? XmTextFieldGetString(vBfd.field) : nullptr;
    if (text && *text && vBfd.list) {
        int at = rgui_lbox_get_first_sel(vBfd.list);
        if (at >= 0 && vBfd.editMode == EDIT_REPLACE)
            rgui_lbox_delete(vBfd.list, at);
        rgui_lbox_insert_text(vBfd.list, at, text);
        rgui_lbox_set_view(vBfd.list, at >= 0 ? at : rgui_lbox_get_count(vBfd.list) - 1);
    }
    XtFree(text);
    CloseEdit();
}

void OnEditCancel(Widget, XtPointer, XtPointer) { CloseEdit(); }
void OnEditHelp(Widget, XtPointer, XtPointer) { qpk_help(BFDEDIT_HELP); }

void CloseBrowser(Widget fsb) {
    XtDestroyWidget(ShellOf(fsb));
    vBfd.browser = nullptr;
}

void OnBrowserOk(Widget fsb, XtPointer, XtPointer call) {
    auto *cb = static_cast<XmFileSelectionBoxCallbackStruct *>(call);
    char *dir = nullptr;
    if (cb && cb->value)
        dir = static_cast<char *>(XmStringUnparse(cb->value, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                                                  XmOUTPUT_ALL));
    if (dir && vBfd.field)
        XmTextFieldSetString(vBfd.field, dir);
    XtFree(dir);
    CloseBrowser(fsb);
}

void OnBrowserCancel(Widget fsb, XtPointer, XtPointer) { CloseBrowser(fsb); }

void OnBrowse(Widget, XtPointer, XtPointer) {
    if (!vBfd.edit)
        return;
    if (vBfd.browser) {
        XRaiseWindow(XtDisplay(vBfd.browser), XtWindow(ShellOf(vBfd.browser)));
        return;
    }
    XmString select = XmStringCreateLocalized(const_cast<char *>("Select"));
    Arg args[2];
    XtSetArg(args[0], XmNfileTypeMask, XmFILE_DIRECTORY);
    XtSetArg(args[1], XmNokLabelString, select);
    Widget fsb = XmCreateFileSelectionDialog(vBfd.edit, const_cast<char *>("directory_browser"), args, 2);
    XmStringFree(select);
    if (!fsb)
        return;
    if (Widget help = XmFileSelectionBoxGetChild(fsb, XmDIALOG_HELP_BUTTON))
        XtUnmanageChild(help);
    XtAddCallback(fsb, XmNokCallback, OnBrowserOk, nullptr);
    XtAddCallback(fsb, XmNcancelCallback, OnBrowserCancel, nullptr);
    XtAddCallback(fsb, XmNdestroyCallback, BrowserGone, nullptr);
    vBfd.browser = fsb;
    XtManageChild(fsb);
}

void EditFolder(const char *text, int mode) {
    if (!vBfd.dialog)
        return;
    if (vBfd.edit) {
        // One edit at a time: the open one keeps its text.
        XRaiseWindow(XtDisplay(vBfd.edit), XtWindow(ShellOf(vBfd.edit)));
        return;
    }
    Widget edit = nullptr;
    rgui_res_get_widget(vBfd.dialog, "bfdedit_dlg", &edit);
    if (!edit)
        return;
    vBfd.edit = edit;
    vBfd.editMode = mode;
    vBfd.field = Child(edit, "*bfdedit_srcdir_edit");
    XtAddCallback(edit, XmNdestroyCallback, EditGone, nullptr);
    Wire(edit, "*bfdedit_ok_pb", OnEditOk);
    Wire(edit, "*bfdedit_cancel_pb", OnEditCancel);
    Wire(edit, "*bfdedit_help_pb", OnEditHelp);
    Wire(edit, "*bfdedit_browse_pb", OnBrowse);
    bool given = text && *text;
    if (given) {
        if (vBfd.field)
            XmTextFieldSetString(vBfd.field, const_cast<char *>(text));
        XmString title = XmStringCreateLocalized(const_cast<char *>("Edit Source Directory"));
        XtVaSetValues(edit, XmNdialogTitle, title, nullptr);
        XmStringFree(title);
    }
    PlaceBeside(edit, vBfd.dialog);
    // A selection needs the field's window: set once it is shown.
    if (given && vBfd.field)
        XmTextFieldSetSelection(vBfd.field, 0, static_cast<XmTextPosition>(strlen(text)),
                                XtLastTimestampProcessed(XtDisplay(vBfd.field)));
}

}  // namespace

Widget rgui_xvt_native_handle(WINDOW win) { return reinterpret_cast<Widget>(xvt_vobj_get_attr(win, ATTR_X_WIDGET)); }

Widget bfd_dialog(void) { return vBfd.dialog; }

void bfd_edit_folder(Widget dialog, const char *text) {
    if (dialog && dialog == vBfd.dialog)
        EditFolder(text, text && *text ? EDIT_REPLACE : EDIT_NEW);
}

Widget bfd_browse_for_folders(WINDOW parent, const char *folderPrompt, const char *listPrompt, vcts_t **folders,
                              bfd_callback_t ok, bfd_callback_t cancel) {
    Widget native = rgui_xvt_native_handle(parent);
    if (vBfd.dialog) {
        XRaiseWindow(XtDisplay(vBfd.dialog), XtWindow(ShellOf(vBfd.dialog)));
        return native;
    }
    vBfd = Browser{};
    vBfd.parent = parent;
    vBfd.ok = ok;
    vBfd.cancel = cancel;
    vBfd.folderPrompt = folderPrompt && *folderPrompt ? folderPrompt : "Select folder:";
    vBfd.listPrompt = listPrompt && *listPrompt ? listPrompt : "Selected folders:";
    vBfd.folders = folders;
    if (!native)
        return native;
    Widget dialog = nullptr;
    rgui_res_get_widget(native, "bfd_dlg", &dialog);
    if (!dialog)
        return native;
    vBfd.dialog = dialog;
    XtAddCallback(dialog, XmNdestroyCallback, DialogGone, nullptr);
    vBfd.list = Child(dialog, "*bfd_folders_lb");
    if (vBfd.list) {
        rgui_lbox_set_vct(vBfd.list, folders ? *folders : nullptr);
        XtAddCallback(vBfd.list, XmNdefaultActionCallback, OnDefaultAction, nullptr);
        for (const char *reason : {XmNextendedSelectionCallback, XmNbrowseSelectionCallback,
                                   XmNsingleSelectionCallback, XmNmultipleSelectionCallback})
            XtAddCallback(vBfd.list, reason, OnSelection, nullptr);
    }
    Wire(dialog, "*bfd_ok_pb", OnOk);
    Wire(dialog, "*bfd_cancel_pb", OnCancel);
    Wire(dialog, "*bfd_help_pb", OnHelp);
    Wire(dialog, "*bfd_delete_pb", OnDelete);
    Wire(dialog, "*bfd_new_pb", OnNew);
    Wire(dialog, "*bfd_edit_pb", OnEdit);
    Wire(dialog, "*bfd_up_pb", OnUp);
    Wire(dialog, "*bfd_down_pb", OnDown);
    SetSelButtons(rgui_lbox_get_sel_count(vBfd.list) > 0);
    PlaceBeside(dialog, native);
    return native;
}
