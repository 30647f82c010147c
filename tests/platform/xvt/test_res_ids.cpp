// The resource file on Motif, under the tests' Xvfb: every window and dialog
// the program opens by resource id is read from qpk.uid by the toolkit's
// reader, created, viewable, holds each control its owner works with, of the
// kind the owner expects, and is destroyed; every dialog of the Motif dialog
// layer fetches with its controls (read with Mrm, as that layer does); the
// menu bars hold the dispatcher's ids and check items, and an item of the task
// menu bar, really clicked, reaches its window as that command; the images
// and font 10 are there at their sizes.
//
// The tables below are the contract with the code that opens them: per
// resource id, what the window or dialog is for and each control its owner
// uses as <id><kind>. Kinds: P push button, R radio button, C check box, L
// static text, LB list button (drop-down list), LE list edit (editable
// drop-down), E edit field, LIST list box, LISTM multiple-selection list box,
// T text-edit pane, HS and VS scroll bars, G group box, A arrow button, S
// separator (the last two only in dialogs of the Motif layer). Static texts
// and group boxes beyond these ids are the file's own captions.
#include <gtest/gtest.h>

#include <Mrm/MrmPublic.h>
#include <Xm/ArrowB.h>
#include <Xm/CascadeB.h>
#include <Xm/ComboBox.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrollBar.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>
#include <X11/Shell.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_tx.h"
#include "platform/xvt/xvt_test.h"
#include "testing/xvfb_fixture.h"

// The X libraries keep allocations for the life of the process (class
// records, resource databases, font caches); leak checking leaves them alone.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libX11.so\nleak:libXt.so\nleak:libXm.so\nleak:libMrm.so\n";
}

namespace {

struct Def {
    int id;
    const char *what;  // what the window or dialog is for
    const char *controls;
};

// Windows (xvt_win_N): the ids of the window-kind table, the toolbar and the
// position bar, the toolbox, the identification and progress windows.
const Def kWindows[] = {
    {110, "toolbox", "1L 2P 3P 4P 5P 6P 7P 8P 9P 10P 11P 12P 13P 14P 15P 16P 17P 18P"},
    {153, "target identification", "1P 3P 4L 6L"},
    {172, "progress indicator", "1L 2P 3L 4L 5L 6L"},
    {300, "kernel tasks", "1P 2T 3VS 4HS"},
    {301, "kernel mailboxes", "1T 2P 3VS 4HS"},
    {302, "kernel queues", "1T 2P 3VS 4HS"},
    {303, "kernel pipes", "1T 2P 3VS 4HS"},
    {304, "kernel semaphores", "1T 2P 3VS 4HS"},
    {305, "kernel event groups", "1P 2T 3VS 4HS"},
    {306, "kernel signals", "1P 2T 3VS 4HS"},
    {307, "kernel timers", "1P 2T 3VS 4HS"},
    {308, "kernel HISRs", "1P 2T 3HS 4VS"},
    {309, "kernel partition memory", "1P 2T 3VS 4HS"},
    {310, "kernel dynamic memory", "1P 2HS 3VS 4T"},
    {311, "kernel resources", "1P 2T 3VS 4HS"},
    {312, "kernel miscellany", "1P 2T 3VS 4HS"},
    {503, "source", ""},
    {505, "colours and fonts", "1P 2P 3P 4L 5LIST 6L 7L 8L 9E 10C"},
    {509, "trace", ""},
    {510, "stack", ""},
    {511, "registers", ""},
    {512, "data", ""},
    {513, "command", "1T 2T 3LISTM 4VS 5E 6P 7P"},
    {525, "generic cell window", ""},
    {526, "terminal", ""},
    {527, "register bit fields", "1P 2P 3P 4P 5P 6L 7L 8E 9LIST 10E"},
    {528, "register and memory initialisations", "2P 3P 4P 5P 6L 7E 8LIST 9L 10LISTM 11P 12P 13P 14P 15P 16P 17P 18L 19L 20E 21P"},
    {529, "graph", "1HS 2VS"},
    {900, "toolbar", ""},
    {901, "position bar", "1LE 2LE 3LB 4LB 5LB"},
};

// Dialogs of the toolkit (xvt_dlg_N).
const Def kDialogs[] = {
    {101, "load program", "1P 2P 3P 4P 6P 7L 8LE 9L 10E 11C 12C 13C 14C 15C 16C 17C 19C 21P 22P 23P 24C 25C"},
    {103, "command file playback", "1P 2P 3P 4P 5L 6LE 7C 8C 9P"},
    {106, "log file", "1P 2P 3P 4P 5P 6P 7P 8P 9L 10LE 11C 12C"},
    {107, "user-defined functions", "1P 2P 3P 4L 5LIST 6LIST 7P 8P 9P 10P 12L 13LE 14C 15C 16P 17P 18P"},
    {108, "edit macro", "1P 2P 3P 4L 5E 6ME 7L"},
    {109, "toolbox set-up", "1P 2P 3P 4P 5P 6E 7E 8E 9E 10E 11E 12E 13E 14E 15E 16E 17E 18E 19E 20E 21E 22LIST"},
    {113, "emulator start options", "1P 2P 3P 4C"},
    {114, "emulator communication",
     "1P 2P 3P 4P 5L 6LIST 7L 8L 9LE 10L 11LE 12L 13E 14G 15R 16R 17R 18C 19L 20E 21L "
     "22E 23L 24LE 25C 26L 27L 28L 29C 30L 31L 32LE 33E 34E 35L 36L 37L 38E 39L 40LE "
     "41L 42E 43C 44L 45LE 46L 47LE 48L 49LE 50LE"},
    {115, "connection check", "1P 2L"},
    {117, "execute function", "1P 2P 3P 4P 5L 6LE 7L 8LE"},
    {127, "assertions", "1P 2P 3P 4P 5P 6P 7LIST 8C 9L 10LIST"},
    {133, "go to line", "1P 2P 3P 4L 5LE"},
    {134, "go to address", "1P 2P 3P 4L 5LE"},
    {135, "search", "1P 2P 3P 4L 5LE 6R 7R 8G 9C"},
    {143, "evaluate expression", "1P 2P 3L 4LE 5LIST 6L 7L 8L 9L 10LIST 11E 12P 13LIST 14L 15P 16P 17P"},
    {147, "buffer sizes", "1P 2P 3P 4L 5E 6L 7E 8L 9E 10L 11L 12E 13L 14E 15L 16E 17L 18E 19L"},
    {148, "about", "1P 3P 6L 10L 11P 12P"},
    {149, "start-up options",
     "1P 2P 3P 4LIST 5C 6P 7L 8LIST 9L 10LIST 11L 12LIST 13P 14L 15E 16L 17LIST 18L "
     "19P 20L 21P"},
    {151, "save options",
     "1P 2P 3P 4P 5C 6C 7LE 8C 10C 11LE 12C 13LE 14C 15LE 16C 17LE 18C 19LE 20C 21LE "
     "22C 23LE 25L 26L"},
    {152, "load statistics",
     "1P 2P 4L 6L 8L 12L 13L 15L 16L 18L 19L 21L 22L 26L 27L 29L 30L 32L 33L 35L 36L "
     "38L 39L 41L 42L 44L 45L 47L 48L 37L 49L"},
    {154, "download", "1P 2P 3P 4P 5L 6LE 7L 9LIST 10L 11L 12LIST"},
    {156, "toolbar configuration", "1P 2P 3P 4P 5P 6P 7P 8P 9C 10C 11C 12C 13C 14C 15C 16C 17C 18C 19VS"},
    {157, "modify variable", "1P 2P 3P 4L 5LE 6L 7LE 8P"},
    {158, "display format",
     "1P 2P 3P 4R 5R 6R 7R 8G 9R 10R 11R 12R 13G 14R 15R 16R 17C 18R 19R 20R 21R 22G "
     "23R 24R 25R 26R 27G 28R 29R 30L 31E 32C 33C"},
    {159, "initialisation error", "1P 2P 3P 4P 5L 8P"},
    {160, "retry", "1P 2P 3L 5P"},
    {161, "memory window set-up",
     "1P 2P 3P 4G 5R 6R 7R 8R 9R 10R 12R 13R 14C 15G 16R 17R 18R 19R 20R 21R 22R 23R "
     "25L 26E 27VS 28L 29E 30VS 31L 32LE 33C 34C 35C"},
    {162, "block transfer", "1P 2P 3P 5L 6LE 7L 8LE 9L 10LE"},
    {163, "fill and search", "1P 2P 3P 5L 6LE 7L 8LE 9L 10LE"},
    {164, "code coverage", "1P 2P 3P 4P 6L 8LIST 9L 10LIST"},
    {165, "data coverage", "1P 2P 3P 4P 10E 11E 12E 13E 14L 15L 16G 17R 18R 19L 20E 22LIST 25LIST"},
    {166, "profile data", "1P 2P 3P 4P 5C 6C 9L 11L 12LIST"},
    {167, "function profiling set-up", "1P 2P 3P 4L 5LISTM 6L 7LISTM 8P 9P 10P 11P 13L 14L 15L 16LIST"},
    {168, "function profile data", "1P 2P 3P 5L 6L 7L 8L 9L 10L 11L 12L 13LIST"},
    {171, "update interval", "1P 2P 3P 4C 5E 9VS 10C 11C 12C 13C 14C 15C 17C"},
    {173, "select CPU", "1P 2P 3P 4L 5LIST"},
    {174, "data-analysis windows", "1P 2P 3P 4L 5E 6P 7L 8LIST 9P 10P"},
    {514, "register window set-up", "1P 2P 3P 4P 5P 6L 7LISTM 8P 9P 10P 11P 12L 13LISTM 14P 15P 16L 18LIST 19E"},
    {516, "assign register", "1P 2P 3L 5E 6P"},
    {521, "busy", "1L"},
    {519, "source window set-up", "1P 2P 3P 4R 5R 6G 7C 8C 9C 10C 11C 12C 13C 14R 15R 16R 17L 18R"},
    {5191, "source window set-up, second form", "1P 2P 3P 4R 5R 6G 7C 8C 9C 10C 11C 12C 13C 14R 15R 16R 17L 18R"},
    {175, "data-analysis window configuration",
     "1P 2P 3P 4P 5P 6P 8L 10LIST 11LIST 12L 13E 14L 15E 16L 17LIST 18L 19E 20E 21L "
     "22E 24E 25L 26L 27L 28LIST 29L 30E 31L 32E 33L 34LIST 35L 36E 37E 38L 39E 40L "
     "41E 42L 43L 44L 45L 46E 47L 48E 49L 50L 51E 52L 53E 54L 55E 56L 57E 58C 59L 60E "
     "61L 62L 63LIST 64L 65E 66L 67E 68C 69L 71C 72E 73R 74R 75R 76R 77C 78C 79L 80E "
     "81L 82E 83L 84E 85L 86E 87L 88C 89L 90E 91L 92E 93L 94LIST 95L 96E 97L 98LIST"},
};

// Dialogs and tab faces of the Motif dialog layer (rgui_dlg_N, control_N_C).
const Def kMotifDialogs[] = {
    {179, "terminal set-up",
     "1P 2P 3P 4LIST 5P 7L 8E 9C 11L 12LB 13L 14LB 15C 16C 17C 18C 19L 20E 21L 22E 24C "
     "25LE 26P 27C 28C"},
    {180, "select terminal", "1P 2P 3P 4L 5LIST"},
    {181, "I/O set-up: connections page", "4LIST 5P 6P 7P"},
    {182, "I/O set-up: options page", "2L 3R 4R 5R 6L 7LE 8P 11C"},
    {183, "I/O set-up: file I/O page", "4LIST 5P 6P"},
    {184, "probe point", "1P 2P 3P 4P 5L 6LB 7P 8L 9LB 10P 11L 12LE 13L 14LE 15L 16R 17R 18L 19C"},
    {185, "breakpoints", "1P 2P 3P 4P 5P 6P 7P 8S 9LIST"},
    {186, "breakpoints: code page", "3P 4E 5E 6E 7P 10L 11L 12L"},
    {187, "breakpoints: data page", "3P 4E 5E 6E 7P 10L 11L 12L"},
    {188, "breakpoints: instructions page", "3E 4C 5E 6P 7L 8L"},
    {189, "breakpoints: cycles page", "3E 4C 5E 6P 7L 8L"},
    {190, "breakpoints: timer page", "3E 4C 5E 6P 7L 8L"},
    {191, "breakpoints: sequence page", "3P 4E 5E 6P 7L 8L"},
    {192, "breakpoints: preferences page", "4L 5R 6R 7R 8R 9R 10C 11C"},
    {194, "advanced code breakpoint", "1P 2P 3P 4E 5C 6C 7R 8R 9R 10E 11P 12E 13L 14E 15A 16A 17L 18L 19L 20L"},
    {196, "advanced data breakpoint", "1P 2P 3P 4E 5C 6C 7C 8C 9P 10E 12E 15E 16L 17E 18A 19A 20L 21L 22L 23L 24L"},
    {198, "advanced instruction breakpoint", "1P 2P 3P 4E 5C 6C 7E 8E 9A 10A 11L 12L 13L"},
    {199, "advanced cycle breakpoint", "1P 2P 3P 4E 5C 6C 7E 8E 9A 10A 11L 12L 13L"},
    {200, "advanced timer breakpoint", "1P 2P 3P 4E 5C 6C 7E 8E 9A 10A 11L 12L 13L"},
    {201, "instrument state sets", "1P 11L 12E 13P 14L 15LIST 16P 17P 18P 19L 20E 21P 22P"},
    {202, "advanced sequence breakpoint", "1P 2P 3P 4E 5C 6C 7E 8E 9A 10A 11L 12L 13L"},
    {204, "FIO stream", "1P 2P 3P 4P 5L 6LE 7P 8L 9LB 10C 11C"},
    {205, "stream", "1P 2P 3P 4P 5L 6E 7L 8LB 9L 10LE 11P 12L 13LB 14P"},
    {206, "sequence editor", "1P 2P 3P 4LIST 5P 6P 7P 8P 9LIST 10P 11P 12P"},
    {207, "symbol browser", "1P 2P 4P 6LE 7P 8C 9C 10C 11C 12C 13C 14C 15P"},
    {12000, "generic tabbed dialog", "1P 2P 3P 12001P"},
};

// Every menu id the menu-bar dispatcher knows, which the task menu bar 1052
// offers.
std::vector<int> DispatcherIds() {
    std::vector<int> ids = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1011, 1073, 1094, 1161,
                            1162, 1164, 1168, 1171, 1183, 1184, 1185, 1186, 1189, 1201, 1204, 1205, 1206,
                            1207, 1210, 1211, 1213, 1215, 1217, 1218, 1225, 1227, 1228, 1230, 1231, 1237,
                            1241, 1253, 1259, 1268, 1269, 1270, 1296, 1365, 3050, 3051, 32026, 32027,
                            32028, 32029, 32031, 32452};
    auto span = [&](int a, int b) {
        for (int i = a; i <= b; i++)
            ids.push_back(i);
    };
    span(1191, 1199);
    span(1245, 1251);
    span(1255, 1258);
    span(1261, 1266);
    span(1272, 1294);
    span(1353, 1363);
    span(1500, 1503);
    span(3002, 3014);
    span(3053, 3056);
    span(5000, 5010);
    return ids;
}

// The menu items that carry a check mark.
const int kCheckItems[] = {1282, 1285, 1290, 3050, 3051, 3053, 3054, 3055, 3056};


using xvfb_testing::Ms;

std::map<int, std::string> Parse(const char *controls) {
    std::map<int, std::string> out;
    const char *p = controls;
    while (*p) {
        while (*p == ' ')
            p++;
        if (!*p)
            break;
        char *end = nullptr;
        long id = std::strtol(p, &end, 10);
        const char *k = end;
        while (*end && *end != ' ')
            end++;
        EXPECT_TRUE(out.emplace((int)id, std::string(k, (const char *)end)).second) << "table repeats " << id;
        p = end;
    }
    return out;
}

// The kind a reader of the file takes from a widget's class.
std::string KindOf(Widget w) {
    if (XmIsPushButton(w))
        return "P";
    if (XmIsToggleButton(w)) {
        unsigned char ind = 0;
        XtVaGetValues(w, XmNindicatorType, &ind, nullptr);
        return ind == XmONE_OF_MANY ? "R" : "C";
    }
    if (XmIsArrowButton(w))
        return "A";
    if (XmIsCascadeButton(w))
        return "cascade";
    if (XmIsLabel(w))
        return "L";
    if (XmIsComboBox(w)) {
        unsigned char type = 0;
        XtVaGetValues(w, XmNcomboBoxType, &type, nullptr);
        return type == XmDROP_DOWN_LIST ? "LB" : type == XmDROP_DOWN_COMBO_BOX ? "LE" : "combo";
    }
    if (XmIsTextField(w))
        return "E";
    if (XmIsText(w)) {
        int mode = 0;
        XtVaGetValues(w, XmNeditMode, &mode, nullptr);
        return mode == XmMULTI_LINE_EDIT ? "T" : "E";
    }
    if (XmIsList(w)) {
        unsigned char policy = 0;
        XtVaGetValues(w, XmNselectionPolicy, &policy, nullptr);
        return policy == XmMULTIPLE_SELECT || policy == XmEXTENDED_SELECT ? "LISTM" : "LIST";
    }
    if (XmIsScrollBar(w)) {
        unsigned char o = 0;
        XtVaGetValues(w, XmNorientation, &o, nullptr);
        return o == XmHORIZONTAL ? "HS" : "VS";
    }
    if (XmIsRowColumn(w)) {
        // The dialog layer's own combo box: an edit field and an arrow in a
        // row column; whether the field takes typing is the code's choice.
        WidgetList kids = nullptr;
        Cardinal n = 0;
        XtVaGetValues(w, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
        if (n == 2 && XmIsText(kids[0]) && XmIsArrowButton(kids[1]))
            return "layer combo";
    }
    if (XmIsFrame(w))
        return "G";
    if (XmIsSeparator(w))
        return "S";
    return std::string("class of ") + XtName(w);
}

// Every widget below root (normal children, not popups).
void Walk(Widget w, std::vector<Widget> &out) {
    out.push_back(w);
    if (!XtIsComposite(w))
        return;
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(w, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; i++)
        Walk(kids[i], out);
}

// Controls named <prefix>_<N>_<C> below root, by C; a second widget with the
// same C is reported.
std::map<int, Widget> Controls(Widget root, const char *prefix, int rid) {
    std::vector<Widget> all;
    Walk(root, all);
    std::map<int, Widget> out;
    for (Widget w : all) {
        const char *name = XtName(w);
        char pattern[32];
        std::snprintf(pattern, sizeof pattern, "%s_%%d_%%d%%n", prefix);
        int n = -1, c = -1, used = 0;
        if (std::sscanf(name, pattern, &n, &c, &used) != 2 || name[used] != '\0')
            continue;
        EXPECT_EQ(n, rid) << name << " inside " << XtName(root);
        EXPECT_TRUE(out.emplace(c, w).second) << "two controls " << name;
    }
    return out;
}

void CheckControls(Widget root, const char *prefix, const Def &def) {
    std::map<int, std::string> want = Parse(def.controls);
    std::map<int, Widget> got = Controls(root, prefix, def.id);
    for (const auto &[id, kind] : want) {
        auto it = got.find(id);
        if (it == got.end()) {
            ADD_FAILURE() << def.id << " (" << def.what << ") lacks control " << id;
            continue;
        }
        std::string got_kind = KindOf(it->second);
        if (got_kind == "layer combo" && (kind == "LB" || kind == "LE"))
            continue;
        // A dialog's multi-line text is an edit field of several lines.
        if (got_kind == "T" && kind == "ME")
            continue;
        EXPECT_EQ(got_kind, kind) << def.id << " control " << id;
    }
    for (const auto &[id, w] : got)
        EXPECT_TRUE(want.count(id)) << def.id << " has control " << id << " the table does not name";
}

bool destroyed;
void NoteDestroyed(Widget, XtPointer, XtPointer) { destroyed = true; }

// The kind of a definition's control, in the table's letters.
std::string KindOf(const WIN_DEF &c) {
    switch (c.wtype) {
    case WC_PUSHBUTTON: return "P";
    case WC_RADIOBUTTON: return "R";
    case WC_CHECKBOX: return "C";
    case WC_TEXT: return "L";
    case WC_LISTBUTTON: return "LB";
    case WC_LISTEDIT: return "LE";
    case WC_EDIT: return (c.flags & CTL_FLAG_MULTILINE) ? "ME" : "E";
    case WC_LBOX: return (c.flags & CTL_FLAG_MULTIPLE) ? "LISTM" : "LIST";
    case WC_HSCROLL: return "HS";
    case WC_VSCROLL: return "VS";
    case WC_GROUPBOX: return "G";
    case WO_TE: return "T";
    default: return "type " + std::to_string(c.wtype);
    }
}

struct Msg {
    unsigned long id;
    std::string text;
};
std::vector<Msg> msgs;
bool Catch(XVT_ERRMSG m, void *) {
    msgs.push_back(Msg{xvt_errmsg_get_msg_id(m), xvt_errmsg_get_text(m)});
    return true;
}

// A window handler as the program's: text-edit panes get every event (and
// go with the window's E_DESTROY).
std::vector<EVENT> got;
long Keep(WINDOW win, EVENT *ev) {
    xvt_tx_process_event(win, ev);
    if (ev->type == E_COMMAND || ev->type == E_DESTROY)
        got.push_back(*ev);
    return 0;
}

int Count(int type) {
    int n = 0;
    for (const EVENT &e : got)
        n += e.type == type;
    return n;
}

class ResIds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        setenv("UIDPATH", QPK_UID_DIR "/%U", 1);
        ASSERT_TRUE(xvt_test_open_motif());
        xvt_test_set_watchdog(20000);
        xvt_res_register_base_name("qpk");
        msgs.clear();
        got.clear();
        xvt_errmsg_push_handler(Catch, nullptr);
        dpy = (Display *)xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY);
        ASSERT_NE(dpy, nullptr);
    }
    void TearDown() override {
        if (owner)
            XtDestroyWidget(owner);
        if (h)
            MrmCloseHierarchy(h);
        xvt_test_run_for(10);
        xvt_errmsg_pop_handler();
        for (const Msg &m : msgs)
            ADD_FAILURE() << "reader message " << m.id << ": " << m.text;
    }

    // The Motif dialog layer's way in: the file by path, fetched with Mrm.
    void OpenForMotifLayer() {
        MrmInitialize();
        char file[] = QPK_UID_DIR "/qpk.uid";
        String files[] = {file};
        ASSERT_EQ(MrmOpenHierarchyPerDisplay(dpy, 1, files, nullptr, &h), (Cardinal)MrmSUCCESS) << file;
        // Dialog shells need a realized parent; it never shows.
        owner = XtVaAppCreateShell("resOwner", "QpkResTest", topLevelShellWidgetClass, dpy, XmNwidth, 10,
                                   XmNheight, 10, XmNmappedWhenManaged, False, nullptr);
        XtRealizeWidget(owner);
    }

    Widget Shell() {
        return XtVaAppCreateShell("resTest", "QpkResTest", topLevelShellWidgetClass, dpy, XmNx, 0, XmNy, 0,
                                  nullptr);
    }

    Widget Fetch(const char *name, Widget parent) {
        Widget w = nullptr;
        MrmType cls = 0;
        if (MrmFetchWidget(h, const_cast<char *>(name), parent, &w, &cls) != MrmSUCCESS)
            return nullptr;
        return w;
    }

    bool Viewable(Widget w) {
        long until = Ms() + 2000;
        for (;;) {
            XWindowAttributes a;
            if (XtWindow(w) && XGetWindowAttributes(dpy, XtWindow(w), &a) && a.map_state == IsViewable)
                return true;
            if (Ms() > until)
                return false;
            xvt_test_run_for(2);
        }
    }

    bool Mapped(WINDOW w) {
        long until = Ms() + 2000;
        while (!xvt_test_x_is_mapped(w) && Ms() < until)
            xvt_test_run_for(2);
        return xvt_test_x_is_mapped(w);
    }

    // The definition's controls against the table: each id once, of its kind.
    void CheckRecords(const WIN_DEF *def, const Def &d) {
        std::map<int, std::string> want = Parse(d.controls);
        std::map<int, std::string> have;
        for (const WIN_DEF *c = def + 1; c->wtype != W_NONE; c++) {
            EXPECT_TRUE(have.emplace(c->ctl_id, KindOf(*c)).second) << d.id << " repeats control " << c->ctl_id;
            EXPECT_TRUE(c->rct.left >= 0 && c->rct.top >= 0 && c->rct.right <= def[0].rct.right - def[0].rct.left &&
                        c->rct.bottom <= def[0].rct.bottom - def[0].rct.top)
                << d.id << " control " << c->ctl_id << " lies outside its window";
        }
        for (const auto &[id, kind] : want) {
            auto it = have.find(id);
            if (it == have.end())
                ADD_FAILURE() << d.id << " (" << d.what << ") lacks control " << id;
            else
                EXPECT_EQ(it->second, kind) << d.id << " control " << id;
        }
        for (const auto &[id, kind] : have)
            EXPECT_TRUE(want.count(id)) << d.id << " has control " << id << " the table does not name";
    }

    // The window shows with a control for every id, the text-edit panes
    // made by their own layer, and is gone once destroyed.
    void CheckWindow(WINDOW w, const Def &d) {
        ASSERT_NE(w, NULL_WIN) << d.id;
        EXPECT_TRUE(Mapped(w)) << d.id << " is not viewable";
        for (const auto &[id, kind] : Parse(d.controls)) {
            if (kind == "T") {
                EXPECT_NE(xvt_tx_get_tx(w, id), BAD_TXEDIT) << d.id << " pane " << id;
                continue;
            }
            WINDOW c = xvt_win_get_ctl(w, id);
            EXPECT_NE(c, NULL_WIN) << d.id << " control " << id;
            if (c) {
                EXPECT_EQ(xvt_ctl_get_id(c), id);
            }
        }
        got.clear();
        xvt_vobj_destroy(w);
        xvt_test_run_for(2);
        EXPECT_FALSE(xvt_win_is_valid(w)) << d.id;
        EXPECT_EQ(Count(E_DESTROY), 1) << d.id;
    }

    Display *dpy = nullptr;
    MrmHierarchy h = nullptr;
    Widget owner = nullptr;
};

TEST_F(ResIds, EveryWindowIsCreatedViewableWithItsControlsAndDestroyed) {
    for (const Def &d : kWindows) {
        SCOPED_TRACE(d.id);
        WIN_DEF *def = xvt_res_get_win_def(d.id);
        ASSERT_NE(def, nullptr) << "no window " << d.id;
        EXPECT_EQ(def[0].rid, d.id);
        EXPECT_TRUE(def[0].wtype == W_DOC || def[0].wtype == W_PLAIN) << d.id;
        EXPECT_EQ(def[0].flags & WSF_INVISIBLE, 0) << d.id;
        EXPECT_GT(def[0].rct.right - def[0].rct.left, 0);
        CheckRecords(def, d);
        int menubar = def[0].menu_rid;
        xvt_res_free_win_def(def);
        if (menubar) {
            MENU_ITEM *menu = xvt_res_get_menu(menubar);
            EXPECT_NE(menu, nullptr) << d.id << " names menu bar " << menubar;
            xvt_res_free_menu_tree(menu);
        }
        CheckWindow(xvt_win_create_res(d.id, NULL_WIN, EM_ALL, Keep, 0), d);
    }
    // The windows with their own menu bar share the task menu bar; the
    // register window has its display-mode menu.
    for (auto [id, menu] : {std::pair{503, 1052}, {513, 1052}, {526, 1052}, {511, 511}}) {
        WIN_DEF *def = xvt_res_get_win_def(id);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def[0].menu_rid, menu) << id;
        xvt_res_free_win_def(def);
    }
}

TEST_F(ResIds, EveryDialogIsCreatedViewableWithItsControlsAndDestroyed) {
    for (const Def &d : kDialogs) {
        SCOPED_TRACE(d.id);
        WIN_DEF *def = xvt_res_get_dlg_def(d.id);
        ASSERT_NE(def, nullptr) << "no dialog " << d.id;
        EXPECT_TRUE(def[0].wtype == W_MODAL || def[0].wtype == W_MODELESS) << d.id;
        CheckRecords(def, d);
        // Shown modeless here, so that the test keeps the event loop.
        def[0].wtype = W_MODELESS;
        WINDOW w = xvt_dlg_create_def(def, EM_ALL, Keep, 0);
        xvt_res_free_win_def(def);
        CheckWindow(w, d);
    }
}

TEST_F(ResIds, HiddenControlsAreRecordedHidden) {
    // The save-options dialog's two lines appear only while a command runs.
    WIN_DEF *def = xvt_res_get_dlg_def(151);
    ASSERT_NE(def, nullptr);
    std::map<int, long> flags;
    for (const WIN_DEF *c = def + 1; c->wtype != W_NONE; c++)
        flags[c->ctl_id] = c->flags;
    xvt_res_free_win_def(def);
    ASSERT_TRUE(flags.count(25) && flags.count(26) && flags.count(1));
    EXPECT_TRUE(flags[25] & CTL_FLAG_INVISIBLE);
    EXPECT_TRUE(flags[26] & CTL_FLAG_INVISIBLE);
    EXPECT_FALSE(flags[1] & CTL_FLAG_INVISIBLE);
}

TEST_F(ResIds, EveryMotifDialogFetchesWithItsControls) {
    OpenForMotifLayer();
    for (const Def &d : kMotifDialogs) {
        char name[32];
        std::snprintf(name, sizeof name, "rgui_dlg_%d", d.id);
        SCOPED_TRACE(name);
        // Tab faces are pages inside a tab book; the others bring a dialog shell.
        bool face = (d.id >= 181 && d.id <= 183) || (d.id >= 186 && d.id <= 192);
        Widget shell = face ? Shell() : owner;
        Widget root = Fetch(name, shell);
        ASSERT_NE(root, nullptr) << name << " is not in the resource file";
        destroyed = false;
        XtAddCallback(root, XmNdestroyCallback, NoteDestroyed, nullptr);
        XtManageChild(root);
        if (face)
            XtRealizeWidget(shell);
        EXPECT_TRUE(Viewable(root)) << name;
        CheckControls(root, "control", d);
        XtDestroyWidget(face ? shell : XtParent(root));
        xvt_test_run_for(2);
        EXPECT_TRUE(destroyed) << name;
    }
    // The dialog layer looks controls up by name under the dialog.
    Widget dlg = Fetch("rgui_dlg_207", owner);
    ASSERT_NE(dlg, nullptr);
    EXPECT_NE(XtNameToWidget(dlg, "*control_207_6"), nullptr);
    EXPECT_EQ(XtNameToWidget(dlg, "*control_207_5"), nullptr);  // the tree is made in code
    XtDestroyWidget(XtParent(dlg));
}

TEST_F(ResIds, FolderBrowserDialogsHoldTheirNamedWidgets) {
    OpenForMotifLayer();
    Widget bfd = Fetch("bfd_dlg", owner);
    ASSERT_NE(bfd, nullptr);
    for (const char *n : {"*bfd_folders_lb", "*bfd_ok_pb", "*bfd_cancel_pb", "*bfd_help_pb", "*bfd_delete_pb",
                          "*bfd_new_pb", "*bfd_edit_pb", "*bfd_up_pb", "*bfd_down_pb"})
        EXPECT_NE(XtNameToWidget(bfd, n), nullptr) << n;
    EXPECT_TRUE(XmIsList(XtNameToWidget(bfd, "*bfd_folders_lb")));
    Widget edit = Fetch("bfdedit_dlg", bfd);
    ASSERT_NE(edit, nullptr);
    for (const char *n : {"*bfdedit_ok_pb", "*bfdedit_cancel_pb", "*bfdedit_help_pb", "*bfdedit_browse_pb"})
        EXPECT_NE(XtNameToWidget(edit, n), nullptr) << n;
    Widget field = XtNameToWidget(edit, "*bfdedit_srcdir_edit");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(XmIsTextField(field));
    XtDestroyWidget(XtParent(bfd));
}

// Items of a menu tree by tag, with the tag of the menu that holds each.
void Items(const MENU_ITEM *tree, int parent, std::map<int, const MENU_ITEM *> &out, std::map<int, int> &in) {
    for (const MENU_ITEM *it = tree; it && it->tag != 0; it++) {
        if (it->flags & MF_SEPARATOR)
            continue;
        EXPECT_TRUE(out.emplace(it->tag, it).second) << "menu tag " << it->tag << " twice";
        in[it->tag] = parent;
        if (it->child)
            Items(it->child, it->tag, out, in);
    }
}

// Menu item widgets below a menu bar or pulldown, by tag (name m_TAG).
void MenuWidgets(Widget pane, std::map<int, Widget> &out) {
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(pane, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; i++) {
        int tag = 0, used = 0;
        const char *name = XtName(kids[i]);
        if (std::sscanf(name, "m_%d%n", &tag, &used) == 1 && name[used] == '\0')
            out[tag] = kids[i];
        Widget sub = nullptr;
        if (XmIsCascadeButton(kids[i]))
            XtVaGetValues(kids[i], XmNsubMenuId, &sub, nullptr);
        if (sub)
            MenuWidgets(sub, out);
    }
}

TEST_F(ResIds, TaskMenuBarHoldsEveryDispatcherIdAndTheCheckItems) {
    MENU_ITEM *tree = xvt_res_get_menu(1052);
    ASSERT_NE(tree, nullptr);
    std::map<int, const MENU_ITEM *> items;
    std::map<int, int> in;
    Items(tree, 0, items, in);
    for (int id : DispatcherIds())
        EXPECT_TRUE(items.count(id)) << "menu bar 1052 lacks " << id;
    // Run-time items go behind the top-level menu titled "View".
    bool view = false;
    for (const MENU_ITEM *it = tree; it->tag != 0; it++)
        view |= it->text && std::strcmp(it->text, "View") == 0;
    EXPECT_TRUE(view);
    for (int id : kCheckItems) {
        ASSERT_TRUE(items.count(id)) << id;
        EXPECT_TRUE(items[id]->flags & MF_CHECKABLE) << id;
    }
    // The step kinds are a checkable pair in one menu; commands are not checkable.
    ASSERT_TRUE(items.count(1255) && items.count(1256));
    EXPECT_TRUE(items[1255]->flags & MF_CHECKABLE);
    EXPECT_TRUE(items[1256]->flags & MF_CHECKABLE);
    EXPECT_EQ(in[1255], in[1256]);
    EXPECT_FALSE(items[1231]->flags & MF_CHECKABLE);
    xvt_res_free_menu_tree(tree);

    // The register window's display-mode pair, and the definitions' menu bar.
    tree = xvt_res_get_menu(511);
    ASSERT_NE(tree, nullptr);
    items.clear();
    Items(tree, 0, items, in);
    ASSERT_TRUE(items.count(5012) && items.count(5013));
    EXPECT_TRUE(items[5012]->flags & MF_CHECKABLE);
    EXPECT_TRUE(items[5013]->flags & MF_CHECKABLE);
    xvt_res_free_menu_tree(tree);
    tree = xvt_res_get_menu(100);
    EXPECT_NE(tree, nullptr);
    xvt_res_free_menu_tree(tree);

    // In the file the step kinds are one-of-many toggles, the others plain
    // check items.
    OpenForMotifLayer();
    Widget shell = Shell();
    Widget bar = Fetch("xvt_menu_1052", shell);
    ASSERT_NE(bar, nullptr);
    std::map<int, Widget> widgets;
    MenuWidgets(bar, widgets);
    ASSERT_TRUE(widgets.count(1255) && widgets.count(1256) && widgets.count(1282));
    EXPECT_EQ(KindOf(widgets[1255]), "R");
    EXPECT_EQ(KindOf(widgets[1256]), "R");
    EXPECT_EQ(KindOf(widgets[1282]), "C");
    XtDestroyWidget(shell);
}

TEST_F(ResIds, ColourItemOfTheTaskMenuBarReallyClickedGivesItsCommand) {
    // The command window takes the task menu bar from its definition.
    WINDOW w = xvt_win_create_res(513, NULL_WIN, EM_ALL, Keep, 0);
    ASSERT_NE(w, NULL_WIN);
    ASSERT_TRUE(Mapped(w));
    xvt_test_run_for(50);
    got.clear();
    xvt_test_x_menu_activate(w, 1231);
    long until = Ms() + 3000;
    while (Count(E_COMMAND) == 0 && Ms() < until)
        xvt_test_run_for(10);
    ASSERT_EQ(Count(E_COMMAND), 1);
    EXPECT_EQ(got[0].v.cmd.tag, 1231);
    xvt_vobj_destroy(w);
}

TEST_F(ResIds, ImagesAreThereAndMarkersHaveTheirSizesAndAFilledCentre) {
    std::vector<int> faces;
    for (int id = 301; id <= 403; id++)
        faces.push_back(id);
    for (int id = 601; id <= 605; id++)
        faces.push_back(id);
    for (int id = 800; id <= 866; id++)
        faces.push_back(id);
    faces.push_back(900);
    short w = 0, hgt = 0;
    for (int id : faces) {
        XVT_IMAGE im = xvt_res_get_image(id);
        ASSERT_NE(im, nullptr) << "image " << id;
        xvt_image_get_dimensions(im, &w, &hgt);
        EXPECT_LE(w, 32) << id;  // fits a 37-pixel picture button
        EXPECT_LE(hgt, 32) << id;
        xvt_image_destroy(im);
    }
    // The reader paints the file's background white.
    const COLOR kWhite = XVT_MAKE_COLOR(255, 255, 255);
    const short kMarker[] = {6, 8, 12, 16, 20};
    for (int base : {2100, 2110}) {
        for (int i = 0; i < 5; i++) {
            XVT_IMAGE im = xvt_res_get_image(base + i);
            ASSERT_NE(im, nullptr) << "marker " << base + i;
            xvt_image_get_dimensions(im, &w, &hgt);
            EXPECT_EQ(w, kMarker[i]) << base + i;
            EXPECT_EQ(hgt, kMarker[i]) << base + i;
            EXPECT_NE(xvt_image_get_pixel(im, PNT{(short)(hgt / 2), (short)(w / 2)}), kWhite)
                << "marker " << base + i << " has an empty centre";
            EXPECT_EQ(xvt_image_get_pixel(im, PNT{0, 0}), kWhite) << base + i;
            xvt_image_destroy(im);
        }
    }
    XVT_IMAGE covered = xvt_res_get_image(2115);
    ASSERT_NE(covered, nullptr);
    xvt_image_get_dimensions(covered, &w, &hgt);
    EXPECT_NE(xvt_image_get_pixel(covered, PNT{(short)(hgt / 2), (short)(w / 2)}), kWhite);
    xvt_image_destroy(covered);
    for (int id = 2124; id <= 2170; id += 2) {
        XVT_IMAGE im = xvt_res_get_image(id);
        XVT_IMAGE mask = xvt_res_get_image(id + 1);
        ASSERT_NE(im, nullptr) << "image " << id;
        ASSERT_NE(mask, nullptr) << "mask " << id + 1;
        short mw = 0, mh = 0;
        xvt_image_get_dimensions(im, &w, &hgt);
        xvt_image_get_dimensions(mask, &mw, &mh);
        EXPECT_EQ(mw, w) << id;
        EXPECT_EQ(mh, hgt) << id;
        xvt_image_destroy(im);
        xvt_image_destroy(mask);
    }
    // An id without an image is absent, not some other picture.
    EXPECT_EQ(xvt_res_get_image(2116), nullptr);
}

TEST_F(ResIds, TheFrameTitleFontAttributeNamesAReadableFont) {
    long rid = xvt_vobj_get_attr(NULL_WIN, ATTR_FRAME_TITLE_FONT_RID);
    EXPECT_EQ(rid, XVT_FRAME_TITLE_FONT_RID);
    XVT_FNTID font = xvt_res_get_font(rid);
    ASSERT_NE(font, nullptr);
    xvt_font_destroy(font);
    xvt_vobj_set_attr(NULL_WIN, ATTR_FRAME_TITLE_FONT_RID, 0);
    EXPECT_EQ(xvt_vobj_get_attr(NULL_WIN, ATTR_FRAME_TITLE_FONT_RID), 0);
    xvt_vobj_set_attr(NULL_WIN, ATTR_FRAME_TITLE_FONT_RID, XVT_FRAME_TITLE_FONT_RID);
}

TEST_F(ResIds, FontTenLoads) {
    XVT_FNTID font = xvt_res_get_font(10);
    ASSERT_NE(font, nullptr);
    int leading = -1, ascent = 0, descent = -1;
    xvt_font_get_metrics(font, &leading, &ascent, &descent);
    EXPECT_GT(ascent, 0);
    EXPECT_GE(descent, 0);
    xvt_font_destroy(font);
}

}  // namespace
