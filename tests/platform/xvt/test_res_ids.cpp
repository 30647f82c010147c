// The resource file on Motif, under the tests' Xvfb: every window and dialog
// the program opens by resource id is created from qpk.uid, becomes viewable,
// holds each control its Part names with the kind that Part uses, and is
// destroyed; every dialog of the Motif dialog layer fetches with its
// controls; the menu bars hold the dispatcher's ids, and an item of the task
// menu bar, really clicked, reaches its window as that command; the images
// and the font are there at their sizes.
//
// The tables below are the contract with the Parts: per resource id, the Part
// that names its controls and each control as <id><kind>. Kinds: P push
// button, R radio button, C check box, L static text, LB list button (drop-down
// list), LE list edit (editable drop-down), E edit field, LIST list box,
// LISTM multiple-selection list box, T text-edit pane, HS and VS scroll bars,
// G group box, A arrow button, S separator. Static texts and group boxes
// beyond the Part's ids are the file's own captions.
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
#include "platform/xvt/xvt_test.h"

// The X libraries keep allocations for the life of the process (class
// records, resource databases, font caches); leak checking leaves them alone.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libX11.so\nleak:libXt.so\nleak:libXm.so\nleak:libMrm.so\n";
}

namespace {

struct Def {
    int id;
    const char *part;
    const char *controls;
};

// Windows (xvt_win_N): the ids of the window-kind table, the toolbar and the
// position bar, the toolbox, the identification and progress windows.
const Def kWindows[] = {
    {110, "18.120", "1L 2P 3P 4P 5P 6P 7P 8P 9P 10P 11P 12P 13P 14P 15P 16P 17P 18P"},
    {153, "18.118", "1P 3P 4L 6L"},
    {172, "14.124", "1L 2P 3L 4L 5L 6L"},
    {300, "9.103", "1P 2T 3VS 4HS"},
    {301, "9.103", "1T 2P 3VS 4HS"},
    {302, "9.103", "1T 2P 3VS 4HS"},
    {303, "9.103", "1T 2P 3VS 4HS"},
    {304, "9.103", "1T 2P 3VS 4HS"},
    {305, "9.103", "1P 2T 3VS 4HS"},
    {306, "9.103", "1P 2T 3VS 4HS"},
    {307, "9.103", "1P 2T 3VS 4HS"},
    {308, "9.103", "1P 2T 3HS 4VS"},
    {309, "9.103", "1P 2T 3VS 4HS"},
    {310, "9.103", "1P 2HS 3VS 4T"},
    {311, "9.103", "1P 2T 3VS 4HS"},
    {312, "9.103", "1P 2T 3VS 4HS"},
    {503, "15.121", ""},
    {505, "15.132", "1P 2P 3P 4L 5LIST 6L 7L 8L 9E 10C"},
    {509, "15.120", ""},
    {510, "15.103", ""},
    {511, "15.130", ""},
    {512, "16.127", ""},
    {513, "15.102", "1T 2T 3LISTM 4VS 5E 6P 7P"},
    {525, "14.151", ""},
    {526, "16.110", ""},
    {527, "16.117", "1P 2P 3P 4P 5P 6L 7L 8E 9LIST 10E"},
    {528, "16.118", "2P 3P 4P 5P 6L 7E 8LIST 9L 10LISTM 11P 12P 13P 14P 15P 16P 17P 18L 19L 20E 21P"},
    {529, "17.103", "1HS 2VS"},
    {900, "15.121", ""},
    {901, "15.110", "1LE 2LE 3LB 4LB 5LB"},
};

// Dialogs of the toolkit (xvt_dlg_N).
const Def kDialogs[] = {
    {101, "14.108", "1P 2P 3P 4P 6P 7L 8LE 9L 10E 11C 12C 13C 14C 15C 16C 17C 19C 21P 22P 23P 24C 25C"},
    {103, "18.111", "1P 2P 3P 4P 5L 6LE 7C 8C 9P"},
    {106, "18.111", "1P 2P 3P 4P 5P 6P 7P 8P 9L 10LE 11C 12C"},
    {107, "18.112", "1P 2P 3P 4L 5LIST 6LIST 7P 8P 9P 10P 12L 13LE 14C 15C 16P 17P 18P"},
    {108, "18.112", "1P 2P 3P 4L 5E 6T 7L"},
    {109, "18.120", "1P 2P 3P 4P 5P 6E 7E 8E 9E 10E 11E 12E 13E 14E 15E 16E 17E 18E 19E 20E 21E 22LIST"},
    {113, "18.113", "1P 2P 3P 4C"},
    {114, "18.113",
     "1P 2P 3P 4P 5L 6LIST 7L 8L 9LE 10L 11LE 12L 13E 14G 15R 16R 17R 18C 19L 20E 21L "
     "22E 23L 24LE 25C 26L 27L 28L 29C 30L 31L 32LE 33E 34E 35L 36L 37L 38E 39L 40LE "
     "41L 42E 43C 44L 45LE 46L 47LE 48L 49LE 50LE"},
    {115, "18.113", "1P 2L"},
    {117, "18.114", "1P 2P 3P 4P 5L 6LE 7L 8LE"},
    {127, "18.114", "1P 2P 3P 4P 5P 6P 7LIST 8C 9L 10LIST"},
    {133, "18.115", "1P 2P 3P 4L 5LE"},
    {134, "18.115", "1P 2P 3P 4L 5LE"},
    {135, "18.115", "1P 2P 3P 4L 5LE 6R 7R 8G 9C"},
    {143, "18.116", "1P 2P 3L 4LE 5LIST 6L 7L 8L 9L 10LIST 11E 12P 13LIST 14L 15P 16P 17P"},
    {147, "18.117", "1P 2P 3P 4L 5E 6L 7E 8L 9E 10L 11L 12E 13L 14E 15L 16E 17L 18E 19L"},
    {148, "18.117", "1P 3P 6L 10L 11P 12P"},
    {149, "18.125",
     "1P 2P 3P 4LIST 5C 6P 7L 8LIST 9L 10LIST 11L 12LIST 13P 14L 15E 16L 17LIST 18L "
     "19P 20L 21P"},
    {151, "18.102",
     "1P 2P 3P 4P 5C 6C 7LE 8C 10C 11LE 12C 13LE 14C 15LE 16C 17LE 18C 19LE 20C 21LE "
     "22C 23LE 25L 26L"},
    {152, "18.103",
     "1P 2P 4L 6L 8L 12L 13L 15L 16L 18L 19L 21L 22L 26L 27L 29L 30L 32L 33L 35L 36L "
     "38L 39L 41L 42L 44L 45L 47L 48L 37L 49L"},
    {154, "18.118", "1P 2P 3P 4P 5L 6LE 7L 9LIST 10L 11L 12LIST"},
    {156, "14.126", "1P 2P 3P 4P 5P 6P 7P 8P 9C 10C 11C 12C 13C 14C 15C 16C 17C 18C 19VS"},
    {157, "16.126", "1P 2P 3P 4L 5LE 6L 7LE 8P"},
    {158, "16.126",
     "1P 2P 3P 4R 5R 6R 7R 8G 9R 10R 11R 12R 13G 14R 15R 16R 17C 18R 19R 20R 21R 22G "
     "23R 24R 25R 26R 27G 28R 29R 30L 31E 32C 33C"},
    {159, "18.119", "1P 2P 3P 4P 5L 8P"},
    {160, "18.119", "1P 2P 3L 5P"},
    {161, "16.104",
     "1P 2P 3P 4G 5R 6R 7R 8R 9R 10R 12R 13R 14C 15G 16R 17R 18R 19R 20R 21R 22R 23R "
     "25L 26E 27VS 28L 29E 30VS 31L 32LE 33C 34C 35C"},
    {162, "16.104", "1P 2P 3P 5L 6LE 7L 8LE 9L 10LE"},
    {163, "16.104", "1P 2P 3P 5L 6LE 7L 8LE 9L 10LE"},
    {164, "18.105", "1P 2P 3P 4P 6L 8LIST 9L 10LIST"},
    {165, "18.105", "1P 2P 3P 4P 10E 11E 12E 13E 14L 15L 16G 17R 18R 19L 20E 22LIST 25LIST"},
    {166, "18.106", "1P 2P 3P 4P 5C 6C 9L 11L 12LIST"},
    {167, "18.108", "1P 2P 3P 4L 5LISTM 6L 7LISTM 8P 9P 10P 11P 13L 14L 15L 16LIST"},
    {168, "18.106", "1P 2P 3P 5L 6L 7L 8L 9L 10L 11L 12L 13LIST"},
    {171, "18.107", "1P 2P 3P 4C 5E 9VS 10C 11C 12C 13C 14C 15C 17C"},
    {173, "18.126", "1P 2P 3P 4L 5LIST"},
    {174, "17.106", "1P 2P 3P 4L 5E 6P 7L 8LIST 9P 10P"},
    {514, "15.131", "1P 2P 3P 4P 5P 6L 7LISTM 8P 9P 10P 11P 12L 13LISTM 14P 15P 16L 18LIST 19E"},
    {516, "18.115", "1P 2P 3L 5E 6P"},
    {521, "18.102", "1L"},
    {519, "15.113", "1P 2P 3P 4R 5R 6G 7C 8C 9C 10C 11C 12C 13C 14R 15R 16R 17L 18R"},
    {5191, "15.113", "1P 2P 3P 4R 5R 6G 7C 8C 9C 10C 11C 12C 13C 14R 15R 16R 17L 18R"},
    {175, "17.106",
     "1P 2P 3P 4P 5P 6P 8L 10LIST 11LIST 12L 13E 14L 15E 16L 17LIST 18L 19E 20E 21L "
     "22E 24E 25L 26L 27L 28LIST 29L 30E 31L 32E 33L 34LIST 35L 36E 37E 38L 39E 40L "
     "41E 42L 43L 44L 45L 46E 47L 48E 49L 50L 51E 52L 53E 54L 55E 56L 57E 58C 59L 60E "
     "61L 62L 63LIST 64L 65E 66L 67E 68C 69L 71C 72E 73R 74R 75R 76R 77C 78C 79L 80E "
     "81L 82E 83L 84E 85L 86E 87L 88C 89L 90E 91L 92E 93L 94LIST 95L 96E 97L 98LIST"},
};

// Dialogs and tab faces of the Motif dialog layer (rgui_dlg_N, control_N_C).
const Def kMotifDialogs[] = {
    {179, "18.101",
     "1P 2P 3P 4LIST 5P 7L 8E 9C 11L 12LB 13L 14LB 15C 16C 17C 18C 19L 20E 21L 22E 24C "
     "25LE 26P 27C 28C"},
    {180, "16.137", "1P 2P 3P 4L 5LIST"},
    {181, "16.135", "4LIST 5P 6P 7P"},
    {182, "16.135", "2L 3R 4R 5R 6L 7LE 8P 11C"},
    {183, "16.136", "4LIST 5P 6P"},
    {184, "16.136", "1P 2P 3P 4P 5L 6LB 7P 8L 9LB 10P 11L 12LE 13L 14LE 15L 16R 17R 18L 19C"},
    {185, "18.128", "1P 2P 3P 4P 5P 6P 7P 8S 9LIST"},
    {186, "18.130", "3P 4E 5E 6E 7P 10L 11L 12L"},
    {187, "18.130", "3P 4E 5E 6E 7P 10L 11L 12L"},
    {188, "18.131", "3E 4C 5E 6P 7L 8L"},
    {189, "18.131", "3E 4C 5E 6P 7L 8L"},
    {190, "18.131", "3E 4C 5E 6P 7L 8L"},
    {191, "18.132", "3P 4E 5E 6P 7L 8L"},
    {192, "18.129", "4L 5R 6R 7R 8R 9R 10C 11C"},
    {194, "18.130", "1P 2P 3P 4E 5C 6C 7R 8R 9R 10E 11P 12E 13L 14E 15A 16A 17L 18L 19L 20L"},
    {196, "18.130", "1P 2P 3P 4E 5C 6C 7C 8C 9P 10E 12E 15E 16L 17E 18A 19A 20L 21L 22L 23L 24L"},
    {198, "18.131", "1P 2P 3P 4E 5C 6C 7E 8E 9A 10A 11L 12L 13L"},
    {199, "18.131", "1P 2P 3P 4E 5C 6C 7E 8E 9A 10A 11L 12L 13L"},
    {200, "18.131", "1P 2P 3P 4E 5C 6C 7E 8E 9A 10A 11L 12L 13L"},
    {201, "18.127", "1P 11L 12E 13P 14L 15LIST 16P 17P 18P 19L 20E 21P 22P"},
    {202, "18.132", "1P 2P 3P 4E 5C 6C 7E 8E 9A 10A 11L 12L 13L"},
    {204, "16.136", "1P 2P 3P 4P 5L 6LE 7P 8L 9LB 10C 11C"},
    {205, "16.135", "1P 2P 3P 4P 5L 6E 7L 8LB 9L 10LE 11P 12L 13LB 14P"},
    {206, "18.132", "1P 2P 3P 4LIST 5P 6P 7P 8P 9LIST 10P 11P 12P"},
    {207, "16.130", "1P 2P 4P 6LE 7P 8C 9C 10C 11C 12C 13C 14C 15P"},
    {12000, "13.119", "1P 2P 3P 12001P"},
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

std::string DisplayName() {
    std::ifstream in(std::string(QPK_XVFB_DIR) + "/display");
    std::string name;
    std::getline(in, name);
    return name;
}

long Ms() {
    using namespace std::chrono;
    return (long)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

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
            ADD_FAILURE() << def.id << " (" << def.part << ") lacks control " << id;
            continue;
        }
        EXPECT_EQ(KindOf(it->second), kind) << def.id << " control " << id;
    }
    for (const auto &[id, w] : got)
        EXPECT_TRUE(want.count(id)) << def.id << " has control " << id << " the table does not name";
}

bool destroyed;
void NoteDestroyed(Widget, XtPointer, XtPointer) { destroyed = true; }

class ResIds : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = DisplayName();
        ASSERT_FALSE(name.empty()) << "no Xvfb display in " << QPK_XVFB_DIR;
        setenv("DISPLAY", name.c_str(), 1);
        ASSERT_TRUE(xvt_test_open_motif());
        xvt_test_set_watchdog(20000);
        MrmInitialize();
        dpy = (Display *)xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY);
        ASSERT_NE(dpy, nullptr);
        char file[] = QPK_UID_FILE;
        String files[] = {file};
        ASSERT_EQ(MrmOpenHierarchyPerDisplay(dpy, 1, files, nullptr, &h), (Cardinal)MrmSUCCESS) << file;
        // Dialog shells need a realized parent; it never shows.
        owner = XtVaAppCreateShell("resOwner", "QpkResTest", topLevelShellWidgetClass, dpy, XmNwidth, 10,
                                   XmNheight, 10, XmNmappedWhenManaged, False, nullptr);
        XtRealizeWidget(owner);
    }
    void TearDown() override {
        if (owner)
            XtDestroyWidget(owner);
        if (h)
            MrmCloseHierarchy(h);
        xvt_test_run_for(10);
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

    bool Integer(const std::string &name, int *value) {
        XtPointer v = nullptr;
        MrmCode type = 0;
        if (MrmFetchLiteral(h, const_cast<char *>(name.c_str()), dpy, &v, &type) != MrmSUCCESS)
            return false;
        if (type != MrmRtypeInteger || !v)
            return false;
        *value = *(int *)v;
        return true;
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

    // Fetches name under a shell of its own (or, for dialogs that bring their
    // shell, under the owner), shows it, checks its controls, destroys it.
    void CreateShowCheckDestroy(const char *name, bool ownShell, const char *prefix, const Def &def) {
        SCOPED_TRACE(name);
        Widget shell = ownShell ? Shell() : owner;
        Widget root = Fetch(name, shell);
        ASSERT_NE(root, nullptr) << name << " is not in the resource file";
        destroyed = false;
        XtAddCallback(root, XmNdestroyCallback, NoteDestroyed, nullptr);
        XtManageChild(root);
        if (ownShell)
            XtRealizeWidget(shell);
        EXPECT_TRUE(Viewable(root)) << name;
        CheckControls(root, prefix, def);
        XtDestroyWidget(ownShell ? shell : XtParent(root));
        xvt_test_run_for(2);
        EXPECT_TRUE(destroyed) << name;
    }

    Display *dpy = nullptr;
    MrmHierarchy h = nullptr;
    Widget owner = nullptr;
};

TEST_F(ResIds, EveryWindowIsCreatedViewableWithItsControlsAndDestroyed) {
    long start = Ms();
    for (const Def &d : kWindows) {
        char name[32];
        std::snprintf(name, sizeof name, "xvt_win_%d", d.id);
        CreateShowCheckDestroy(name, true, "ctl", d);
        int type = -1, flags = -1, menubar = -1;
        ASSERT_TRUE(Integer(std::string(name) + "_type", &type)) << name;
        EXPECT_TRUE(type == W_DOC || type == W_PLAIN || type == W_MODAL || type == W_MODELESS) << name;
        ASSERT_TRUE(Integer(std::string(name) + "_flags", &flags)) << name;
        EXPECT_EQ(flags & WSF_INVISIBLE, 0) << name;
        ASSERT_TRUE(Integer(std::string(name) + "_menubar", &menubar)) << name;
        if (menubar != 0) {
            // The menu bar it names exists.
            Widget shell = Shell();
            std::string menu = "xvt_menu_" + std::to_string(menubar);
            EXPECT_NE(Fetch(menu.c_str(), shell), nullptr) << name << " names " << menu;
            XtDestroyWidget(shell);
        }
    }
    // The windows with their own menu bar share the task menu bar; the
    // register window has its display-mode menu.
    for (int id : {503, 513}) {
        int menubar = 0;
        ASSERT_TRUE(Integer("xvt_win_" + std::to_string(id) + "_menubar", &menubar));
        EXPECT_EQ(menubar, 1052) << id;
    }
    RecordProperty("ms", (int)(Ms() - start));
}

TEST_F(ResIds, EveryDialogIsCreatedViewableWithItsControlsAndDestroyed) {
    for (const Def &d : kDialogs) {
        char name[32];
        std::snprintf(name, sizeof name, "xvt_dlg_%d", d.id);
        CreateShowCheckDestroy(name, true, "ctl", d);
        int type = -1, flags = -1;
        ASSERT_TRUE(Integer(std::string(name) + "_type", &type)) << name;
        EXPECT_TRUE(type == W_MODAL || type == W_MODELESS) << name;
        ASSERT_TRUE(Integer(std::string(name) + "_flags", &flags)) << name;
    }
}

TEST_F(ResIds, HiddenControlsAreInTheFileButNotShown) {
    // The save-options dialog's two lines appear only while a command runs.
    Widget shell = Shell();
    Widget root = Fetch("xvt_dlg_151", shell);
    ASSERT_NE(root, nullptr);
    std::map<int, Widget> c = Controls(root, "ctl", 151);
    ASSERT_TRUE(c.count(25) && c.count(26) && c.count(1));
    EXPECT_FALSE(XtIsManaged(c[25]));
    EXPECT_FALSE(XtIsManaged(c[26]));
    EXPECT_TRUE(XtIsManaged(c[1]));
    XtDestroyWidget(shell);
}

TEST_F(ResIds, EveryMotifDialogFetchesWithItsControls) {
    for (const Def &d : kMotifDialogs) {
        char name[32];
        std::snprintf(name, sizeof name, "rgui_dlg_%d", d.id);
        // Tab faces are pages inside a tab book; the others bring a dialog shell.
        bool face = (d.id >= 181 && d.id <= 183) || (d.id >= 186 && d.id <= 192);
        CreateShowCheckDestroy(name, face, "control", d);
    }
    // The dialog layer looks controls up by name under the dialog.
    Widget dlg = Fetch("rgui_dlg_207", owner);
    ASSERT_NE(dlg, nullptr);
    EXPECT_NE(XtNameToWidget(dlg, "*control_207_6"), nullptr);
    EXPECT_EQ(XtNameToWidget(dlg, "*control_207_5"), nullptr);  // the tree is made in code
    XtDestroyWidget(XtParent(dlg));
}

TEST_F(ResIds, FolderBrowserDialogsHoldTheirNamedWidgets) {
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

// Menu items below a menu bar or pulldown, by tag (from the name m_TAG).
void MenuItems(Widget pane, std::map<int, Widget> &out) {
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(pane, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; i++) {
        int tag = 0, used = 0;
        const char *name = XtName(kids[i]);
        if (std::sscanf(name, "m_%d%n", &tag, &used) == 1 && name[used] == '\0') {
            EXPECT_TRUE(out.emplace(tag, kids[i]).second) << "menu tag " << tag << " twice";
        }
        if (XmIsCascadeButton(kids[i])) {
            Widget sub = nullptr;
            XtVaGetValues(kids[i], XmNsubMenuId, &sub, nullptr);
            if (sub)
                MenuItems(sub, out);
        }
    }
}

std::string LabelOf(Widget w) {
    XmString s = nullptr;
    XtVaGetValues(w, XmNlabelString, &s, nullptr);
    if (!s)
        return "";
    char *t = (char *)XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL);
    XmStringFree(s);
    std::string out = t ? t : "";
    XtFree(t);
    return out;
}

// The toolkit's menu tree of a pane of the file: items, checkable toggles,
// submenus (separators left out).
MENU_ITEM *TreeOf(Widget pane) {
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(pane, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    MENU_ITEM *items = (MENU_ITEM *)calloc(n + 1, sizeof(MENU_ITEM));
    int k = 0;
    for (Cardinal i = 0; i < n; i++) {
        int tag = 0;
        if (std::sscanf(XtName(kids[i]), "m_%d", &tag) != 1)
            continue;
        MENU_ITEM &it = items[k++];
        it.tag = (short)tag;
        it.text = strdup(LabelOf(kids[i]).c_str());
        it.flags = MF_ENABLED | (XmIsToggleButton(kids[i]) ? MF_CHECKABLE : 0);
        if (XmIsCascadeButton(kids[i])) {
            Widget sub = nullptr;
            XtVaGetValues(kids[i], XmNsubMenuId, &sub, nullptr);
            if (sub)
                it.child = TreeOf(sub);
        }
    }
    return items;
}

TEST_F(ResIds, TaskMenuBarHoldsEveryDispatcherIdAndTheCheckItems) {
    Widget shell = Shell();
    Widget bar = Fetch("xvt_menu_1052", shell);
    ASSERT_NE(bar, nullptr);
    std::map<int, Widget> items;
    MenuItems(bar, items);
    for (int id : DispatcherIds())
        EXPECT_TRUE(items.count(id)) << "menu bar 1052 lacks " << id;
    // Run-time items go behind the top-level menu titled "View".
    bool view = false;
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(bar, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; i++)
        view |= LabelOf(kids[i]) == "View";
    EXPECT_TRUE(view);
    for (int id : kCheckItems) {
        ASSERT_TRUE(items.count(id)) << id;
        EXPECT_EQ(KindOf(items[id]), "C") << id;
    }
    // The step kinds are a radio pair in one menu.
    ASSERT_TRUE(items.count(1255) && items.count(1256));
    EXPECT_EQ(KindOf(items[1255]), "R");
    EXPECT_EQ(KindOf(items[1256]), "R");
    EXPECT_EQ(XtParent(items[1255]), XtParent(items[1256]));
    XtDestroyWidget(shell);

    // The register window's display-mode pair, and the definitions' menu bar.
    shell = Shell();
    Widget reg = Fetch("xvt_menu_511", shell);
    ASSERT_NE(reg, nullptr);
    items.clear();
    MenuItems(reg, items);
    ASSERT_TRUE(items.count(5012) && items.count(5013));
    EXPECT_EQ(KindOf(items[5012]), "R");
    EXPECT_EQ(KindOf(items[5013]), "R");
    EXPECT_NE(Fetch("xvt_menu_100", shell), nullptr);
    XtDestroyWidget(shell);
}

std::vector<EVENT> got;
long Keep(WINDOW, EVENT *ev) {
    if (ev->type == E_COMMAND)
        got.push_back(*ev);
    return 0;
}

TEST_F(ResIds, ColourItemOfTheTaskMenuBarReallyClickedGivesItsCommand) {
    Widget shell = Shell();
    Widget bar = Fetch("xvt_menu_1052", shell);
    ASSERT_NE(bar, nullptr);
    MENU_ITEM *tree = TreeOf(bar);
    XtDestroyWidget(shell);

    RCT r;
    xvt_rect_set(&r, 40, 40, 440, 300);
    WINDOW w = xvt_win_create(W_DOC, &r, "Menu Test", 0, nullptr, 0, EM_ALL, Keep, 0);
    ASSERT_NE(w, NULL_WIN);
    xvt_menu_set_tree(w, tree);
    xvt_res_free_menu_tree(tree);
    long until = Ms() + 3000;
    while (!xvt_test_x_is_mapped(w) && Ms() < until)
        xvt_test_run_for(10);
    xvt_test_run_for(50);
    got.clear();
    xvt_test_x_menu_activate(w, 1231);
    until = Ms() + 3000;
    while (got.empty() && Ms() < until)
        xvt_test_run_for(10);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].v.cmd.tag, 1231);
    xvt_vobj_destroy(w);
}

TEST_F(ResIds, ImagesAreThereAndMarkersHaveTheirSizesAndAFilledCentre) {
    Screen *screen = DefaultScreenOfDisplay(dpy);
    XColor bg{}, exact{};
    ASSERT_TRUE(XAllocNamedColor(dpy, DefaultColormapOfScreen(screen), "#123456", &bg, &exact));
    Pixel fg = BlackPixelOfScreen(screen);
    auto size = [&](int id, unsigned *w, unsigned *hgt, Pixel *centre) {
        std::string name = "xvt_image_" + std::to_string(id);
        Pixmap pm = 0;
        if (MrmFetchIconLiteral(h, const_cast<char *>(name.c_str()), screen, dpy, fg, bg.pixel, &pm) !=
            MrmSUCCESS)
            return false;
        Window root;
        int x, y;
        unsigned bw, depth;
        XGetGeometry(dpy, pm, &root, &x, &y, w, hgt, &bw, &depth);
        XImage *img = XGetImage(dpy, pm, 0, 0, *w, *hgt, AllPlanes, ZPixmap);
        *centre = img ? XGetPixel(img, *w / 2, *hgt / 2) : bg.pixel;
        if (img)
            XDestroyImage(img);
        XFreePixmap(dpy, pm);
        return true;
    };
    std::vector<int> faces;
    for (int id = 301; id <= 403; id++)
        faces.push_back(id);
    for (int id = 601; id <= 605; id++)
        faces.push_back(id);
    for (int id = 800; id <= 866; id++)
        faces.push_back(id);
    faces.push_back(900);
    unsigned w = 0, hgt = 0;
    Pixel centre = 0;
    for (int id : faces) {
        ASSERT_TRUE(size(id, &w, &hgt, &centre)) << "image " << id;
        EXPECT_LE(w, 32u) << id;  // fits a 37-pixel picture button
        EXPECT_LE(hgt, 32u) << id;
    }
    const unsigned kMarker[] = {6, 8, 12, 16, 20};
    for (int base : {2100, 2110}) {
        for (int i = 0; i < 5; i++) {
            ASSERT_TRUE(size(base + i, &w, &hgt, &centre)) << "marker " << base + i;
            EXPECT_EQ(w, kMarker[i]) << base + i;
            EXPECT_EQ(hgt, kMarker[i]) << base + i;
            EXPECT_NE(centre, bg.pixel) << "marker " << base + i << " has an empty centre";
        }
    }
    ASSERT_TRUE(size(2115, &w, &hgt, &centre));
    EXPECT_NE(centre, bg.pixel);
    for (int id = 2124; id <= 2170; id += 2) {
        ASSERT_TRUE(size(id, &w, &hgt, &centre)) << "image " << id;
        unsigned mw = 0, mh = 0;
        ASSERT_TRUE(size(id + 1, &mw, &mh, &centre)) << "mask " << id + 1;
        EXPECT_EQ(mw, w) << id;
        EXPECT_EQ(mh, hgt) << id;
    }
    // An id without an image is absent, not some other picture.
    EXPECT_FALSE(size(2116, &w, &hgt, &centre));
}

TEST_F(ResIds, FontTenLoads) {
    XtPointer v = nullptr;
    MrmCode type = 0;
    ASSERT_EQ(MrmFetchLiteral(h, const_cast<char *>("xvt_font_10"), dpy, &v, &type), (Cardinal)MrmSUCCESS);
    EXPECT_EQ(type, MrmRtypeFont);
    ASSERT_NE(v, nullptr);
    EXPECT_NE(((XFontStruct *)v)->fid, 0u);
}

}  // namespace
