// Controls of windows built from definitions: each child of a window or
// frame definition becomes a toolkit control (or a nested frame) with a
// requested size, is packed into its frame with its placement's options and
// bound to registry variables: the control follows its variables, and the
// user's actions on it set them. Also the image services: images by
// resource id, loaded once and cached with their greyed copies.
#include "gui/framework/wt.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/framework/color.h"
#include "gui/framework/fr.h"
#include "gui/framework/popup.h"
#include "gui/framework/progress.h"
#include "gui/framework/wf.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvtcm.h"

namespace {

// A listener a widget registered, to be dropped when its window goes.
struct Binding {
    // The name is stored after "~" is resolved, so dropping the listener later needs neither the
    // definition nor the window's prefix.
    std::string name;
    vr_callback_t callback;
};

// Every widget alive with its listeners, and the widgets of each window.
std::unordered_map<wt_widget_t *, std::vector<Binding>> widgets;
// The lists are kept in creation order, nested frames' widgets included. wt_window_gone walks a
// window's list to release its widgets.
std::unordered_map<wf_window_t *, std::vector<wt_widget_t *>> byWindow;

// With the prefix "gui.window.Main", a name starting with "~" is looked up below that prefix,
// while a name without it is used as it is. The name must not be null, so Get, Set and Listen test
// for that first.
const char *Resolve(wt_widget_t *w, const char *name) {
    return name[0] == '~' ? vr_concat(w->window->prefix, name) : name;
}

str_t *Get(wt_widget_t *w, const char *name) { return name ? vr_get(Resolve(w, name)) : nullptr; }

void Set(wt_widget_t *w, const char *name, const char *value) {
    if (name && value)
        vr_set(Resolve(w, name), value);
}

void Listen(wt_widget_t *w, const char *name, vr_callback_t callback) {
    if (!name)
        return;
    // The copy serves both the registration and the Binding. vr_drop must later be given the same
    // name, callback and widget pointer.
    std::string resolved = Resolve(w, name);
    vr_listen(resolved.c_str(), callback, w);
    widgets[w].push_back(Binding{resolved, callback});
}

int Attr(long attr) { return (int)xvt_vobj_get_attr(NULL_WIN, attr); }

// A non-zero maximum below the value becomes the value.
void RaiseMax(int &max, int value) {
    // A maximum of 20 with a value of 25 becomes 25, while 0 stays 0 because it means there is no
    // limit. Used where the height or thickness of a control must win over the definition's
    // maximum.
    if (max && max < value)
        max = value;
}
// A non-zero maximum below the value replaces the value.
int Clamp(int value, int max) { return max && max < value ? max : value; }

int TextWidth(WINDOW win, const char *text) { return text && text[0] ? xvt_dwin_get_text_width(win, text, -1) : 0; }

// A text as a control can hold it.
std::string ControlText(const char *text) {
    std::string t = text ? text : "";
    // One byte is kept back for the terminating null, so the longest result has XVT_CTL_TEXT_MAX -
    // 1 bytes. SyncText relies on this when it compares with a title read back into a buffer of
    // that size.
    if (t.size() >= XVT_CTL_TEXT_MAX)
        t.resize(XVT_CTL_TEXT_MAX - 1);
    return t;
}

// Allocates the record and registers it in both maps before any control exists. A widget whose
// control or frame could not be created is therefore still freed by wt_window_gone.
wt_widget_t *NewWidget(const wd_placement_t *placement, wf_window_t *window) {
    if (!placement || !placement->child || !window)
        return nullptr;
    wt_widget_t *w = (wt_widget_t *)std::calloc(1, sizeof *w);
    if (!w)
        return nullptr;
    // The placement is copied because the constructors write derived sizes into it, and the
    // definition's own placement must stay unchanged. Sizes left at 0 are then taken from the
    // child definition, and those still 0 are worked out by the constructor.
    w->placement = *placement;
    const wd_def_t *def = placement->child;
    if (!w->placement.min_x)
        w->placement.min_x = def->min_x;
    if (!w->placement.min_y)
        w->placement.min_y = def->min_y;
    if (!w->placement.max_x)
        w->placement.max_x = def->max_x;
    if (!w->placement.max_y)
        w->placement.max_y = def->max_y;
    w->def = placement->child;
    w->window = window;
    // No frame member yet; Place fills in the real number. The other fields start as zero from
    // calloc, which is also why the record is released with free.
    w->member = -1;
    widgets[w];
    byWindow[window].push_back(w);
    return w;
}

RCT Placeholder() {
    RCT r;
    xvt_rect_set(&r, -1000, -1000, 100, 100);
    return r;
}

// Controls in nested frames draw from the same counter, so ids do not repeat within a window.
int NextId(wf_window_t *window) { return window->nextControlId++; }

// --- Images ------------------------------------------------------------------------

// Ids a resource can have: a 16-bit positive number.
enum { IMAGE_FIRST_ID = 1, IMAGE_LAST_ID = 32767 };

// Kept for the life of the program (never destroyed, so still reachable at
// its end).
std::vector<XVT_IMAGE> &images = *new std::vector<XVT_IMAGE>, &greyed = *new std::vector<XVT_IMAGE>;

// The resource id of an image reference; 0 for none.
int ImageId(const char *ref) {
    // Accepts "#" with decimal digits, or the name of a stored image definition. "#120" gives 120,
    // while "#", "#0", "#12a" and "#40000" give 0.
    if (!ref || !ref[0])
        return 0;
    long id = 0;
    if (ref[0] == '#') {
        const char *p = ref + 1;
        if (!*p)
            return 0;
        for (; *p; p++) {
            if (*p < '0' || *p > '9')
                return 0;
            id = id * 10 + (*p - '0');
            // Testing after each digit stops a long digit string before the number can overflow.
            if (id > IMAGE_LAST_ID)
                return 0;
        }
    } else {
        const wd_def_t *def = wd_get(ref);
        if (!def || def->kind != WD_IMAGE)
            return 0;
        id = def->image.id;
    }
    return id >= IMAGE_FIRST_ID && id <= IMAGE_LAST_ID ? (int)id : 0;
}

// Returns the entry for an id, growing the table when needed: the first use makes 2000 entries,
// and id 2500 grows it to 2501. The pointer holds only until the same table grows again.
XVT_IMAGE *Slot(std::vector<XVT_IMAGE> &table, int id) {
    if (table.empty())
        table.resize(2000, nullptr);
    if ((size_t)id >= table.size())
        table.resize((size_t)id + 1, nullptr);
    return &table[(size_t)id];
}

XVT_IMAGE ImageById(int id, bool grey) {
    if (!id)
        return nullptr;
    // This pointer survives the later Slot call for the greyed copy, since that call can resize
    // only the other table.
    XVT_IMAGE *image = Slot(images, id);
    // A failed load leaves the entry null, so the next request tries again. A successful one is
    // shared by later callers, who must not destroy the image.
    if (!*image)
        *image = xvt_res_get_image(id);
    if (!*image || !grey)
        return *image;
    XVT_IMAGE *g = Slot(greyed, id);
    // The greyed copy is made at the first request for it, from the normal image, which is known
    // to be loaded here.
    if (!*g)
        *g = draw_image_disable(*image);
    return *g;
}

// --- Image and toggle buttons ---------------------------------------------------------

void Face(WINDOW ctl, wt_widget_t *w) {
    // Draws the whole face of an image or toggle button from its current state: background, then
    // picture or title, then border. The button and toggle fields of the definition are read
    // according to its kind.
    const wd_def_t *def = w->def;
    bool toggle = def->kind == WD_TOGGLE_BUTTON;
    int flat = toggle ? def->toggle.flat : def->button.flat;
    const char *up = toggle ? def->toggle.up_image : def->button.up_image;
    const char *down = toggle ? def->toggle.down_image : def->button.down_image;
    int state = toglbutn_get_state(ctl);
    // States other than these two are drawn as pressed, including the disabled down state.
    bool isUp = state == TB_UP || state == TB_DISABLED;
    bool disabled = state == TB_DISABLED || state == TB_DOWN_DISABLED;
    bool pressed = !isUp;
    // A pressed button that is not flat moves its content one pixel right and down. A flat one has
    // no border to sink, so its content stays in place.
    int shift = pressed && !flat ? 1 : 0;

    DRAW_CTOOLS saved, t;
    // The control's drawing tools are saved here and put back at the end, so the colours set for
    // the face do not stay behind.
    xvt_dwin_get_draw_ctools(ctl, &saved);
    t = saved;
    t.pen = CPEN{1, PAT_SOLID, P_SOLID, COLOR_LTGRAY};
    t.brush = CBRUSH{PAT_SOLID, COLOR_LTGRAY};
    t.mode = M_COPY;
    t.fore_color = COLOR_BLACK;
    t.back_color = COLOR_LTGRAY;
    t.opaque_text = false;
    xvt_dwin_set_draw_ctools(ctl, &t);
    xvt_dwin_clear(ctl, flat || isUp ? COLOR_LTGRAY : toggle ? XVT_MAKE_COLOR(0xDF, 0xDF, 0xDF) : COLOR_GRAY);

    RCT client;
    xvt_vobj_get_client_rect(ctl, &client);
    if (up || down) {
        // The down image is used only while pressed, and a button without one keeps showing its up
        // image.
        const char *ref = pressed && down ? down : up;
        int iw, ih;
        im_size(ref, &iw, &ih);
        // A 24 pixel wide image in a 40 pixel wide control starts at 8, or at 9 while pressed. The
        // rectangle may run on to the client's edge because im_draw trims it to the image's size.
        int x = (client.right - client.left - iw) / 2 + shift;
        int y = (client.bottom - client.top - ih) / 2 + shift;
        RCT r;
        xvt_rect_set(&r, x, y, client.right, client.bottom);
        im_draw(ctl, &r, ref, !disabled);
    } else {
        int inset = flat ? 2 : 3;
        RCT r;
        xvt_rect_set(&r, client.left + inset + shift, client.top + inset + shift, client.right - inset + shift,
                     client.bottom - inset + shift);
        const char *text = pressed && toggle && def->toggle.down_title ? def->toggle.down_title : def->title;
        if (!text)
            text = "";
        // Disabled text is drawn twice for an etched look: first in the highlight colour one pixel
        // right and down, then in the shadow colour at its normal place.
        if (disabled) {
            RCT h = r;
            xvt_rect_offset(&h, 1, 1);
            xvt_dwin_set_fore_color(ctl, gui_color(nullptr, "3Dhighlight"));
            xvt_dwin_set_back_color(ctl, COLOR_LTGRAY);
            DRAW_CTOOLS o;
            xvt_dwin_get_draw_ctools(ctl, &o);
            o.opaque_text = true;
            xvt_dwin_set_draw_ctools(ctl, &o);
            draw_textrect(ctl, &h, "center", text);
            // The second pass must be transparent, or its background would cover the highlight
            // just drawn.
            o.opaque_text = false;
            o.fore_color = gui_color(nullptr, "3Dshadow");
            xvt_dwin_set_draw_ctools(ctl, &o);
        }
        draw_textrect(ctl, &r, "center", text);
    }
    if (!flat)
        draw_frame(ctl, &client, isUp ? "raised" : "sunken", "button");
    xvt_dwin_set_draw_ctools(ctl, &saved);
}

long ImageButtonHandler(WINDOW ctl, EVENT *ev) {
    // There is no widget before Place attaches the record, nor after wt_window_gone detaches it.
    // Events in those periods, such as those sent during creation, go straight to the toggle
    // button's own handler.
    wt_widget_t *w = wt_widget_of(ctl);
    if (!w || !ev)
        return toglbutn_eh(ctl, ev);
    switch (ev->type) {
    case E_UPDATE:
        xvtcm_eh_start(ctl, ev);
        Face(ctl, w);
        xvtcm_eh_end(ctl, ev);
        return 0;
    case E_MOUSE_DOWN:
        xvt_win_release_pointer();
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT) {
            RCT outer;
            xvt_vobj_get_outer_rect(ctl, &outer);
            PNT p = ev->v.mouse.where;
            // The click is relative to the control, but the context menu is requested for the
            // window, so the control's origin is added. A click at (5, 3) in a control at (100,
            // 40) becomes (105, 43).
            p.h = xvt_coord((long)p.h + outer.left);
            p.v = xvt_coord((long)p.v + outer.top);
            cm_request(w->window->window, p, w);
            return 0;
        }
        break;
    case E_MOUSE_UP:
    case E_MOUSE_DBL:
        xvt_win_release_pointer();
        // The press of the right button was not passed on, so its release and double click are
        // kept from the toggle button as well.
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT)
            return 0;
        break;
    default:
        break;
    }
    return toglbutn_eh(ctl, ev);
}

// --- Bindings ----------------------------------------------------------------------

fr_t *Frame(wt_widget_t *w) { return w->parent; }

// Lays the widget's frame out again; a nested frame that is still being
// built (not yet in its enclosing frame) is laid out by its builder.
void Relayout(wt_widget_t *w) {
    // A frame counts as ready when it is the window's root or already has a parent. Place binds a
    // nested frame's children before that frame joins its own parent, and without this test each
    // of them could trigger a layout too early.
    fr_t *fr = w->parent;
    if (!fr || (fr != w->window->root && !fr->parent))
        return;
    RCT r;
    // When the frame has no rectangle to report, a large area is used so that the packing is not
    // limited by space.
    if (!fr_rect(fr, &r))
        xvt_rect_set(&r, 0, 0, 8000, 8000);
    fr_repack(fr, &r, 1);
}

// Hiding or showing changes the room the other members get, so the frame is laid out again.
// ShowEnable needs no such step because the sizes stay the same.
void ShowVisible(wt_widget_t *w, str_t *value) {
    if (vr_to_bool(value))
        fr_parcel_show(Frame(w), w->member);
    else
        fr_parcel_hide(Frame(w), w->member);
    Relayout(w);
}

// A null value is ignored, so the widget keeps its current visibility.
void OnVisible(const char *, str_t *value, void *data) {
    if (value)
        ShowVisible((wt_widget_t *)data, value);
}

void ShowEnable(wt_widget_t *w, str_t *value) {
    if (vr_to_bool(value))
        fr_parcel_enable(Frame(w), w->member);
    else
        fr_parcel_disable(Frame(w), w->member);
}

void OnEnable(const char *, str_t *value, void *data) {
    if (value)
        ShowEnable((wt_widget_t *)data, value);
}

// With a value in the definition, the box is checked when the variable equals it, ignoring case;
// without one, the variable is read as a boolean. The control is touched only when its state
// differs.
void SyncCheckbox(wt_widget_t *w) {
    const char *want = w->def->check.value;
    str_t *v = Get(w, w->def->check.var);
    bool checked = want ? (v && !strcasecmp(str(v), want)) : vr_to_bool(v);
    if (xvt_ctl_is_checked(w->control) != checked)
        xvt_ctl_set_checked(w->control, checked);
}

void SyncRadio(wt_widget_t *w) {
    const char *want = w->def->check.value;
    str_t *v = Get(w, w->def->check.var);
    // Unlike the checkbox, the radio button compares its value with case, so "Red" does not match
    // "red".
    bool checked = want ? (v && !strcmp(str(v), want)) : vr_to_bool(v);
    if (xvt_ctl_is_checked(w->control) == checked)
        return;
    if (checked) {
        // The group passed here holds only this button, so its neighbours are not changed. Buttons
        // sharing a variable are cleared by their own listeners when the value no longer matches
        // theirs.
        xvt_ctl_check_radio_button(w->control, &w->control, 1);
    } else {
        // A radio button is cleared by checking another one in the same group. The window's hidden
        // button takes the check, which leaves this one unchecked with no visible button selected.
        WINDOW pair[2] = {w->control, w->window->radioGroup};
        if (pair[1])
            xvt_ctl_check_radio_button(pair[1], pair, 2);
        else
            xvt_ctl_set_checked(w->control, false);
    }
}

void OnCheck(const char *, str_t *value, void *data) {
    wt_widget_t *w = (wt_widget_t *)data;
    if (!value)
        return;
    if (w->def->kind == WD_CHECKBOX)
        SyncCheckbox(w);
    else
        SyncRadio(w);
}

// Sets the title only when the text differs. When the user types, wt_control_event sets the
// variable and this listener then finds the same text, so the entry is not rewritten during
// editing.
void SyncText(wt_widget_t *w, str_t *value) {
    if (!value)
        return;
    std::string want = ControlText(str(value));
    char have[XVT_CTL_TEXT_MAX];
    xvt_vobj_get_title(w->control, have, sizeof have);
    if (want != have)
        xvt_vobj_set_title(w->control, want.c_str());
}

void OnText(const char *, str_t *value, void *data) { SyncText((wt_widget_t *)data, value); }

long ReadLong(wt_widget_t *w, const char *name) { return name ? vr_to_long(Get(w, name)) : 0; }

// Reads all four variables again, whichever changed, and fits them together before setting the
// control. Only the control gets the adjusted numbers; the variables keep what was written to
// them.
void UpdateScroll(wt_widget_t *w) {
    const wd_scroll_fields_t &s = w->def->scroll;
    long low = ReadLong(w, s.low), high = ReadLong(w, s.high);
    long pos = ReadLong(w, s.position), thumb = ReadLong(w, s.thumb_size);
    // The ends are held within the signed 16-bit range before the position is fitted between them.
    if (low < -32768)
        low = -32768;
    if (high > 32767)
        high = 32767;
    if (low == high) {
        pos = thumb = 0;
    } else if (pos < low) {
        pos = low;
    } else if (pos > high - thumb) {
        // The thumb takes up part of the range: with 0 to 100 and a thumb of 20, a position of 95
        // becomes 80.
        pos = high - thumb;
    } else if (thumb < 0) {
        thumb = 0;
    }
    xvt_sbar_set_range(w->control, HVSCROLL, (int)low, (int)high);
    xvt_sbar_set_pos(w->control, HVSCROLL, (int)pos);
    xvt_sbar_set_proportion(w->control, HVSCROLL, (int)thumb);
}

void OnScroll(const char *, str_t *value, void *data) {
    if (value)
        UpdateScroll((wt_widget_t *)data);
}

// Brings the widget in line with its variables, then starts listening. It needs the parent frame
// and member number, so Place calls it last.
void Bind(wt_widget_t *w) {
    const wd_def_t *def = w->def;
    if (def->visible) {
        str_t *v = Get(w, def->visible);
        // A missing variable is created as true, so a widget starts visible unless told otherwise.
        // It is set before Listen, so this widget's own listener is not yet registered for that
        // first write.
        if (!v)
            Set(w, def->visible, "#t");
        else
            ShowVisible(w, v);
        Listen(w, def->visible, OnVisible);
    }
    if (def->enable) {
        str_t *v = Get(w, def->enable);
        if (!v)
            Set(w, def->enable, "#t");
        else
            ShowEnable(w, v);
        Listen(w, def->enable, OnEnable);
    }
    // Nested frames and empty spaces have no control to follow a value; visibility and enabling
    // are all they can be bound to.
    if (!w->control)
        return;
    switch (def->kind) {
    case WD_CHECKBOX:
    case WD_RADIOBUTTON:
        if (!def->check.var)
            break;
        if (!Get(w, def->check.var))
            Set(w, def->check.var, "");
        if (def->kind == WD_CHECKBOX)
            SyncCheckbox(w);
        else
            SyncRadio(w);
        Listen(w, def->check.var, OnCheck);
        break;
    case WD_ENTRY:
        if (!def->entry.var)
            break;
        SyncText(w, Get(w, def->entry.var));
        Listen(w, def->entry.var, OnText);
        break;
    case WD_TEXT:
        // There is no first synchronisation here, because wt_new_text has already chosen the
        // starting text. A title therefore shows until the variable next changes, and is then
        // replaced by its value.
        if (def->entry.var)
            Listen(w, def->entry.var, OnText);
        break;
    case WD_HSCROLL:
    case WD_VSCROLL:
        if (!def->scroll.position)
            break;
        // The bar is left as created until its position variable has a value. Listening to all
        // four names starts regardless, and Listen skips those the definition leaves out.
        if (Get(w, def->scroll.position))
            UpdateScroll(w);
        for (const char *name : {def->scroll.position, def->scroll.low, def->scroll.high, def->scroll.thumb_size})
            Listen(w, name, OnScroll);
        break;
    default:
        break;
    }
}

// Adds the widget to the frame with its placement and binds it.
void Place(fr_t *frame, wt_widget_t *w) {
    const wd_placement_t &p = w->placement;
    int member;
    if (w->control) {
        member = fr_append_window(frame, 0, w->control, p.min_x, p.min_y, p.flags);
        // The record must be attached before Bind runs, since wt_widget_of finds a widget through
        // this data value.
        xvt_vobj_set_data(w->control, (long)w);
    } else if (w->frame) {
        member = fr_append_frame(frame, 0, w->frame, p.min_x, p.min_y, p.flags);
    } else {
        // A widget with neither control nor frame still takes up its requested size as an empty
        // space.
        member = fr_append_space(frame, 0, p.min_x, p.min_y, p.flags);
    }
    w->member = member;
    w->parent = frame;
    // A widget the frame refused stays registered but unbound, so no listener can act on a member
    // that does not exist.
    if (member < 0)
        return;
    fr_parcel_maxsize(frame, member, p.max_x, p.max_y);
    fr_parcel_expand(frame, member, p.weight_x, p.weight_y);
    // The packing is addressed by parcel index, not by member number, so the member is translated
    // first.
    pk_pad(fr_packing(frame), fr_parcel_index(frame, member), p.ipad_x, p.ipad_y, p.pad_x, p.pad_y);
    Bind(w);
}

}  // namespace

// --- Constructors ---------------------------------------------------------------------

wt_widget_t *wt_new_frame(const wd_placement_t *placement, wf_window_t *window) {
    wt_widget_t *w = NewWidget(placement, window);
    if (!w)
        return nullptr;
    const wd_def_t *def = w->def;
    w->frame = fr_new(window->window, def->title, def->kind == WD_FRAME ? def->frame.relief : nullptr, nullptr,
                      nullptr, 1);
    wd_placement_t &p = w->placement;
    // This covers only the title and its margin: a title 50 pixels wide asks for 60.
    // wt_build_children raises the size afterwards if the children need more.
    if (!p.min_x)
        p.min_x = Clamp(TextWidth(window->window, def->title) + 10, p.max_x);
    return w;
}

wt_widget_t *wt_new_button(const wd_placement_t *placement, wf_window_t *window) {
    wt_widget_t *w = NewWidget(placement, window);
    if (!w)
        return nullptr;
    const wd_def_t *def = w->def;
    wd_placement_t &p = w->placement;
    bool toggle = def->kind == WD_TOGGLE_BUTTON;
    const char *up = toggle ? def->toggle.up_image : def->button.up_image;
    const char *down = toggle ? def->toggle.down_image : def->button.down_image;
    int flat = toggle ? def->toggle.flat : def->button.flat;
    bool image = up || down;
    int stdHeight = Attr(ATTR_CTL_BUTTON_HEIGHT);
    RCT r = Placeholder();
    int id = NextId(window);
    // Only a plain text button uses the native push button. Images and toggles use the toggle
    // button control with ImageButtonHandler, which draws the face.
    if (!image && !toggle) {
        w->control = xvt_ctl_create(WC_PUSHBUTTON, &r, def->title ? def->title : "", window->window, 0, 0, id);
    } else {
        const char *title = image ? "" : def->title ? def->title : "";
        const char *labels[2] = {title, "STATE=PUSH"};
        // A toggle passes one label, which leaves out "STATE=PUSH"; an image button passes both.
        w->control = toglbutn_create(id, &r, labels, toggle ? 1 : 2, window->window, 0, 0, ImageButtonHandler);
    }
    int iw = 0, ih = 0;
    if (image)
        im_size(up ? up : down, &iw, &ih);
    // A 24 by 16 image asks for 28 by 20, or for exactly 24 by 16 when flat. The up image decides
    // the size if there is one.
    int border = flat ? 0 : 4;
    if (!p.min_y) {
        if (image) {
            p.min_y = ih + border;
        } else {
            p.min_y = stdHeight;
            RaiseMax(p.max_y, p.min_y);
        }
    }
    if (!p.min_x) {
        if (image) {
            p.min_x = iw + border;
        } else {
            // A text button is at least three times as wide as the standard height. With a height
            // of 25, a 40 pixel title gives 75 and a 90 pixel title gives 100; a maximum of 80
            // would cut the latter to 80.
            int width = 3 * stdHeight, text = TextWidth(window->window, def->title) + 10;
            p.min_x = Clamp(width > text ? width : text, p.max_x);
        }
    }
    return w;
}

namespace {

wt_widget_t *NewCheck(const wd_placement_t *placement, wf_window_t *window, int type) {
    wt_widget_t *w = NewWidget(placement, window);
    if (!w)
        return nullptr;
    const wd_def_t *def = w->def;
    wd_placement_t &p = w->placement;
    RCT r = Placeholder();
    w->control = xvt_ctl_create(type, &r, def->title ? def->title : "", window->window, 0, 0, NextId(window));
    // The height is settled first because the width includes it as room for the mark: a 50 pixel
    // title with a height of 20 asks for 74.
    if (!p.min_y) {
        p.min_y = Attr(ATTR_CTL_CHECKBOX_HEIGHT);
        RaiseMax(p.max_y, p.min_y);
    }
    if (!p.min_x)
        p.min_x = Clamp(TextWidth(window->window, def->title) + p.min_y + 4, p.max_x);
    return w;
}

}  // namespace

wt_widget_t *wt_new_checkbox(const wd_placement_t *placement, wf_window_t *window) {
    return NewCheck(placement, window, WC_CHECKBOX);
}

wt_widget_t *wt_new_radiobutton(const wd_placement_t *placement, wf_window_t *window) {
    return NewCheck(placement, window, WC_RADIOBUTTON);
}

wt_widget_t *wt_new_entry(const wd_placement_t *placement, wf_window_t *window) {
    wt_widget_t *w = NewWidget(placement, window);
    if (!w)
        return nullptr;
    wd_placement_t &p = w->placement;
    RCT r = Placeholder();
    // Created empty; Bind fills in the variable's text once the entry is placed. No width is
    // derived, so one not given in the placement or definition stays 0.
    w->control = xvt_ctl_create(WC_EDIT, &r, "", window->window, 0, 0, NextId(window));
    if (!p.min_y) {
        p.min_y = Attr(ATTR_CTL_EDIT_HEIGHT);
        RaiseMax(p.max_y, p.min_y);
    }
    return w;
}

wt_widget_t *wt_new_text(const wd_placement_t *placement, wf_window_t *window) {
    wt_widget_t *w = NewWidget(placement, window);
    if (!w)
        return nullptr;
    const wd_def_t *def = w->def;
    wd_placement_t &p = w->placement;
    std::string text;
    // The title wins over the variable. The text chosen here also sets the minimum width, which is
    // not worked out again when the variable later changes.
    if (def->title)
        text = ControlText(def->title);
    else if (str_t *v = Get(w, def->entry.var))
        text = ControlText(str(v));
    RCT r = Placeholder();
    w->control = xvt_ctl_create(WC_TEXT, &r, text.c_str(), window->window, 0, 0, NextId(window));
    if (!p.min_y) {
        p.min_y = Attr(ATTR_CTL_STATIC_TEXT_HEIGHT);
        RaiseMax(p.max_y, p.min_y);
    }
    if (!p.min_x)
        p.min_x = Clamp(TextWidth(window->window, text.c_str()), p.max_x);
    return w;
}

wt_widget_t *wt_new_scroll(const wd_placement_t *placement, wf_window_t *window) {
    wt_widget_t *w = NewWidget(placement, window);
    if (!w)
        return nullptr;
    wd_placement_t &p = w->placement;
    bool vertical = w->def->kind == WD_VSCROLL;
    RCT r = Placeholder();
    w->control = xvt_ctl_create(vertical ? WC_VSCROLL : WC_HSCROLL, &r, "", window->window, 0, 0, NextId(window));
    // The toolkit gives the bar's thickness. The length, if not given, falls back to the same
    // number below, so a 16 pixel wide vertical bar asks for at least 16 by 16.
    if (vertical && !p.min_x) {
        p.min_x = Attr(ATTR_CTL_VSCROLL_WIDTH);
        RaiseMax(p.max_x, p.min_x);
    } else if (!vertical && !p.min_y) {
        p.min_y = Attr(ATTR_CTL_HSCROLL_HEIGHT);
        RaiseMax(p.max_y, p.min_y);
    }
    if (!p.min_x)
        p.min_x = p.min_y;
    if (!p.min_y)
        p.min_y = p.min_x;
    return w;
}

wt_widget_t *wt_new_progress(const wd_placement_t *placement, wf_window_t *window) {
    wt_widget_t *w = NewWidget(placement, window);
    if (!w)
        return nullptr;
    const wd_def_t *def = w->def;
    wd_placement_t &p = w->placement;
    w->control = progress_create(NextId(window), -1000, -1000, -900, -900, 0, 0, window->window, 0, 0, "");
    const char *title = def->title ? def->title : "";
    if (!p.min_y)
        p.min_y = 14;
    // Uses the height settled just above: a 60 pixel title with a height of 14 asks for 92.
    if (!p.min_x)
        p.min_x = Clamp(TextWidth(window->window, title) + p.min_y + 18, p.max_x);
    if (!p.min_x)
        p.min_x = 14;
    // The label is set only if the bar is wider than tall, or if its placement flags include one
    // of those listed. A narrow upright bar without them stays unlabelled.
    bool room = p.min_y < p.min_x || (p.flags & (PK_EXPAND_X | PK_TOP | PK_BOTTOM));
    if (room && title[0])
        progress_set_label(w->control, title);
    return w;
}

// --- Building ---------------------------------------------------------------------------

void wt_build_children(fr_t *frame, const wd_def_t *def, wf_window_t *window) {
    if (!frame || !def || !window || (def->kind != WD_WINDOW && def->kind != WD_FRAME))
        return;
    vct_t *children = def->kind == WD_WINDOW ? def->window.children : def->frame.children;
    for (int i = 0; i < vct_size(children); i++) {
        const wd_placement_t *p = (const wd_placement_t *)vct_get(children, (unsigned)i);
        if (!p || !p->child)
            continue;
        wt_widget_t *w = nullptr;
        switch (p->child->kind) {
        case WD_FRAME: {
            w = wt_new_frame(p, window);
            if (!w || !w->frame)
                break;
            if (vct_size(p->child->frame.children) > 0) {
                wt_build_children(w->frame, p->child, window);
                RCT big;
                xvt_rect_set(&big, 0, 0, 4000, 4000);
                // A trial layout in a very large area, so that fr_minxy reports what the children
                // need and not what a small rectangle allowed. If they need 120 by 80 and the
                // placement has a minimum of 100 by 90 and a maximum width of 110, the result is a
                // minimum of 120 by 90 and a maximum width of 120.
                fr_repack(w->frame, &big, 0);
                int mw, mh;
                fr_minxy(w->frame, &mw, &mh);
                wd_placement_t &pl = w->placement;
                if (pl.min_x < mw)
                    pl.min_x = mw;
                if (pl.min_y < mh)
                    pl.min_y = mh;
                RaiseMax(pl.max_x, pl.min_x);
                RaiseMax(pl.max_y, pl.min_y);
            }
            break;
        }
        case WD_BUTTON:
        case WD_TOGGLE_BUTTON:
            w = wt_new_button(p, window);
            break;
        case WD_CHECKBOX:
            w = wt_new_checkbox(p, window);
            break;
        case WD_RADIOBUTTON:
            // Made once per window, before its first radio button, for SyncRadio to move the check
            // to. It has id -1 and no widget record, so it uses up no control id.
            if (!window->radioGroup) {
                RCT r;
                xvt_rect_set(&r, 0, 0, 20, 100);
                window->radioGroup =
                    xvt_ctl_create(WC_RADIOBUTTON, &r, "", window->window, CTL_FLAG_INVISIBLE, 0, -1);
            }
            w = wt_new_radiobutton(p, window);
            break;
        case WD_ENTRY:
            w = wt_new_entry(p, window);
            break;
        case WD_TEXT:
            w = wt_new_text(p, window);
            break;
        case WD_HSCROLL:
        case WD_VSCROLL:
            w = wt_new_scroll(p, window);
            break;
        case WD_PROGRESS_BAR:
            w = wt_new_progress(p, window);
            break;
        default:
            break;
        }
        if (w)
            Place(frame, w);
    }
}

wt_widget_t *wt_widget_of(WINDOW ctl) {
    if (!xvt_win_is_valid(ctl))
        return nullptr;
    wt_widget_t *w = (wt_widget_t *)xvt_vobj_get_data(ctl);
    // The order of the tests matters: the data value may not be a widget at all, so the record is
    // read only after the map confirms that the pointer is a live one.
    return w && widgets.count(w) && w->control == ctl ? w : nullptr;
}

void wt_control_event(WINDOW win, EVENT *ev) {
    if (!ev || ev->type != E_CONTROL)
        return;
    WINDOW ctl = ev->v.ctl.win;
    wt_widget_t *w = wt_widget_of(ctl);
    if (!w || w->window->window != win)
        return;
    const wd_def_t *def = w->def;
    int type = xvt_vobj_get_type(ctl);
    switch (def->kind) {
    case WD_BUTTON:
        if (def->button.var)
            vr_setf(Resolve(w, def->button.var), def->button.value ? def->button.value : "#t");
        break;
    case WD_RADIOBUTTON:
        // Only the variable is set here; the mark follows through OnCheck, which also clears the
        // other buttons bound to that variable.
        if (type == WC_RADIOBUTTON && def->check.var)
            Set(w, def->check.var, def->check.value ? def->check.value : "#t");
        break;
    case WD_CHECKBOX:
        if (type != WC_CHECKBOX || !def->check.var)
            break;
        // The state read here is the one before the click takes effect, so a checked box writes
        // its "off" value. That is "#f" for a boolean box and "" for one with a text value: with
        // "bold", clicks alternate between "bold" and "".
        if (xvt_ctl_is_checked(ctl)) {
            const char *value = def->check.value;
            Set(w, def->check.var, !value || vr_is_boolean_asciiz_true_string(value) ? "#f" : "");
        } else {
            Set(w, def->check.var, def->check.value ? def->check.value : "#t");
        }
        break;
    case WD_HSCROLL:
    case WD_VSCROLL: {
        // The bar is moved to the reported position first, so it follows the user even when no
        // position variable is bound.
        int pos = ev->v.ctl.ci.v.scroll.pos;
        if (xvt_sbar_get_pos(ctl, HVSCROLL) != pos)
            xvt_sbar_set_pos(ctl, HVSCROLL, pos);
        if (def->scroll.position)
            Set(w, def->scroll.position, vr_from_long(pos, nullptr));
        break;
    }
    case WD_ENTRY:
        // Gaining or losing the focus does not change the text, so only real edits reach the
        // variable.
        if (type == WC_EDIT && !ev->v.ctl.ci.v.edit.focus_change && def->entry.var) {
            char text[XVT_CTL_TEXT_MAX];
            xvt_vobj_get_title(ctl, text, sizeof text);
            Set(w, def->entry.var, text);
        }
        break;
    default:
        break;
    }
}

// Releases all widgets of a window. The window record serves only as a key here, and a second call
// for the same window finds nothing to do.
void wt_window_gone(wf_window_t *window) {
    auto it = byWindow.find(window);
    if (it == byWindow.end())
        return;
    for (wt_widget_t *w : it->second) {
        // The listeners go first, because each holds the raw widget pointer and would otherwise be
        // called with freed memory at the next change.
        for (const Binding &b : widgets[w])
            vr_drop(b.name.c_str(), b.callback, w);
        // A control may outlive its widget for a while. Clearing its data makes wt_widget_of
        // return null for it, so late events no longer reach the record.
        if (xvt_win_is_valid(w->control) && xvt_vobj_get_data(w->control) == (long)w)
            xvt_vobj_set_data(w->control, 0);
        widgets.erase(w);
        std::free(w);
    }
    byWindow.erase(it);
}

// --- Images -------------------------------------------------------------------------------

XVT_IMAGE im_get(const char *ref, int greyed) { return ImageById(ImageId(ref), greyed); }

XVT_IMAGE im_get_id(int id, int greyed) {
    // Ids outside 1 to 32767 become 0, for which ImageById returns null without touching the
    // tables.
    return ImageById(id >= IMAGE_FIRST_ID && id <= IMAGE_LAST_ID ? id : 0, greyed);
}

const char *im_size(const char *ref, int *width, int *height) {
    // An unknown or unloadable image reports 0 by 0, so callers can compute with the result
    // without testing it. Either output pointer may be null.
    short w = 0, h = 0;
    XVT_IMAGE image = ImageById(ImageId(ref), false);
    if (image)
        xvt_image_get_dimensions(image, &w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
    return ref;
}

WINDOW im_draw(WINDOW win, const RCT *rct, const char *ref, int enabled) {
    // Draws nothing for a null rectangle or an image that cannot be found. A disabled image uses
    // the cached greyed copy.
    XVT_IMAGE image = rct ? ImageById(ImageId(ref), !enabled) : nullptr;
    if (!image)
        return win;
    short iw, ih;
    xvt_image_get_dimensions(image, &iw, &ih);
    RCT dest = *rct;
    if (dest.right - dest.left > iw)
        dest.right = xvt_coord((long)dest.left + iw);
    if (dest.bottom - dest.top > ih)
        dest.bottom = xvt_coord((long)dest.top + ih);
    RCT source;
    // The source has the same size as the trimmed destination, so the image is cropped and not
    // scaled. A 24 by 24 image in a rectangle 40 wide and 10 high is drawn 24 by 10, showing its
    // top 10 rows.
    xvt_rect_set(&source, 0, 0, dest.right - dest.left, dest.bottom - dest.top);
    xvt_dwin_draw_image(win, image, &dest, &source);
    return win;
}
