// The task toolbar and status bar: the button texts, the configuration of
// the task toolbar, the bar container's layout, the picture-button faces
// and the handlers of toolbars and their buttons.
#include "gui/shell/toolbar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/shell_hooks.h"
#include "gui/framework/color.h"
#include "gui/framework/popup.h"
#include "gui/framework/tooltip.h"
#include "gui/shell/app.h"
#include "gui/shell/cell/celldata.h"
#include "gui/shell/geometry.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/menu.h"
#include "gui/shell/pictbutton.h"
#include "gui/shell/services.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt_statbar.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvtcm.h"
#include "support/res.h"

WINDOW task_toolbar = nullptr;
WINDOW task_statbar = nullptr;
int last_res_id = 0;

namespace {

struct ButtonText {
    const char *description, *tooltip;
};

#include "gui/shell/toolbar_texts.inc"

const ButtonText kToggleTexts[] = {
    {"Display code coverage", "Code Coverage"}, {"Display coverage", "Coverage"},
    {"Display profiling", "Profiling"},         {"Highlight changed values", "Highlight"},
    {"Set reference", "Set Reference"},
};

// Texts of the external buttons 900..919, made once.
struct ExternalTexts {
    char description[20][16], tooltip[20][16];
    ExternalTexts() {
        for (int i = 0; i < 20; i++) {
            std::snprintf(description[i], sizeof description[i], "external %d", i);
            std::snprintf(tooltip[i], sizeof tooltip[i], "External %d", i);
        }
    }
};
const ExternalTexts &External() {
    static const ExternalTexts texts;
    return texts;
}

const ButtonText *BuiltinText(int id, ButtonText *external) {
    if (id >= 301 && id <= 403)
        return &kCommandTexts[id - 301];
    if (id >= 601 && id <= 605)
        return &kToggleTexts[id - 601];
    if (id >= 800 && id <= 866)
        return &kKernelTexts[id - 800];
    if (id >= 900 && id <= 919) {
        *external = {External().description[id - 900], External().tooltip[id - 900]};
        return external;
    }
    return nullptr;
}

const char *ButtonTextOf(int id, bool tooltip) {
    char name[48];
    std::snprintf(name, sizeof name, tooltip ? "button_tooltip_%d" : "button_description_%d", id);
    const char *set = GetRes(name);
    if (set && *set)
        return set;
    ButtonText external{};
    if (const ButtonText *t = BuiltinText(id, &external))
        return tooltip ? t->tooltip : t->description;
    if (id >= PICTBUTTON_FIRST_USER_ID && id <= PICTBUTTON_MAX_ID)
        if (const char *help = pictbutton_help_text(id))
            return help;
    return "";
}

// --- Property lists --------------------------------------------------------------

const char *TaskToolbarProps[] = {"Task toolbar", "DEBUG=FALSE", "PLAIN=FALSE", "HORIZONTAL=TRUE",
                                  "LEFT_OFFSET=0", "LEFT_START=6", "TASK_WIN=FALSE", "TEXT_COLOR=BLACK",
                                  "FILL_COLOR=LTGRAY", "TOP_OFFSET=3", "VERTICAL=FALSE", "HEIGHT=43"};
const char *TaskStatbarProps[] = {"", "DEBUG=FALSE", "DEFAULT_TEXT=\"\"", "FIELD_OFFSET=16",
                                  "FILL_COLOR=LTGRAY", "TEXT_COLOR=BLACK", "PLAIN=FALSE", "LEFT_OFFSET=8",
                                  "PLAIN=FALSE", "TASK_WIN=FALSE"};
constexpr int kTaskToolbarPropCount = sizeof TaskToolbarProps / sizeof TaskToolbarProps[0];
constexpr int kTaskStatbarPropCount = sizeof TaskStatbarProps / sizeof TaskStatbarProps[0];

// The coloured strings: one slot per list and property, replaced on each
// colouring so that the lists always point at live text.
struct Colored {
    std::string text[10];
};
Colored vColored;

void Color(const char **list, int count, const char *prop, COLOR c, int slot) {
    size_t len = std::strlen(prop);
    for (int i = 0; i < count; i++) {
        if (std::strncmp(list[i], prop, len) != 0)
            continue;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s=%d,%d,%d", prop, (int)((c >> 16) & 0xFF), (int)((c >> 8) & 0xFF),
                      (int)(c & 0xFF));
        vColored.text[slot] = buf;
        list[i] = vColored.text[slot].c_str();
        return;
    }
}

// --- The bar container -------------------------------------------------------------

long ContainerFlags() { return 0x891; }

WINDOW MakeContainer(const RCT *rct) {
    WINDOW task = xvt_vobj_get_attr(nullptr, ATTR_TASK_WINDOW) ? (WINDOW)xvt_vobj_get_attr(nullptr, ATTR_TASK_WINDOW)
                                                               : nullptr;
    RCT r = *rct;
    WINDOW win = xvt_win_create(W_DOC, &r, "Tool/Status", 0, task, ContainerFlags(), EM_ALL, bar_container_eh, 0);
    if (!win)
        return nullptr;
    PositionWindow(win, rct);
    xWinCreate(win, "Tool/Status");
    return win;
}

void Layout() {
    if (!bar_container)
        return;
    RCT outer, client;
    xvt_vobj_get_outer_rect(bar_container, &outer);
    xvt_vobj_get_client_rect(bar_container, &client);
    int width = client.right - client.left;
    int height;
    if (task_toolbar) {
        RCT t{0, 0, TOOLBAR_HEIGHT, xvt_coord(width)};
        xvt_vobj_move(task_toolbar, &t);
    }
    if (!task_toolbar_visible && task_statbar_visible) {
        if (task_statbar) {
            RCT s{0, 0, STATBAR_HEIGHT, xvt_coord(width)};
            xvt_vobj_move(task_statbar, &s);
        }
        height = STATBAR_HEIGHT;
    } else if (task_statbar_visible) {
        if (task_statbar) {
            RCT s{TOOLBAR_HEIGHT, 0, TOOLBAR_HEIGHT + STATBAR_HEIGHT, xvt_coord(width)};
            xvt_vobj_move(task_statbar, &s);
        }
        height = TOOLBAR_HEIGHT + STATBAR_HEIGHT;
    } else {
        height = TOOLBAR_HEIGHT;
    }
    RCT to{outer.top, outer.left, xvt_coord((long)outer.top + height), xvt_coord((long)outer.left + width)};
    xvt_vobj_move(bar_container, &to);
    xvt_vobj_set_visible(bar_container, task_toolbar_visible || task_statbar_visible);
}

void FillToolbar() {
    std::string text = ToolbarConfigText();
    int limit = (int)(xvt_vobj_get_attr(nullptr, ATTR_SCREEN_WIDTH) / PICTURE_BUTTON_SIZE);
    for (int id : ToolbarButtonsFConfig(text.c_str(), limit)) {
        WINDOW b = toolbar_add_control(task_toolbar, TOOLBAR_PICTURE, id, id, nullptr,
                                       BuiltinDescriptionFButtonID(id));
        if (b)
            xvtcm_set_handler(b, my_picbutton_eh);
    }
    if (bar_container)
        UpdateToolbarControls(bar_container);
}

// The description of a button window's id in its state; 0 when its title
// gives no id.
int DescriptionOfButton(WINDOW button, char *buf, int size) {
    char title[32];
    if (!toglbutn_get_title(button, title, sizeof title))
        title[0] = 0;
    return ButtonTextFTitle(title, toglbutn_get_state(button), buf, size, 0);
}

void ClearShownDescription() {
    if (last_res_id) {
        last_res_id = 0;
        StatbarMessage("");
    }
}

// The hot button: the picture button under the pointer.
WINDOW vHot = nullptr;

// Greyed copies of the button images, by id, made once.
struct GreyedSlots : std::vector<XVT_IMAGE> {
    ~GreyedSlots() {
        for (XVT_IMAGE image : *this)
            xvt_image_destroy(image);
    }
};
GreyedSlots vGreyed;

void StatbarPointer(WINDOW container, int cursor) {
    if (!container)
        return;
    WINDOW tb = xvtcm_get_ctl_window(container, TASK_TOOLBAR_ID);
    if (!tb)
        return;
    xvt_win_set_cursor(tb, cursor);
    // The toolbar's controls, once each: probing every id of the range cost
    // a search of the toolbar per id on every change of state.
    WINDOW ctls[256];
    int count = std::min(xvtcm_get_ctl_windows(tb, ctls, 256), 256);
    for (int i = 0; i < count; i++) {
        int id = xvtcm_get_id(ctls[i]);
        if (id >= 302 && id <= 403 && toolbar_get_ctl_window(tb, id) == ctls[i])
            xvt_win_set_cursor(ctls[i], cursor);
    }
}

}  // namespace

const char *ToolbarProplist[] = {"Task toolbar", "DEBUG=FALSE", "HORIZONTAL=TRUE", "LEFT_OFFSET=0",
                                 "LEFT_START=6", "PLAIN=FALSE", "TEXT_COLOR=BLACK", "FILL_COLOR=LTGRAY",
                                 "TOP_OFFSET=3", "VERTICAL=FALSE", "HEIGHT=43"};
const int ToolbarPropcount = 11;
const char *SourceStatbarPropList[] = {"", "AUTOSIZED=FALSE", "PLAIN=FALSE", "FILL_COLOR=LTGRAY",
                                       "TEXT_COLOR=BLACK", "PLAIN=FALSE", "TASK_WIN=FALSE", "DEBUG=FALSE",
                                       "HEIGHT=29", "TOP_OFFSET=4"};
const int SourceStatbarPropCount = 10;
const char *PictureButtonPropList[] = {"#0", "SIZE=37x37", "STATE=PUSH", "FILL_COLOR=LTGRAY", "BACK_COLOR=WHITE"};
const int PictureButtonPropCount = 5;

void ColorToolbarPropLists(void) {
    COLOR tbFore = gui_color("toolbar", "foreground"), tbBack = gui_color("toolbar", "background");
    Color(ToolbarProplist, ToolbarPropcount, "TEXT_COLOR", tbFore, 0);
    Color(ToolbarProplist, ToolbarPropcount, "FILL_COLOR", tbBack, 1);
    Color(TaskToolbarProps, kTaskToolbarPropCount, "TEXT_COLOR", tbFore, 2);
    Color(TaskToolbarProps, kTaskToolbarPropCount, "FILL_COLOR", tbBack, 3);
    Color(PictureButtonPropList, PictureButtonPropCount, "BACK_COLOR", tbBack, 4);
    Color(PictureButtonPropList, PictureButtonPropCount, "FILL_COLOR", tbBack, 5);
    Color(TaskStatbarProps, kTaskStatbarPropCount, "TEXT_COLOR", gui_color("statusbar", "foreground"), 6);
    Color(TaskStatbarProps, kTaskStatbarPropCount, "FILL_COLOR", gui_color("statusbar", "background"), 7);
    Color(SourceStatbarPropList, SourceStatbarPropCount, "TEXT_COLOR", gui_color("sourcestatusbar", "foreground"),
          8);
    Color(SourceStatbarPropList, SourceStatbarPropCount, "FILL_COLOR", gui_color("sourcestatusbar", "background"),
          9);
}

// --- Configuration -----------------------------------------------------------------

int ToolbarIdFIndex(int index) {
    if (index < 0 || index >= TOOLBAR_INDEXES)
        return -1;
    return index <= 51 ? 301 + index : 366 + (index - 52);
}

const std::string sbDefaultToolbar = [] {
    std::vector<int> order = {27, 28, 21, 0, 4};
    for (int i = 10; i <= 20; i++)
        order.push_back(i);
    for (int i : {1, 2, 3, 5, 6, 7, 8, 9, 22, 23, 24, 25, 26, 30, 31, 32, 34, 33, 35, 59, 58, 29})
        order.push_back(i);
    for (int i = 36; i <= 57; i++)
        order.push_back(i);
    for (int i = 60; i <= 103; i++)
        order.push_back(i);
    static const int shown[] = {27, 28, 21, 0, 1, 2, 3, 5, 6, 7, 8, 24, 25, 26, 34, 33, 59, 58, 29, 40};
    std::string s;
    for (int index : order) {
        int flag = 0;
        for (int k : shown)
            flag |= k == index;
        char pair[16];
        std::snprintf(pair, sizeof pair, "%3d %d ", index, flag);
        s += pair;
    }
    return s;
}();

std::string ToolbarConfigText(void) {
    const char *first = GetRes("task_toolbar_config1");
    if (!first || !*first)
        return sbDefaultToolbar;
    std::string text;
    for (int i = 1; i <= TOOLBAR_CONFIG_SETTINGS; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "task_toolbar_config%d", i);
        text += GetRes(name);
    }
    return text;
}

std::vector<int> ToolbarButtonsFConfig(const char *text, int limit) {
    std::vector<int> ids;
    ToolbarConfigWalk(text, [&](int index, char flag) {
        if (flag == '1' && index >= 0 && index < TOOLBAR_INDEXES && (int)ids.size() <= limit)
            ids.push_back(ToolbarIdFIndex(index));
        return true;
    });
    return ids;
}

// --- Texts ---------------------------------------------------------------------------

const char *DescriptionFButtonID(int id) { return ButtonTextOf(id, false); }
const char *TooltipFButtonID(int id) { return ButtonTextOf(id, true); }

const char *BuiltinDescriptionFButtonID(int id) {
    ButtonText external{};
    const ButtonText *t = BuiltinText(id, &external);
    return t ? t->description : "";
}

int ButtonTextFTitle(const char *title, int state, char *dest, int length, int tooltip) {
    if (!title || (title[0] != '#' && title[0] != '$'))
        return -1;
    long id = 0;
    const char *p = title + 1;
    while (*p >= '0' && *p <= '9' && id <= 100000)
        id = id * 10 + (*p++ - '0');
    if (id > 100000)
        id = 100000;
    if (!dest)
        return (int)id;
    std::string text = tooltip ? TooltipFButtonID((int)id) : DescriptionFButtonID((int)id);
    if (!tooltip && state == TB_DISABLED)
        text += " (disabled)";
    if (length > 0) {
        size_t n = std::min(text.size(), (size_t)length - 1);
        std::memcpy(dest, text.data(), n);
        dest[n] = 0;
    }
    return (int)id;
}

// --- Status bar ------------------------------------------------------------------------

void SetStatbarFont(WINDOW bar) {
    if (!bar)
        return;
    XVT_FNTID font = nullptr;
    if (long rid = xvt_vobj_get_attr(nullptr, ATTR_DEFAULT_FONT_RID))
        font = xvt_res_get_font(rid);
    if (!font) {
        font = xvt_font_create();
        xvt_font_set_family(font, "fixed");
        xvt_font_set_style(font, XVT_FS_NONE);
        int size = GetIntRes("desktop_fontsize");
        xvt_font_set_size(font, size < 8 ? 8 : size);
    }
    statbar_set_font(bar, font);
    xvt_font_destroy(font);
}

void CreateStatbar(void) {
    if (task_statbar || !bar_container)
        return;
    RCT r{0, 0, STATBAR_HEIGHT, 300};
    task_statbar = statbar_create(TASK_STATBAR_ID, &r, TaskStatbarProps, kTaskStatbarPropCount, bar_container, 143, "");
    SetStatbarFont(task_statbar);
}

void StatbarMessage(const char *text) {
    if (task_statbar)
        statbar_set_title(task_statbar, text ? text : "");
}

// --- The toolbar ------------------------------------------------------------------------

WINDOW *CreateToolbar(void) {
    ColorToolbarPropLists();
    if (bar_container && !xvt_win_is_valid(bar_container))
        bar_container = task_toolbar = task_statbar = nullptr;
    if (!bar_container) {
        ContainerFromRes();
        if (!bar_container) {
            WINDOW task = (WINDOW)xvt_vobj_get_attr(nullptr, ATTR_TASK_WINDOW);
            RCT r{0, 0, 0, 0};
            if (task)
                xvt_vobj_get_client_rect(task, &r);
            r.bottom = 71;
            r.right = xvt_coord((long)r.right - 2 * xvt_vobj_get_attr(nullptr, ATTR_DOCFRAME_WIDTH));
            bar_container = MakeContainer(&r);
        }
        if (bar_container)
            SetBoolRes("task_toolbar_container", 1);
    }
    CreateStatbar();
    if (task_toolbar && xvt_win_is_valid(task_toolbar)) {
        toolbar_del_controls(task_toolbar);
    } else if (bar_container) {
        RCT r{0, 0, TOOLBAR_HEIGHT, 300};
        task_toolbar = toolbar_create(TASK_TOOLBAR_ID, &r, TaskToolbarProps, kTaskToolbarPropCount, bar_container, 0,
                                      143, "", my_toolbar_eh);
    }
    vHot = nullptr;
    last_res_id = 0;
    if (task_toolbar)
        FillToolbar();
    Layout();
    if (!task_toolbar_visible) {
        SetBoolRes("task_toolbar_hidden", 1);
        if (task_toolbar)
            toolbar_hide(task_toolbar);
        Layout();
    }
    if (!task_statbar_visible) {
        SetBoolRes("task_statbar_hidden", 1);
        if (task_statbar)
            xvt_vobj_set_visible(task_statbar, false);
        Layout();
    }
    if (WINDOW cmd = XvtWinHandleFAbstractWinId(AWI_COMMAND))
        xvt_scr_set_focus_vobj(cmd);
    return &task_toolbar;
}

void ContainerFromRes(void) {
    if (bar_container || !GetBoolRes("task_toolbar_container"))
        return;
    RCT r;
    if (GetRctRes("task_toolbar_container", &r) != 0)
        return;
    bar_container = MakeContainer(&r);
}

void *ToggleToolbar(void *data) {
    SetBoolRes("task_toolbar_hidden", task_toolbar_visible != 0);
    task_toolbar_visible = !task_toolbar_visible;
    if (task_toolbar) {
        if (task_toolbar_visible)
            toolbar_show(task_toolbar);
        else
            toolbar_hide(task_toolbar);
    }
    Layout();
    return data;
}

void *ToggleStatbar(void *data) {
    SetBoolRes("task_statbar_hidden", task_statbar_visible != 0);
    task_statbar_visible = !task_statbar_visible;
    if (task_statbar)
        xvt_vobj_set_visible(task_statbar, task_statbar_visible != 0);
    Layout();
    return data;
}

void suspend_toolbar_mouse_ptr(WINDOW win) { StatbarPointer(win, CURSOR_WAIT); }
void activate_toolbar_mouse_ptr(WINDOW win) { StatbarPointer(win, CURSOR_ARROW); }

// --- Picture buttons -----------------------------------------------------------------------

XVT_IMAGE PictureButtonImage(int id, int greyed) {
    if (id < 0 || id > PICTBUTTON_MAX_ID)
        return nullptr;
    XVT_IMAGE image = pictbutton_image(id);
    if (!image) {
        image = xvt_res_get_image(id);
        if (image && !pictbutton_register_image(image, id)) {
            xvt_image_destroy(image);
            image = nullptr;
        }
    }
    if (!image || !greyed)
        return image;
    if (vGreyed.empty())
        vGreyed.assign(PICTBUTTON_MAX_ID + 1, nullptr);
    if (!vGreyed[(size_t)id])
        vGreyed[(size_t)id] = draw_image_disable(image);
    return vGreyed[(size_t)id] ? vGreyed[(size_t)id] : image;
}

WINDOW CreatePictureButton(WINDOW parent, long appData, int ctlId, int pictureId, int left) {
    char title[24];
    std::snprintf(title, sizeof title, "#%d", pictureId);
    const char *labels[PictureButtonPropCount];
    for (int i = 0; i < PictureButtonPropCount; i++)
        labels[i] = PictureButtonPropList[i];
    labels[0] = title;
    RCT r{0, xvt_coord(left), PICTURE_BUTTON_SIZE, xvt_coord((long)left + PICTURE_BUTTON_SIZE)};
    return toglbutn_create(ctlId, &r, labels, PictureButtonPropCount, parent, 0, appData, my_picbutton_eh);
}

void my_xvt_dwin_draw_image(WINDOW win, XVT_IMAGE image, const RCT *dest, const RCT *source) {
    xvt_dwin_draw_image(win, image, dest, source);
}

void draw_picture_button(WINDOW win, int id, int state, int hot) {
    if (!win)
        return;
    RCT client;
    xvt_vobj_get_client_rect(win, &client);
    DRAW_CTOOLS saved;
    xvt_dwin_get_draw_ctools(win, &saved);
    xvt_dwin_clear(win, COLOR_LTGRAY);
    CPEN pen = saved.pen;
    pen.color = COLOR_LTGRAY;
    CBRUSH brush{PAT_SOLID, COLOR_LTGRAY};
    xvt_dwin_set_cpen(win, &pen);
    xvt_dwin_set_cbrush(win, &brush);
    const char *relief = nullptr;
    bool grey = false;
    bool toggle = toglbutn_is_toggle(win);
    switch (state) {
    case TB_UP: relief = hot ? "raised" : nullptr; break;
    case TB_DOWN: relief = hot || toggle ? "sunken" : nullptr; break;
    case TB_DISABLED: grey = true; break;
    case TB_DOWN_DISABLED: relief = toggle ? "sunken" : nullptr; grey = true; break;
    default: relief = "sunken"; break;
    }
    if (id >= 0) {
        if (XVT_IMAGE image = PictureButtonImage(id, grey)) {
            short w = 0, h = 0;
            xvt_image_get_dimensions(image, &w, &h);
            int shift = relief && !std::strcmp(relief, "sunken") ? 2 : 1;
            int left = (client.right - client.left - w) / 2 + shift;
            int top = (client.bottom - client.top - h) / 2 + shift;
            RCT src{0, 0, h, w};
            // A large image is fitted into the button's 29-pixel picture box.
            RCT box = w > 30 || h > 30 ? RCT{0, 0, 29, 29} : src;
            RCT dest{xvt_coord(top), xvt_coord(left), xvt_coord((long)top + box.bottom),
                     xvt_coord((long)left + box.right)};
            my_xvt_dwin_draw_image(win, image, &dest, &src);
        }
    }
    if (relief)
        draw_frame(win, &client, relief, nullptr);
    xvt_dwin_set_draw_ctools(win, &saved);
}

// --- The toolbar menu -------------------------------------------------------------------------

void toolbar_popup_menu(WINDOW toolbar, PNT pos) {
    if (!toolbar)
        return;
    WINDOW parent = xvt_vobj_get_parent(toolbar);
    popup_t *menu = popup_new("Toolbar");
    WINDOW target = parent;
    if (toolbar == task_toolbar) {
        popup_add_item(menu, 3050, "Hide Toolbar", 1, 0, 0);
        popup_add_separator(menu);
        popup_add_item(menu, 1259, "Configure Toolbar", 1, 0, 0);
        target = toolbar;
    } else {
        int kind = AbstractWinIdFXvtWinHandle(parent);
        CellData *cell = cell_data_of_window(parent);
        if (kind == 0) {
            popup_add_item(menu, 3055, "Hide Toolbar", 1, 0, 0);
        } else if (cell) {
            const char *cls = (const char *)cell_get_attribute(cell, 23);
            if (!cls || std::strcmp(cls, "memory_window") != 0) {
                popup_delete(menu);
                return;
            }
            popup_add_item(menu, 3054, "Hide Toolbar", 1, 0, 0);
        } else if (kind == 2) {
            popup_add_item(menu, 3056, "Hide Toolbar", 1, 0, 0);
        } else if (kind == 4) {
            popup_add_item(menu, 3053, "Hide Toolbar", 1, 0, 0);
        }
    }
    if (target != toolbar && parent) {
        RCT tb;
        xvt_vobj_get_outer_rect(toolbar, &tb);
        pos.h = xvt_coord((long)pos.h + tb.left);
        pos.v = xvt_coord((long)pos.v + tb.top);
    }
    MENU_ITEM *tree = popup_make_menu(menu);
    if (tree && target)
        xvt_menu_popup(tree, target, pos, 0, 0);
    xvt_res_free_menu_tree(tree);
    popup_delete(menu);
}

// --- Handlers -----------------------------------------------------------------------------------

long my_toolbar_eh(WINDOW win, EVENT *ev) {
    if (!ev)
        return 0;
    switch (ev->type) {
    case E_MOUSE_DOWN:
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT) {
            toolbar_popup_menu(win, ev->v.mouse.where);
            return 0;
        }
        break;
    case E_COMMAND:
        do_MB_COMMAND(win, (int)ev->v.cmd.tag, ev->v.cmd.shift, ev->v.cmd.control);
        return 0;
    case E_MOUSE_MOVE:
        ClearShownDescription();
        break;
    default:
        break;
    }
    return toolbar_eh(win, ev);
}

long my_picbutton_eh(WINDOW win, EVENT *ev) {
    if (!ev)
        return 0;
    switch (ev->type) {
    case E_UPDATE: {
        char title[32];
        if (!toglbutn_get_title(win, title, sizeof title))
            title[0] = 0;
        draw_picture_button(win, ButtonTextFTitle(title, 0, nullptr, 0, 0), toglbutn_get_state(win), win == vHot);
        return 0;
    }
    case E_MOUSE_DOWN:
    case E_MOUSE_DBL:
        xvt_win_release_pointer();
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT)
            return 0;
        break;
    case E_MOUSE_UP:
        xvt_win_release_pointer();
        // The menu opens on the release: posted on the press, the release
        // of a quick click (addressed to the button) would take it down.
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT) {
            WINDOW parent = xvt_vobj_get_parent(win);
            RCT r;
            xvt_vobj_get_outer_rect(win, &r);
            PNT p{xvt_coord((long)ev->v.mouse.where.v + r.top), xvt_coord((long)ev->v.mouse.where.h + r.left)};
            toolbar_popup_menu(parent, p);
            return 0;
        }
        break;
    case E_MOUSE_MOVE: {
        char text[512];
        int id = DescriptionOfButton(win, text, sizeof text);
        if (id != last_res_id) {
            StatbarMessage(id < 0 ? "" : text);
            last_res_id = id < 0 ? 0 : id;
        }
        break;
    }
    case E_USER:
        if (ev->v.user.id == TT_USER_ENTER || ev->v.user.id == TT_USER_LEAVE) {
            if (ev->v.user.id == TT_USER_ENTER) {
                vHot = win;
                char title[32], tip[512];
                if (!toglbutn_get_title(win, title, sizeof title))
                    title[0] = 0;
                if (ButtonTextFTitle(title, toglbutn_get_state(win), tip, sizeof tip, 1) >= 0)
                    tt_set_tooltip(tip);
            } else if (vHot == win) {
                vHot = nullptr;
            }
            int state = toglbutn_get_state(win);
            if (state != TB_DISABLED && state != TB_DOWN_DISABLED)
                xvt_dwin_invalidate_rect(win, nullptr);
            return 0;
        }
        break;
    default:
        break;
    }
    return toglbutn_eh(win, ev);
}

long bar_container_eh(WINDOW win, EVENT *ev) {
    if (!ev)
        return 0;
    switch (ev->type) {
    case E_FOCUS:
    case E_MOUSE_MOVE:
        ClearShownDescription();
        break;
    case E_SIZE:
        if (task_statbar)
            statbar_autosize(task_statbar);
        break;
    case E_USER:
        if (ev->v.user.id == TASK_TOOLBAR_ID && ev->v.user.ptr) {
            const TOOLBAR_EVENT *te = static_cast<const TOOLBAR_EVENT *>(ev->v.user.ptr);
            ToolbarDispatch(win, te->id);
        }
        break;
    case E_DESTROY:
        xWinDestroy(win);
        if (win == bar_container) {
            bar_container = nullptr;
            task_toolbar = nullptr;
            task_statbar = nullptr;
            vHot = nullptr;
            last_res_id = 0;
        }
        break;
    default:
        break;
    }
    return 0;
}
