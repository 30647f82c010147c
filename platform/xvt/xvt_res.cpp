// Definitions from the resource file: a window's or dialog's widget tree is
// fetched with Mrm, unmanaged, under a hidden shell; a walker turns it into
// WIN_DEF records and destroys it; the windows are then built from the
// records by either back end. Menu bars, images and fonts come from the same
// file. Mrm opens no UID file without an X display, so the reader uses the
// Motif back end's display, or opens one of its own on the recording back
// end; without any display every read fails with one message.
//
// The file is the registered base name (xvt_app_create's base_appl_name,
// "qpk" until one is registered) followed by ".uid", looked up by Mrm along
// UIDPATH. The hierarchy stays open from the first read on.
//
// What the file holds, by name (N a resource id, C a control id):
//   xvt_win_N, xvt_dlg_N  a window's or dialog's tree; its top widget gives the
//                         rect (XmNx, XmNy, XmNwidth, XmNheight) and the title
//                         (XmNdialogTitle of a bulletin board, else XmNtitle).
//   xvt_win_N_type, xvt_win_N_flags, xvt_win_N_menubar, xvt_dlg_N_type,
//   xvt_dlg_N_flags       exported integers; without them a window is W_DOC
//                         with WSF_SIZE | WSF_CLOSE, a dialog W_MODAL with no
//                         flags, and no menu bar.
//   ctl_N_C, ctl_N_C_any  a control with id C (the rest of the name is free, so
//                         two widgets can claim one id: the second is refused).
//                         Kind by class: XmPushButton push button;
//                         XmToggleButton radio when XmNindicatorType is
//                         XmONE_OF_MANY, else check box; XmLabel static text;
//                         XmComboBox list button when XmDROP_DOWN_LIST, else
//                         list edit; XmTextField and single-line XmText edit
//                         field; multi-line XmText: in a dialog, unless
//                         XmNeditable is false, an edit field of several
//                         lines (CTL_FLAG_MULTILINE) the user types into,
//                         else a text-edit pane the application fills (WO_TE);
//                         XmList list box (multiple with XmMULTIPLE_SELECT or
//                         XmEXTENDED_SELECT); XmScrollBar by XmNorientation;
//                         XmFrame group box (title: its frame-title label).
//                         Any other class: skipped with one message.
//                         Title from XmNlabelString or XmNvalue; a widget the
//                         file declares unmanaged is CTL_FLAG_INVISIBLE, one
//                         with XmNsensitive false CTL_FLAG_DISABLED. A control
//                         in a scrolled window (XmScrolledList, XmScrolledText)
//                         takes the scrolled window's rect.
//   other widgets         containers are walked (their offsets added);
//                         anything else is decoration and skipped.
//   xvt_menu_N            a menu bar: cascade buttons m_TAG with pulldowns;
//                         items m_TAG (XmPushButton, XmToggleButton checkable
//                         and checked by XmNset, XmCascadeButton a submenu),
//                         separators (tag -1); mnemonic from XmNmnemonic,
//                         enabled from XmNsensitive.
//   xvt_image_N           an icon literal (a mask, where one belongs to the
//                         image, is the icon at N + 1).
//   xvt_font_N            a font literal (an XLFD name or an alias).
#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <Mrm/MrmPublic.h>
#include <Xm/BulletinB.h>
#include <Xm/CascadeB.h>
#include <Xm/ComboBox.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/xvt/xvt_be.h"

namespace {

std::string baseName = "qpk";
bool keepOpen = true;

struct Element {
    int type;
    RCT rct;
    std::string text;
    long flags;
    int menu;
    int id;
};

struct Reader {
    XtAppContext app = nullptr;
    Display *dpy = nullptr;
    bool ownDisplay = false;
    Widget shell = nullptr;  // never realized: fetched trees make no X windows
    Widget holder = nullptr; // the trees' parent (a shell would move them to 0, 0)
    MrmHierarchy hier = nullptr;
    std::string file;        // the file the hierarchy was opened on
    // Font names by rid, each fetched once per file and display: Mrm keeps
    // the font a literal names for the display, but every fetch of a font
    // literal loses the literal's own record.
    std::map<long, std::string> fonts;
    // Images by rid, each fetched once per file and display: a fetch costs
    // the server a pixmap and two round trips, and a window may draw the
    // same marker on every line.
    std::map<long, XvtImage> images;
    // Window and dialog definitions by name, each fetched and walked once
    // per file and display: a fetch builds the whole widget tree (a few
    // milliseconds for a dialog) only to read it and destroy it again. The
    // messages of the walk go with it, given again on every read.
    struct Def {
        std::vector<Element> elts;
        std::vector<std::pair<unsigned long, std::string>> notes;
    };
    std::map<std::string, Def> defs;
};
Reader rd;

// Reports a warning; its text also to *kept when given.
void VReport(unsigned long id, const char *fmt, va_list ap, std::string *kept) QPK_PRINTF(2, 0);
void VReport(unsigned long id, const char *fmt, va_list ap, std::string *kept) {
    char text[256];
    vsnprintf(text, sizeof text, fmt, ap);
    xvt_errmsg_report(SEV_WARNING, id, text);
    if (kept)
        *kept = text;
}

void Report(unsigned long id, const char *fmt, ...) QPK_PRINTF(2, 3);
void Report(unsigned long id, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    VReport(id, fmt, ap, nullptr);
    va_end(ap);
}

// Mrm warns on standard error about every name it does not find; the
// reader asks for optional names and reports what matters itself.
void Quiet(String) {}

// The display the reader works on: the Motif back end's, else its own.
bool Connect() {
    Display *motif = static_cast<Display *>(xvt_motif_display());
    if (motif && rd.dpy != motif) {
        if (rd.hier)
            MrmCloseHierarchy(rd.hier);
        rd.hier = nullptr;
        rd.fonts.clear();
        rd.images.clear();
        rd.defs.clear();
        rd.shell = rd.holder = nullptr;  // the old display's widgets stay with it
        rd.dpy = motif;
        rd.app = static_cast<XtAppContext>(xvt_motif_app_context());
        rd.ownDisplay = false;
    }
    if (!rd.dpy) {
        static bool tried = false;
        if (tried)
            return false;
        tried = true;
        XtToolkitInitialize();
        rd.app = XtCreateApplicationContext();
        XtAppSetWarningHandler(rd.app, Quiet);
        int argc = 0;
        rd.dpy = XtOpenDisplay(rd.app, nullptr, "qpk", "QPK", nullptr, 0, &argc, nullptr);
        if (!rd.dpy) {
            XtDestroyApplicationContext(rd.app);
            rd.app = nullptr;
            return false;
        }
        rd.ownDisplay = true;
    }
    if (!rd.shell) {
        rd.shell = XtVaAppCreateShell("xvtResources", "QPK", applicationShellWidgetClass, rd.dpy,
                                      XmNmappedWhenManaged, False, XmNwidth, 1, XmNheight, 1, nullptr);
        rd.holder = XtVaCreateWidget("holder", xmBulletinBoardWidgetClass, rd.shell, nullptr);
    }
    return rd.holder != nullptr;
}

void Close() {
    if (rd.hier)
        MrmCloseHierarchy(rd.hier);
    rd.hier = nullptr;
    rd.defs.clear();
}

// The open hierarchy; null (after one message) when it cannot be had.
MrmHierarchy Hierarchy() {
    static bool initialized = false;
    if (!Connect()) {
        Report(XVT_MSG_RES_FILE, "Cannot read the resource file %s.uid without an X display", baseName.c_str());
        return nullptr;
    }
    std::string file = baseName + ".uid";
    if (rd.hier && rd.file == file)
        return rd.hier;
    Close();
    if (!initialized) {
        MrmInitialize();
        initialized = true;
    }
    char *names[] = {const_cast<char *>(file.c_str())};
    if (MrmOpenHierarchyPerDisplay(rd.dpy, 1, names, nullptr, &rd.hier) != MrmSUCCESS) {
        rd.hier = nullptr;
        Report(XVT_MSG_RES_FILE, "Cannot open the resource file %s", file.c_str());
        return nullptr;
    }
    if (rd.file != file) {
        rd.fonts.clear();
        rd.images.clear();
    }
    rd.defs.clear();
    rd.file = file;
    return rd.hier;
}

// Closes the hierarchy after a read unless it is kept open.
struct ReadScope {
    ~ReadScope() {
        if (!keepOpen)
            Close();
    }
};

bool Integer(const char *name, int *out) {
    XtPointer value = nullptr;
    MrmCode type = 0;
    if (MrmFetchLiteral(rd.hier, const_cast<char *>(name), rd.dpy, &value, &type) != MrmSUCCESS || !value)
        return false;
    bool ok = type == MrmRtypeInteger || type == MrmRtypeBoolean;
    if (ok)
        *out = *static_cast<int *>(value);
    XtFree(static_cast<char *>(value));
    return ok;
}

std::string FromXmString(XmString s) {
    if (!s)
        return "";
    char *text = static_cast<char *>(XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                                                     XmOUTPUT_ALL));
    std::string r = text ? text : "";
    XtFree(text);
    return r;
}

std::string XmStringResource(Widget w, const char *resource) {
    XmString s = nullptr;
    XtVaGetValues(w, resource, &s, nullptr);
    std::string r = FromXmString(s);
    if (s)
        XmStringFree(s);  // Motif hands out copies of compound strings
    return r;
}

RCT GeometryOf(Widget w, int dx, int dy) {
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    RCT r;
    xvt_rect_set(&r, dx + x, dy + y, dx + x + width, dy + y + height);
    return r;
}

// C of a name ctl_N_C or ctl_N_C_rest; -1 for any other name.
int ControlId(const char *name) {
    unsigned n = 0, c = 0;
    int used = 0;
    if (sscanf(name, "ctl_%u_%u%n", &n, &c, &used) != 2 || strncmp(name, "ctl_", 4) != 0)
        return -1;
    if (name[used] != '\0' && name[used] != '_')
        return -1;
    if (c > 32767)
        return -1;
    return (int)c;
}

struct Walk {
    long rid;
    bool dialog;  // a dialog's definition (xvt_dlg_N), not a window's
    std::vector<Element> elts;
    std::set<int> ids;
    std::vector<std::pair<unsigned long, std::string>> notes;  // as reported
};

void Tell(Walk &wk, unsigned long id, const char *fmt, ...) QPK_PRINTF(3, 4);
void Tell(Walk &wk, unsigned long id, const char *fmt, ...) {
    std::string text;
    va_list ap;
    va_start(ap, fmt);
    VReport(id, fmt, ap, &text);
    va_end(ap);
    wk.notes.emplace_back(id, text);
}

std::vector<Widget> ChildrenOf(Widget w) {
    std::vector<Widget> kids;
    if (!XtIsComposite(w))
        return kids;
    WidgetList list = nullptr;
    Cardinal n = 0;
    XtVaGetValues(w, XmNchildren, &list, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; i++)
        kids.push_back(list[i]);
    return kids;
}

bool IsFrameTitle(Widget w) {
    if (!XtParent(w) || !XmIsFrame(XtParent(w)))
        return false;
    unsigned char childType = 0;
    XtVaGetValues(w, XmNchildType, &childType, nullptr);
    return childType == XmFRAME_TITLE_CHILD;
}

// The kind of a control widget, W_NONE for a class the reader does not know.
int KindOf(Widget w, bool dialog, std::string *title, long *flags) {
    if (XmIsPushButton(w)) {
        *title = XmStringResource(w, XmNlabelString);
        return WC_PUSHBUTTON;
    }
    if (XmIsToggleButton(w)) {
        unsigned char ind = 0;
        XtVaGetValues(w, XmNindicatorType, &ind, nullptr);
        *title = XmStringResource(w, XmNlabelString);
        return ind == XmONE_OF_MANY || ind == XmONE_OF_MANY_ROUND || ind == XmONE_OF_MANY_DIAMOND ? WC_RADIOBUTTON
                                                                                                 : WC_CHECKBOX;
    }
    if (XtClass(w) == xmLabelWidgetClass) {
        *title = XmStringResource(w, XmNlabelString);
        return WC_TEXT;
    }
    if (XmIsComboBox(w)) {
        unsigned char kind = 0;
        XtVaGetValues(w, XmNcomboBoxType, &kind, nullptr);
        return kind == XmDROP_DOWN_LIST ? WC_LISTBUTTON : WC_LISTEDIT;
    }
    if (XmIsTextField(w)) {
        char *v = XmTextFieldGetString(w);
        *title = v ? v : "";
        XtFree(v);
        return WC_EDIT;
    }
    if (XmIsText(w)) {
        int mode = 0;
        Boolean editable = True;
        XtVaGetValues(w, XmNeditMode, &mode, XmNeditable, &editable, nullptr);
        char *v = XmTextGetString(w);
        *title = v ? v : "";
        XtFree(v);
        if (mode != XmMULTI_LINE_EDIT)
            return WC_EDIT;
        // A dialog asks the user for text; a window's panes show what the
        // application writes there.
        if (!dialog || !editable)
            return WO_TE;
        *flags |= CTL_FLAG_MULTILINE;
        return WC_EDIT;
    }
    if (XmIsList(w)) {
        unsigned char policy = 0;
        XtVaGetValues(w, XmNselectionPolicy, &policy, nullptr);
        if (policy == XmMULTIPLE_SELECT || policy == XmEXTENDED_SELECT)
            *flags |= CTL_FLAG_MULTIPLE;
        return WC_LBOX;
    }
    if (XmIsScrollBar(w)) {
        unsigned char orient = 0;
        XtVaGetValues(w, XmNorientation, &orient, nullptr);
        return orient == XmHORIZONTAL ? WC_HSCROLL : WC_VSCROLL;
    }
    if (XmIsFrame(w)) {
        for (Widget k : ChildrenOf(w))
            if (IsFrameTitle(k) && XmIsLabel(k))
                *title = XmStringResource(k, XmNlabelString);
        return WC_GROUPBOX;
    }
    return W_NONE;
}

// Walks the children of parent, whose client origin is at dx, dy; wrap is
// the rect of the scrolled window parent is, for the control inside it.
void WalkChildren(Walk &wk, Widget parent, int dx, int dy, const RCT *wrap) {
    for (Widget w : ChildrenOf(parent)) {
        const char *name = XtName(w);
        int id = ControlId(name);
        if (id < 0) {
            if (IsFrameTitle(w))
                continue;
            if (XtIsComposite(w)) {
                RCT r = GeometryOf(w, dx, dy);
                bool scrolled = XmIsScrolledWindow(w);
                WalkChildren(wk, w, r.left, r.top, scrolled ? &r : nullptr);
            }
            continue;  // decoration
        }
        long flags = 0;
        std::string title;
        int kind = KindOf(w, wk.dialog, &title, &flags);
        if (kind == W_NONE) {
            Tell(wk, XVT_MSG_RES_SKIPPED, "Control %s of resource %ld has a class the toolkit does not know (%s)",
                   name, wk.rid, XtClass(w)->core_class.class_name ? XtClass(w)->core_class.class_name : "?");
            continue;
        }
        if (wk.ids.count(id)) {
            Tell(wk, XVT_MSG_RES_REPEATED, "Control id %d is given twice in resource %ld (%s)", id, wk.rid, name);
            continue;
        }
        wk.ids.insert(id);
        Widget outer = wrap ? parent : w;
        if (!XtIsManaged(w) || !XtIsManaged(outer))
            flags |= CTL_FLAG_INVISIBLE;
        Boolean sensitive = True;
        XtVaGetValues(w, XmNsensitive, &sensitive, nullptr);
        if (!sensitive)
            flags |= CTL_FLAG_DISABLED;
        RCT r = wrap ? *wrap : GeometryOf(w, dx, dy);
        wk.elts.push_back(Element{kind, r, title, flags, 0, id});
        if (kind == WC_GROUPBOX)
            WalkChildren(wk, w, r.left, r.top, nullptr);
    }
}

WIN_DEF *ToRecords(const std::vector<Element> &elts, long rid) {
    WIN_DEF *def = static_cast<WIN_DEF *>(calloc(elts.size() + 1, sizeof(WIN_DEF)));
    if (!def)
        return nullptr;
    for (size_t i = 0; i < elts.size(); i++) {
        const Element &e = elts[i];
        def[i].text = strdup(e.text.c_str());
        if (!def[i].text) {
            xvt_res_free_win_def(def);
            return nullptr;
        }
        def[i].wtype = e.type;
        def[i].rct = e.rct;
        def[i].flags = e.flags;
        def[i].menu_rid = e.menu;
        def[i].ctl_id = e.id;
    }
    def[elts.size()].wtype = W_NONE;
    def[0].rid = rid;
    return def;
}

WIN_DEF *ReadDef(const char *prefix, long rid, int defType, long defFlags) {
    ReadScope scope;
    if (!Hierarchy())
        return nullptr;
    char name[64];
    snprintf(name, sizeof name, "%s_%ld", prefix, rid);
    auto known = rd.defs.find(name);
    if (known != rd.defs.end()) {
        for (const auto &note : known->second.notes)
            xvt_errmsg_report(SEV_WARNING, note.first, note.second.c_str());
        return ToRecords(known->second.elts, rid);
    }
    Widget top = nullptr;
    MrmType cls = 0;
    if (MrmFetchWidget(rd.hier, name, rd.holder, &top, &cls) != MrmSUCCESS || !top) {
        Report(XVT_MSG_RES_MISSING, "No definition %s in the resource file", name);
        return nullptr;
    }
    Walk wk;
    wk.rid = rid;
    wk.dialog = strcmp(prefix, "xvt_dlg") == 0;
    Element win{defType, GeometryOf(top, 0, 0), "", defFlags, 0, 0};
    win.text = XmIsBulletinBoard(top) ? XmStringResource(top, XmNdialogTitle) : "";
    char lit[96];
    int v = 0;
    snprintf(lit, sizeof lit, "%s_type", name);
    if (Integer(lit, &v))
        win.type = v;
    snprintf(lit, sizeof lit, "%s_flags", name);
    if (Integer(lit, &v))
        win.flags = v;
    snprintf(lit, sizeof lit, "%s_menubar", name);
    if (Integer(lit, &v))
        win.menu = v;
    wk.elts.push_back(win);
    WalkChildren(wk, top, 0, 0, nullptr);
    XtDestroyWidget(top);
    try {
        rd.defs[name] = Reader::Def{wk.elts, wk.notes};
    } catch (const std::bad_alloc &) {
        rd.defs.erase(name);  // read again next time
    }
    return ToRecords(wk.elts, rid);
}

// --- Menus -------------------------------------------------------------------------

int MenuTag(const char *name) {
    int tag = 0, used = 0;
    if (sscanf(name, "m_%d%n", &tag, &used) != 1 || strncmp(name, "m_", 2) != 0 || name[used] != '\0')
        return 0;
    return tag >= -32768 && tag <= 32767 ? tag : 0;
}

MENU_ITEM *ReadItems(Widget menu, long rid);

bool ReadItem(Widget w, long rid, MENU_ITEM *it) {
    *it = MENU_ITEM{};
    if (XmIsSeparator(w)) {
        it->tag = -1;
        it->flags = MF_SEPARATOR;
        it->text = strdup("");
        return it->text != nullptr;
    }
    int tag = MenuTag(XtName(w));
    if (tag == 0 || !(XmIsPushButton(w) || XmIsToggleButton(w) || XmIsCascadeButton(w))) {
        Report(XVT_MSG_RES_SKIPPED, "Menu item %s of menu bar %ld is no item the toolkit knows", XtName(w), rid);
        return false;
    }
    it->tag = (short)tag;
    it->text = strdup(XmStringResource(w, XmNlabelString).c_str());
    if (!it->text)
        return false;
    KeySym mnemonic = 0;
    Boolean sensitive = True;
    XtVaGetValues(w, XmNmnemonic, &mnemonic, XmNsensitive, &sensitive, nullptr);
    if (mnemonic > 0 && mnemonic < 128)
        it->mkey = (short)mnemonic;
    if (sensitive)
        it->flags |= MF_ENABLED;
    if (XmIsToggleButton(w)) {
        it->flags |= MF_CHECKABLE;
        if (XmToggleButtonGetState(w))
            it->flags |= MF_CHECKED;
    }
    if (XmIsCascadeButton(w)) {
        Widget sub = nullptr;
        XtVaGetValues(w, XmNsubMenuId, &sub, nullptr);
        if (sub)
            it->child = ReadItems(sub, rid);
    }
    return true;
}

MENU_ITEM *ReadItems(Widget menu, long rid) {
    std::vector<Widget> kids = ChildrenOf(menu);
    MENU_ITEM *items = static_cast<MENU_ITEM *>(calloc(kids.size() + 1, sizeof(MENU_ITEM)));
    if (!items)
        return nullptr;
    size_t n = 0;
    for (Widget k : kids)
        if (ReadItem(k, rid, &items[n]))
            n++;
        else
            xvt_res_free_menu_tree(items[n].child), free(items[n].text), items[n] = MENU_ITEM{};
    return items;
}

// --- Images --------------------------------------------------------------------------

unsigned long Component(unsigned long pixel, unsigned long mask) {
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        shift++;
    unsigned long v = (pixel & mask) >> shift;
    unsigned long max = mask >> shift;
    return max ? v * 255 / max : 0;
}

}  // namespace

// --- The toolkit's calls -----------------------------------------------------------------

void xvt_res_register_base_name(const char *name) {
    if (name && *name && baseName != name) {
        baseName = name;
        Close();
    }
}

// Windows get their menu bars from the file on Motif; on the recording back
// end only once the file is open anyway, so that the debugger without a
// display never opens one for a menu.
MENU_ITEM *xvt_be_menu_for_window(long rid) {
    if (rid <= 0 || (xvtBe != &xvt_be_motif && !xvt_res_is_open()))
        return nullptr;
    return xvt_res_get_menu(rid);
}

bool xvt_res_is_open(void) { return rd.hier != nullptr; }

void xvt_res_keep_open(bool keep) {
    keepOpen = keep;
    if (!keep)
        Close();
}

WIN_DEF *xvt_res_get_win_def(long rid) { return ReadDef("xvt_win", rid, W_DOC, WSF_SIZE | WSF_CLOSE); }

WIN_DEF *xvt_res_get_dlg_def(long rid) { return ReadDef("xvt_dlg", rid, W_MODAL, 0); }

void xvt_res_free_win_def(WIN_DEF *def) {
    if (!def)
        return;
    for (WIN_DEF *d = def; d->wtype != W_NONE; d++)
        free(d->text);
    free(def);
}

MENU_ITEM *xvt_res_get_menu(long rid) {
    ReadScope scope;
    if (!Hierarchy())
        return nullptr;
    char name[64];
    snprintf(name, sizeof name, "xvt_menu_%ld", rid);
    Widget bar = nullptr;
    MrmType cls = 0;
    if (MrmFetchWidget(rd.hier, name, rd.holder, &bar, &cls) != MrmSUCCESS || !bar) {
        Report(XVT_MSG_RES_MISSING, "No definition %s in the resource file", name);
        return nullptr;
    }
    MENU_ITEM *tree = ReadItems(bar, rid);
    XtDestroyWidget(bar);
    return tree;
}

namespace {

// The image of literal xvt_image_<rid> as read from the server, null when
// the file has none.
XVT_IMAGE FetchImage(long rid) {
    char name[64];
    snprintf(name, sizeof name, "xvt_image_%ld", rid);
    Screen *scr = DefaultScreenOfDisplay(rd.dpy);
    Pixmap pm = 0;
    if (MrmFetchIconLiteral(rd.hier, name, scr, rd.dpy, BlackPixelOfScreen(scr), WhitePixelOfScreen(scr), &pm) !=
            MrmSUCCESS ||
        !pm)
        return nullptr;
    Window root;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    XGetGeometry(rd.dpy, pm, &root, &x, &y, &width, &height, &border, &depth);
    XVT_IMAGE im = nullptr;
    XImage *xi = width && height ? XGetImage(rd.dpy, pm, 0, 0, width, height, AllPlanes, ZPixmap) : nullptr;
    if (xi && width <= 32767 && height <= 32767)
        im = xvt_image_create(XVT_IMAGE_RGB, (short)width, (short)height, 0);
    if (im) {
        Visual *vis = DefaultVisualOfScreen(scr);
        for (unsigned row = 0; row < height; row++)
            for (unsigned col = 0; col < width; col++) {
                unsigned long p = XGetPixel(xi, (int)col, (int)row);
                COLOR c = XVT_MAKE_COLOR(Component(p, vis->red_mask), Component(p, vis->green_mask),
                                         Component(p, vis->blue_mask));
                xvt_image_set_pixel(im, PNT{(short)row, (short)col}, c);
            }
    }
    if (xi)
        XDestroyImage(xi);
    XFreePixmap(rd.dpy, pm);
    return im;
}

}  // namespace

XVT_IMAGE xvt_res_get_image(long rid) {
    ReadScope scope;
    if (!Hierarchy())
        return nullptr;
    auto known = rd.images.find(rid);
    if (known == rd.images.end()) {
        XVT_IMAGE im = FetchImage(rid);
        if (!im)
            return nullptr;
        try {
            known = rd.images.emplace(rid, std::move(*im)).first;
        } catch (const std::bad_alloc &) {
            return im;
        }
        xvt_image_destroy(im);
    }
    // The caller's own copy, which it may change and destroys.
    try {
        return new XvtImage(known->second);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

namespace {

// The font name of literal xvt_font_<rid> ("" when the font gives none);
// false when the file has no such literal.
bool FontName(long rid, std::string *xlfd) {
    char name[64];
    snprintf(name, sizeof name, "xvt_font_%ld", rid);
    XtPointer value = nullptr;
    MrmCode type = 0;
    if (MrmFetchLiteral(rd.hier, name, rd.dpy, &value, &type) != MrmSUCCESS || !value)
        return false;
    xlfd->clear();
    if (type == MrmRtypeFont) {
        // The font belongs to Mrm, which keeps it for the display.
        XFontStruct *fs = static_cast<XFontStruct *>(value);
        unsigned long atom = 0;
        if (XGetFontProperty(fs, XA_FONT, &atom)) {
            char *n = XGetAtomName(rd.dpy, (Atom)atom);
            *xlfd = n ? n : "";
            XFree(n);
        }
    } else if (type == MrmRtypeChar8) {
        // A string literal is the caller's copy.
        *xlfd = static_cast<char *>(value);
        XtFree(static_cast<char *>(value));
    }
    return true;
}

}  // namespace

XVT_FNTID xvt_res_get_font(long rid) {
    ReadScope scope;
    if (!Hierarchy())
        return nullptr;
    auto known = rd.fonts.find(rid);
    if (known == rd.fonts.end()) {
        std::string name;
        if (!FontName(rid, &name))
            return nullptr;
        known = rd.fonts.emplace(rid, name).first;
    }
    std::string xlfd = known->second;
    if (xlfd.empty())
        return nullptr;
    for (char &ch : xlfd)
        ch = (char)tolower((unsigned char)ch);
    // -foundry-family-weight-slant-width-style-pixels-points-...
    std::vector<std::string> fields;
    size_t at = 0;
    while (at <= xlfd.size()) {
        size_t dash = xlfd.find('-', at);
        if (dash == std::string::npos)
            dash = xlfd.size();
        fields.push_back(xlfd.substr(at, dash - at));
        at = dash + 1;
    }
    XVT_FNTID font = xvt_font_create();
    if (!font)
        return nullptr;
    if (fields.size() >= 9 && fields[0].empty()) {
        xvt_font_set_family(font, fields[2].c_str());
        if (fields[3] == "bold")
            xvt_font_set_style(font, XVT_FS_BOLD);
        long points = atol(fields[8].c_str()) / 10, pixels = atol(fields[7].c_str());
        xvt_font_set_size(font, points > 0 ? points : pixels > 0 ? pixels : 12);
    } else {
        xvt_font_set_family(font, xlfd.c_str());
    }
    return font;
}
