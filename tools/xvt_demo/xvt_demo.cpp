// The toolkit layer's demonstration window: every font family plain and
// bold, the eleven standard colours, a clipped drawing, a timer that counts,
// and a menu bar whose Demo menu asks a question or opens a settings dialog
// from the resource file xvt_demo.uid, and whose File menu quits. Beside it
// open a window of custom controls and, on Motif, one of our Xt widgets.
// It is what shot.sh photographs, and the GUI tests drive its Quit item.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/xvt/xvt.h"

WINDOW xvt_demo_controls_open(void);
WINDOW xvt_demo_widgets_open(void);

namespace {

enum { TAG_FILE = 100, TAG_QUIT = 101, TAG_DEMO = 200, TAG_ASK = 201, TAG_TICKS = 202, TAG_SETTINGS = 204 };
// The settings dialog (resource 1) and its controls.
enum { DLG_SETTINGS = 1, CTL_OK = 1, CTL_CANCEL = 2, CTL_TIMER = 3, CTL_ANSWER = 4 };

WINDOW demo = nullptr;
long ticks = 0;
bool showTicks = true;
char answer[64] = "none yet";

const COLOR kColours[] = {COLOR_RED,   COLOR_GREEN,  COLOR_BLUE, COLOR_CYAN,   COLOR_MAGENTA, COLOR_YELLOW,
                          COLOR_BLACK, COLOR_DKGRAY, COLOR_GRAY, COLOR_LTGRAY, COLOR_WHITE};
const char *const kFamilies[] = {"fixed", "times", "helvetica", "courier", "system"};

void Tools(WINDOW w, COLOR pen, COLOR brush, int brushPat) {
    DRAW_CTOOLS t;
    xvt_app_get_default_ctools(&t);
    t.pen.color = pen;
    t.brush = CBRUSH{brushPat, brush};
    t.fore_color = COLOR_BLACK;
    t.back_color = COLOR_WHITE;
    xvt_dwin_set_draw_ctools(w, &t);
}

void Paint(WINDOW w) {
    xvt_dwin_clear(w, COLOR_WHITE);
    int y = 24;
    for (const char *family : kFamilies)
        for (int bold = 0; bold < 2; bold++) {
            xvt_dwin_set_font_family(w, family);
            xvt_dwin_set_font_style(w, bold ? XVT_FS_BOLD : XVT_FS_NONE);
            xvt_dwin_set_font_size(w, 12);
            char line[80];
            snprintf(line, sizeof line, "%s%s: The quick brown fox 0123456789", family, bold ? " bold" : "");
            Tools(w, COLOR_BLACK, COLOR_WHITE, PAT_SOLID);
            xvt_dwin_draw_text(w, 12, y, line, -1);
            y += 20;
        }
    for (int i = 0; i < 11; i++) {
        RCT r;
        xvt_rect_set(&r, 12 + i * 40, 230, 48 + i * 40, 266);
        Tools(w, COLOR_BLACK, kColours[i], PAT_SOLID);
        xvt_dwin_draw_rect(w, &r);
    }
    // A disc of lines cut by a clip rectangle.
    RCT clip;
    xvt_rect_set(&clip, 12, 280, 212, 380);
    Tools(w, COLOR_BLACK, COLOR_LTGRAY, PAT_SOLID);
    xvt_dwin_draw_rect(w, &clip);
    xvt_dwin_set_clip(w, &clip);
    Tools(w, COLOR_BLUE, COLOR_WHITE, PAT_HOLLOW);
    for (int i = 0; i <= 20; i++) {
        xvt_dwin_draw_set_pos(w, PNT{330, 112});
        xvt_dwin_draw_line(w, PNT{(short)(230 + i * 10), (short)(262)});
        xvt_dwin_draw_set_pos(w, PNT{330, 112});
        xvt_dwin_draw_line(w, PNT{(short)(230 + i * 10), (short)(-38)});
    }
    xvt_dwin_set_clip(w, nullptr);
    xvt_dwin_set_font_family(w, "helvetica");
    xvt_dwin_set_font_style(w, XVT_FS_BOLD);
    xvt_dwin_set_font_size(w, 14);
    Tools(w, COLOR_BLACK, COLOR_WHITE, PAT_SOLID);
    char line[120];
    if (showTicks) {
        snprintf(line, sizeof line, "Timer: %ld ticks", ticks);
        xvt_dwin_draw_text(w, 240, 310, line, -1);
    }
    snprintf(line, sizeof line, "Last answer: %s", answer);
    xvt_dwin_draw_text(w, 240, 340, line, -1);
}

void Ask(void) {
    static const char *const labels[] = {"Yes", "No", "Cancel"};
    int r = xvt_dm_post_ask(labels[0], labels[1], labels[2], "Does the toolkit layer draw well?");
    snprintf(answer, sizeof answer, "%s", labels[r]);
    xvt_dwin_invalidate_rect(demo, nullptr);
}

long SettingsHandler(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        xvt_ctl_set_checked(xvt_win_get_ctl(dlg, CTL_TIMER), showTicks);
        xvt_vobj_set_title(xvt_win_get_ctl(dlg, CTL_ANSWER), answer);
        xvt_ctl_set_text_sel(xvt_win_get_ctl(dlg, CTL_ANSWER), 0, 32767);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        switch (ev->v.ctl.id) {
        case CTL_TIMER: {
            WINDOW box = xvt_win_get_ctl(dlg, CTL_TIMER);
            xvt_ctl_set_checked(box, !xvt_ctl_is_checked(box));
            break;
        }
        case CTL_OK:
            showTicks = xvt_ctl_is_checked(xvt_win_get_ctl(dlg, CTL_TIMER));
            xvt_vobj_get_title(xvt_win_get_ctl(dlg, CTL_ANSWER), answer, sizeof answer);
            xvt_menu_set_item_checked(demo, TAG_TICKS, showTicks);
            xvt_dwin_invalidate_rect(demo, nullptr);
            xvt_vobj_destroy(dlg);
            break;
        case CTL_CANCEL:
            xvt_vobj_destroy(dlg);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}

void Settings(void) {
    WIN_DEF *def = xvt_res_get_dlg_def(DLG_SETTINGS);
    if (!def) {
        xvt_dm_post_error("The settings dialog is not in xvt_demo.uid.");
        return;
    }
    xvt_rect_offset(&def->rct, 80, 80);
    xvt_dlg_create_def(def, EM_ALL, SettingsHandler, 0);
    xvt_res_free_win_def(def);
}

long DemoHandler(WINDOW w, EVENT *ev) {
    switch (ev->type) {
    case E_UPDATE:
        Paint(w);
        break;
    case E_TIMER: {
        ticks++;
        RCT r;
        xvt_rect_set(&r, 230, 290, 640, 320);
        xvt_dwin_invalidate_rect(w, &r);
        break;
    }
    case E_COMMAND:
        if (ev->v.cmd.tag == TAG_QUIT)
            xvt_app_destroy();
        if (ev->v.cmd.tag == TAG_ASK)
            Ask();
        if (ev->v.cmd.tag == TAG_SETTINGS)
            Settings();
        if (ev->v.cmd.tag == TAG_TICKS) {
            // The check mark is the application's to set.
            showTicks = !showTicks;
            xvt_menu_set_item_checked(w, TAG_TICKS, showTicks);
            xvt_dwin_invalidate_rect(w, nullptr);
        }
        break;
    case E_CLOSE:
        xvt_app_destroy();
    default:
        break;
    }
    return 0;
}

long TaskHandler(WINDOW, EVENT *ev) {
    if (ev->type != E_CREATE)
        return 0;
    RCT r;
    xvt_rect_set(&r, 20, 20, 680, 420);
    demo = xvt_win_create(W_DOC, &r, "XVT Demo", 0, nullptr, WSF_INVISIBLE, EM_ALL, DemoHandler, 0);
    MENU_ITEM file[2] = {};
    file[0] = MENU_ITEM{TAG_QUIT, const_cast<char *>("Quit"), 'Q', MF_ENABLED, nullptr};
    MENU_ITEM demoMenu[5] = {};
    demoMenu[0] = MENU_ITEM{TAG_ASK, const_cast<char *>("Ask..."), 'A', MF_ENABLED, nullptr};
    demoMenu[1] = MENU_ITEM{203, const_cast<char *>("-"), 0, MF_SEPARATOR, nullptr};
    demoMenu[2] = MENU_ITEM{TAG_TICKS, const_cast<char *>("Show Timer"), 'S',
                            MF_ENABLED | MF_CHECKABLE | MF_CHECKED, nullptr};
    demoMenu[3] = MENU_ITEM{TAG_SETTINGS, const_cast<char *>("Settings..."), 'e', MF_ENABLED, nullptr};
    MENU_ITEM bar[3] = {};
    bar[0] = MENU_ITEM{TAG_FILE, const_cast<char *>("File"), 'F', MF_ENABLED, file};
    bar[1] = MENU_ITEM{TAG_DEMO, const_cast<char *>("Demo"), 'D', MF_ENABLED, demoMenu};
    xvt_menu_set_tree(demo, bar);
    xvt_timer_create(demo, 500);
    xvt_vobj_set_visible(demo, true);
    xvt_demo_controls_open();
    xvt_demo_widgets_open();
    return 0;
}

}  // namespace

// The X libraries keep allocations for the life of the process (Xt's and
// Motif's class records, resource databases, font caches); leak checking
// leaves them alone.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libX11.so\nleak:libXt.so\nleak:libXm.so\nleak:libMrm.so\n";
}

int main(int argc, char **argv) {
    // The resource file lies beside the program unless UIDPATH says otherwise.
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (!getenv("UIDPATH") && n > 0) {
        self[n] = '\0';
        std::string dir(self);
        dir.erase(dir.rfind('/') + 1);
        setenv("UIDPATH", (dir + "%U").c_str(), 1);
    }
    // The task window stays hidden: the demo window is the program's face.
    xvt_vobj_set_attr(nullptr, ATTR_X_SHOW_TASK_WINDOW, 0);
    XVT_CONFIG config{0, 0, "xvt_demo", "XVT Demo", "XVT Demo Task"};
    xvt_app_create(argc, argv, 0, TaskHandler, &config);
    return 1;  // only without a display
}
