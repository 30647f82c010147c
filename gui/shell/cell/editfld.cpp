// The edit-field control: model, key table, nearest position, layout and
// drawing. Every position change goes through editfld_set_sel, which clamps,
// scrolls, redraws and notifies, so the handler never stores a position
// itself.
#include "gui/shell/cell/editfld.h"

#include <cstdlib>
#include <cstring>

#include "gui/shell/clipboard.h"

namespace {

// IsField compares this name with the kind the manager reports for a window, so the functions
// built on Model do nothing, or return an empty result, when given a window of another kind.
const char kKind[] = "edit_fld";
// The toolkit attribute that tells a colour display.
const long kAttrColorDisplay = ATTR_COLOR_DISPLAY;
// Where a position means "the end of the text".
const int kEnd = 10000;
const int kGrowStep = 100;
// The longest text plus its closing NUL: 4096 + 1 = 4097 bytes.
const int kMaxCapacity = EDITFLD_MAX_CHARS + 1;
// The property count of the field being created, for its E_CREATE: a field
// made without properties has no frame.
int vCreatingProps = 0;

int Length(const EditFieldModel *m) { return m->text ? (int)strlen(m->text) : 0; }

// Runs on E_DESTROY and is also registered as the manager's release function, so it may meet the
// same model twice; clearing the pointers makes a second run harmless. A null text is also the
// mark of a dead field that the event handler and the setters test for.
void ReleaseModel(void *model) {
    EditFieldModel *m = static_cast<EditFieldModel *>(model);
    free(m->text);
    m->text = nullptr;
    m->capacity = 0;
    if (m->font)
        xvt_font_destroy(m->font);
    m->font = nullptr;
}

// Grows the buffer in steps of 100 bytes (never beyond the maximum) until
// it holds need bytes; false when it cannot.
bool Reserve(EditFieldModel *m, int need) {
    if (need > kMaxCapacity)
        return false;
    if (m->text && m->capacity >= need)
        return true;
    // With capacity 100, a need of 101 gives 200; with capacity 4000, a need of 4097 steps to 4100
    // and is cut back to 4097.
    int cap = m->text ? m->capacity : 0;
    while (cap < need)
        cap += kGrowStep;
    if (cap > kMaxCapacity)
        cap = kMaxCapacity;
    // The result goes to a separate pointer because a failed realloc leaves the old block valid:
    // the field then keeps its text.
    char *grown = static_cast<char *>(realloc(m->text, (size_t)cap));
    if (!grown)
        return false;
    // A first block comes uninitialised, and the strlen calls below need a terminator to stop at.
    if (!m->text)
        grown[0] = 0;
    memset(grown + strlen(grown), 0, (size_t)cap - strlen(grown));
    m->text = grown;
    m->capacity = cap;
    return true;
}

void UseFont(WINDOW ctl, EditFieldModel *m) {
    if (m->font)
        xvt_dwin_set_font(ctl, m->font);
}

// Drawn width of the k characters from position i.
int W(WINDOW ctl, const EditFieldModel *m, int i, int k) {
    if (k <= 0 || !m->text)
        return 0;
    return xvt_dwin_get_text_width(ctl, m->text + i, k);
}

void Notify(WINDOW ctl, short code) {
    EditFieldNotice n;
    memset(&n, 0, sizeof n);
    n.head.code = code;
    xvtcm_notify(ctl, &n.head);
}

// The position whose character boundary is nearest to x.
int Nearest(WINDOW ctl, const EditFieldModel *m, int x) {
    // A binary search over prefix widths; S is the width scrolled out to the left. With 10-pixel
    // characters, left edge 2, five characters and no scrolling, x = 26 narrows to lo 2 and hi 3;
    // the middle of that character is 27, so the answer is 2, while x = 27 gives 3. An empty text
    // gives 0.
    int n = Length(m);
    int L = m->text_rect.left;
    int S = W(ctl, m, 0, m->first_visible);
    int lo = 0, hi = n;
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (x < L + W(ctl, m, 0, mid) - S)
            hi = mid;
        else
            lo = mid;
    }
    return x < L + W(ctl, m, 0, lo) + W(ctl, m, lo, hi - lo) / 2 - S ? lo : hi;
}

void DrawRun(WINDOW ctl, const EditFieldModel *m, int x, int from, int count, COLOR fore, COLOR back) {
    if (count <= 0)
        return;
    xvt_dwin_set_fore_color(ctl, fore);
    xvt_dwin_set_back_color(ctl, back);
    xvt_dwin_draw_text(ctl, x, m->baseline, m->text + from, count);
}

void Draw(WINDOW ctl, EditFieldModel *m) {
    if (!m->text || m->suspend_draw)
        return;
    UseFont(ctl, m);
    DRAW_CTOOLS saved;
    xvt_dwin_get_draw_ctools(ctl, &saved);
    // The frame lies outside text_rect, so it has to be drawn before the clip is set.
    if (m->border) {
        DRAW_CTOOLS t = saved;
        t.pen.width = 1;
        t.pen.pat = PAT_SOLID;
        t.pen.style = P_SOLID;
        t.pen.color = COLOR_BLACK;
        t.brush.pat = PAT_HOLLOW;
        xvt_dwin_set_draw_ctools(ctl, &t);
        RCT client;
        xvt_vobj_get_client_rect(ctl, &client);
        xvt_dwin_draw_rect(ctl, &client);
        xvt_dwin_set_draw_ctools(ctl, &saved);
    }
    const RCT &tr = m->text_rect;
    xvt_dwin_set_clip(ctl, &tr);
    int n = Length(m);
    int s = m->sel_start, e = m->sel_end;
    // The x of character 0, which lies left of the rectangle once the text is scrolled; the clip
    // cuts off what sticks out on either side.
    int x0 = tr.left - W(ctl, m, 0, m->first_visible);
    int xs = x0 + W(ctl, m, 0, s);
    int xe = xs + W(ctl, m, s, e - s);
    // Three runs cover the whole text: before, inside and after the selection. With an empty
    // selection the middle run has no characters and DrawRun skips it.
    DrawRun(ctl, m, x0, 0, s, m->text_color, m->back_color);
    DrawRun(ctl, m, xs, s, e - s, m->sel_text_color, m->sel_back_color);
    DrawRun(ctl, m, xe, e, n - e, m->text_color, m->back_color);
    // The rest of the line: a deletion must not leave characters behind.
    int xEnd = xe + W(ctl, m, e, n - e);
    if (xEnd < tr.right) {
        DRAW_CTOOLS t = saved;
        t.pen.pat = PAT_HOLLOW;
        t.brush.pat = PAT_SOLID;
        t.brush.color = m->back_color;
        xvt_dwin_set_draw_ctools(ctl, &t);
        RCT rest;
        xvt_rect_set(&rest, xEnd < tr.left ? tr.left : xEnd, tr.top, tr.right, tr.bottom);
        xvt_dwin_draw_rect(ctl, &rest);
    }
    if (m->caret_shown) {
        DRAW_CTOOLS t = saved;
        t.pen.width = 1;
        t.pen.pat = PAT_SOLID;
        t.pen.style = P_SOLID;
        t.pen.color = m->text_color;
        xvt_dwin_set_draw_ctools(ctl, &t);
        // PNT takes the vertical coordinate first. The caret spans the text rectangle's height,
        // ending on its last row.
        PNT a{tr.top, (short)m->caret_x}, b{(short)(tr.bottom - 1), (short)m->caret_x};
        xvt_dwin_draw_set_pos(ctl, a);
        xvt_dwin_draw_line(ctl, b);
    }
    xvt_dwin_set_draw_ctools(ctl, &saved);
    xvt_dwin_set_clip(ctl, nullptr);
}

// Scrolls so that the moving end of the selection is in view, places the
// caret at the selection's end and draws.
void Reveal(WINDOW ctl, EditFieldModel *m) {
    int n = Length(m);
    int start = m->sel_start, end = m->sel_end;
    // The end that is not the anchor is the one being moved. For an empty selection both ends are
    // equal, so the choice does not matter.
    int moving = start == m->anchor ? end : start;
    UseFont(ctl, m);
    int L = m->text_rect.left, R = m->text_rect.right;
    int &F = m->first_visible;
    if (F > n)
        F = n;
    // Scrolls back to one character before the moving end, so that its left neighbour shows too:
    // position 3 with F = 5 gives F = 2.
    if (moving <= F) {
        F = moving - 1 < 0 ? 0 : moving - 1;
    } else {
        // o is how many pixels the moving end lies beyond the right edge. With 10-pixel
        // characters, a width of 50, F = 0 and position 7, o is 20; Nearest finds 2 and the added
        // 1 gives F = 3, which puts the end at 40. The extra character makes up for Nearest
        // rounding down.
        int o = W(ctl, m, F, moving - F) - (R - L);
        if (o > 0) {
            int f = Nearest(ctl, m, L + o) + 1;
            F = f > n ? n : f;
        }
    }
    m->caret_shown = 0;
    int x = L + W(ctl, m, F, end - F);
    // The caret belongs to the selection's end even when the start is the moving end, so it stays
    // hidden while that end is out of view.
    if (end >= F && x <= R) {
        m->caret_shown = 1;
        m->caret_x = x;
    }
    Draw(ctl, m);
}

void Layout(WINDOW ctl, EditFieldModel *m) {
    UseFont(ctl, m);
    RCT client;
    xvt_vobj_get_client_rect(ctl, &client);
    int h = client.bottom - client.top, w = client.right - client.left;
    int lead = 0, a = 0, d = 0;
    xvt_dwin_get_font_metrics(ctl, &lead, &a, &d);
    // Centres ascent plus descent in the height, leaving the leading out. For h = 20, a = 11 and d
    // = 3 the text takes rows 3 to 17 and the baseline is 14, which is top + a.
    int top = (h - (a + d)) / 2;
    int left = m->border ? 2 : 0, right = m->border ? w - 2 : w;
    xvt_rect_set(&m->text_rect, left, top, right, top + a + d);
    m->baseline = (h + a - d) / 2;
}

// Deletes the selection; the caret goes to its start.
void DeleteSel(WINDOW ctl, EditFieldModel *m) {
    // The tail moves down together with its NUL. The text is shortened before the selection is set
    // because editfld_set_sel clamps to the current length. When nothing is selected both steps
    // change nothing, and no notice goes out.
    int s = m->sel_start, e = m->sel_end;
    if (s != e && m->text)
        memmove(m->text + s, m->text + e, strlen(m->text + e) + 1);
    editfld_set_sel(ctl, s, s);
}

// Inserts c at the caret; false (after a beep) when the field is full.
bool InsertChar(WINDOW ctl, EditFieldModel *m, char c) {
    int n = Length(m);
    // n + 2 covers the present text, the new character and the NUL.
    if (n >= EDITFLD_MAX_CHARS || !Reserve(m, n + 2)) {
        xvt_scr_beep();
        return false;
    }
    // Expects an empty selection, which ReplaceSel ensures by deleting first. The character must
    // be in the buffer before the caret moves, or s + 1 would be clamped back at the end of the
    // text.
    int s = m->sel_start;
    memmove(m->text + s + 1, m->text + s, (size_t)(n - s + 1));
    m->text[s] = c;
    editfld_set_sel(ctl, s + 1, s + 1);
    return true;
}

// Stops at the first character that does not fit; those already inserted stay, and the beep sounds
// once.
void ReplaceSel(WINDOW ctl, EditFieldModel *m, const char *text, int len) {
    DeleteSel(ctl, m);
    for (int i = 0; i < len; i++)
        if (!InsertChar(ctl, m, text[i]))
            break;
}

void Copy(const EditFieldModel *m) {
    int k = m->sel_end - m->sel_start;
    // An empty selection still hands the clipboard an empty list, a text of length 0.
    if (k <= 0) {
        const char *none[] = {nullptr};
        clipboard_put_text(none, 0, 0);
        return;
    }
    char *copy = static_cast<char *>(malloc((size_t)k + 1));
    if (!copy)
        return;
    memcpy(copy, m->text + m->sel_start, (size_t)k);
    copy[k] = 0;
    const char *lines[] = {copy, nullptr};
    clipboard_put_text(lines, 0, 0);
    free(copy);
}

void Paste(WINDOW ctl, EditFieldModel *m) {
    // The argument 1 asks for trimming, which turns inner tabs and line ends into blanks, as a
    // single-line field needs.
    char *got = clipboard_get_text_data(1);
    if (!got)
        return;
    // Drawn once at the end, not once per character.
    m->suspend_draw = 1;
    ReplaceSel(ctl, m, got, (int)strlen(got));
    m->suspend_draw = 0;
    // editfld_set_sel skipped its own Reveal during the insertion, so scrolling and drawing are
    // made up for here, after the flag is cleared; Draw does nothing while it is set.
    Reveal(ctl, m);
    Notify(ctl, EDITFLD_TEXT_CHANGED);
    clipboard_free_gotten_data(got);
}

void Key(WINDOW ctl, EditFieldModel *m, const EVENT *ev) {
    int ch = ev->v.chr.ch;
    bool shift = ev->v.chr.shift;
    int s = m->sel_start, e = m->sel_end;
    switch (ch) {
    case 8:
        // With no selection, the character before the caret is selected first and then deleted. At
        // position 0 the clamp leaves the selection empty and nothing is removed, but the text
        // notice is still sent. DeleteSel reads the selection from the model again, so the old s
        // and e do no harm.
        if (s == e)
            editfld_set_sel(ctl, s - 1, e);
        DeleteSel(ctl, m);
        Notify(ctl, EDITFLD_TEXT_CHANGED);
        return;
    case K_DEL:
    case K_CLEAR:
        if (s == e)
            editfld_set_sel(ctl, s, e + 1);
        DeleteSel(ctl, m);
        Notify(ctl, EDITFLD_TEXT_CHANGED);
        return;
    case 3:
    case K_COPY:
        Copy(m);
        return;
    case 24:
    case K_CUT:
        Copy(m);
        DeleteSel(ctl, m);
        Notify(ctl, EDITFLD_TEXT_CHANGED);
        return;
    case 22:
    case K_PASTE:
        Paste(ctl, m);
        return;
    case K_LEFT:
    case K_WLEFT:
        // Shift moves the start and keeps the end; without it the selection collapses one position
        // before its start. With 3 to 6 selected, Left goes to 2 and Right goes to 7.
        if (shift)
            editfld_set_sel(ctl, s - 1, e);
        else
            editfld_set_sel(ctl, s - 1, s - 1);
        return;
    case K_RIGHT:
    case K_WRIGHT:
        if (shift)
            editfld_set_sel(ctl, s, e + 1);
        else
            editfld_set_sel(ctl, e + 1, e + 1);
        return;
    case K_LHOME:
        if (shift)
            editfld_set_sel(ctl, 0, e);
        else
            editfld_set_sel(ctl, 0, 0);
        return;
    case K_LEND:
        // kEnd exceeds the longest text, so the clamp in editfld_set_sel turns it into the actual
        // length.
        if (shift)
            editfld_set_sel(ctl, s, kEnd);
        else
            editfld_set_sel(ctl, kEnd, kEnd);
        return;
    default:
        // Only printable ASCII is entered; other codes are ignored without a notice. A typed
        // character replaces the selection.
        if (ch >= 32 && ch <= 126) {
            char c = (char)ch;
            ReplaceSel(ctl, m, &c, 1);
            Notify(ctl, EDITFLD_TEXT_CHANGED);
        }
        return;
    }
}

void OnCreate(WINDOW ctl, EditFieldModel *m) {
    xvtcm_set_release(ctl, ReleaseModel);
    // The buffer is what makes the field live. If this fails, text stays null and editfld_create
    // destroys the control.
    Reserve(m, kGrowStep);
    m->text_color = COLOR_BLACK;
    m->back_color = COLOR_WHITE;
    if (xvt_vobj_get_attr(NULL_WIN, kAttrColorDisplay)) {
        m->sel_text_color = COLOR_BLACK;
        m->sel_back_color = XVT_MAKE_COLOR(128, 128, 128);
    } else {
        m->sel_text_color = COLOR_WHITE;
        m->sel_back_color = COLOR_BLACK;
    }
    const XvtProps *p = xvtcm_get_props(ctl);
    // Without properties border keeps the 0 of the zero-filled model.
    if (p && vCreatingProps > 0) {
        if (p->invisible)
            xvt_vobj_set_visible(ctl, false);
        m->border = p->noBorder ? 0 : 1;
    }
    DRAW_CTOOLS t;
    xvt_dwin_get_draw_ctools(ctl, &t);
    t.pen.pat = PAT_HOLLOW;
    // Opaque text paints the background behind the characters, which is how DrawRun makes the
    // selection colour visible.
    t.opaque_text = true;
    xvt_dwin_set_draw_ctools(ctl, &t);
}

bool IsField(WINDOW ctl) {
    const char *k = xvtcm_get_kind(ctl);
    return k && strcmp(k, kKind) == 0;
}

// The model, with its buffer, of a live field.
EditFieldModel *Model(WINDOW ctl) {
    // The kind is checked before the cast, since another control's model has a different layout.
    if (!IsField(ctl))
        return nullptr;
    return static_cast<EditFieldModel *>(xvtcm_get_model(ctl, sizeof(EditFieldModel)));
}

// The owner is stored only after xvtcm_create has returned, so events sent during creation,
// E_CREATE among them, go straight to the field.
long Handler(WINDOW ctl, EVENT *ev) {
    EditFieldModel *m = Model(ctl);
    if (m && m->owner && m->owner(ctl, ev, m->owner_data) == 0)
        return 0;
    return editfld_event(ctl, ev);
}

}  // namespace

EditFieldModel *editfld_model(WINDOW ctl) { return Model(ctl); }

long editfld_event(WINDOW ctl, EVENT *ev) {
    EditFieldModel *m = Model(ctl);
    if (!m || !ev)
        return 0;
    // Handled before the test for text, because the buffer does not exist until OnCreate has made
    // it.
    if (ev->type == E_CREATE) {
        OnCreate(ctl, m);
        return 0;
    }
    if (!m->text)
        return 0;  // gone: its buffer was freed with E_DESTROY
    // Paired with xvtcm_eh_end below; the cases leave by break, not return, so that the pair stays
    // complete.
    xvtcm_eh_start(ctl, ev);
    switch (ev->type) {
    case E_DESTROY:
        ReleaseModel(m);
        break;
    case E_FOCUS:
        Notify(ctl, ev->v.active ? EDITFLD_FOCUS_GAINED : EDITFLD_FOCUS_LOST);
        break;
    case E_SIZE:
        // Computes the text rectangle and baseline that Nearest, Reveal and Draw rely on.
        Layout(ctl, m);
        editfld_set_sel(ctl, m->sel_start, m->sel_end);
        break;
    case E_UPDATE:
        xvt_dwin_clear(ctl, m->back_color);
        Draw(ctl, m);
        break;
    case E_MOUSE_DOWN:
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT)
            break;
        {
            int p = Nearest(ctl, m, ev->v.mouse.where.h);
            editfld_set_sel(ctl, p, p);
            // With the pointer trapped, the moves and the release still arrive when the mouse
            // leaves the field. The empty selection set just before makes p the anchor of the
            // drag.
            xvt_win_trap_pointer(ctl);
            m->tracking = 1;
        }
        break;
    case E_MOUSE_MOVE:
        if (m->tracking) {
            int p = Nearest(ctl, m, ev->v.mouse.where.h);
            int a = m->anchor;
            // The two ends are put in order because editfld_set_sel collapses a reversed pair.
            // With anchor 5, a pointer at 2 selects 2 to 5, and one at 8 selects 5 to 8.
            editfld_set_sel(ctl, p < a ? p : a, p < a ? a : p);
        }
        break;
    case E_MOUSE_UP:
        if (m->tracking) {
            xvt_win_release_pointer();
            m->tracking = 0;
        }
        break;
    case E_MOUSE_DBL:
        editfld_set_sel(ctl, 0, kEnd);
        break;
    case E_CHAR:
        Key(ctl, m, ev);
        break;
    default:
        break;
    }
    xvtcm_eh_end(ctl, ev);
    return 0;
}

WINDOW editfld_create(int id, const RCT *rct, int propCount, const char *const *props, WINDOW parent, long, long,
                      const char *, EditFieldOwnerFn owner, long ownerData) {
    // The manager takes the first string as the title.
    int n = propCount > 0 && props ? propCount : 0;
    // Room for the title, the n properties and a closing null.
    const char **list = static_cast<const char **>(calloc((size_t)n + 2, sizeof(char *)));
    if (!list)
        return nullptr;
    list[0] = "";
    for (int i = 0; i < n; i++)
        list[i + 1] = props[i] ? props[i] : "";
    // OnCreate runs inside xvtcm_create and reads the count from this variable. The outer value is
    // put back so that a field created during another's creation does not disturb it.
    int outer = vCreatingProps;
    vCreatingProps = n;
    WINDOW ctl = xvtcm_create(id, rct, 0, 0, parent, list, n + 1, Handler, kKind);
    vCreatingProps = outer;
    free(list);
    EditFieldModel *m = Model(ctl);
    if (!m || !m->text) {
        if (ctl)
            xvt_vobj_destroy(ctl);
        return nullptr;
    }
    m->owner = owner;
    m->owner_data = ownerData;
    return ctl;
}

void editfld_set_sel(WINDOW ctl, int a, int b) {
    EditFieldModel *m = Model(ctl);
    if (!m || !m->text)
        return;
    // For a text of 5 characters, (-1, 10000) becomes 0 to 5, and (4, 2) becomes the empty
    // selection at 2.
    int n = Length(m);
    int start = a < 0 ? 0 : a > n ? n : a;
    int end = b < 0 ? 0 : b > n ? n : b;
    if (start > end)
        start = end;
    // The early return also ends the round when a parent answers the selection notice by setting
    // the same selection again.
    if (start == m->sel_start && end == m->sel_end)
        return;
    m->sel_start = start;
    m->sel_end = end;
    if (start == end)
        m->anchor = start;
    // While a paste inserts its characters the view is brought up to date
    // once at its end: measuring the text per character would make a long
    // paste quadratic.
    if (!m->suspend_draw)
        Reveal(ctl, m);
    Notify(ctl, EDITFLD_SEL_CHANGED);
}

void editfld_get_sel(WINDOW ctl, int *start, int *end) {
    EditFieldModel *m = Model(ctl);
    if (start)
        *start = m ? m->sel_start : 0;
    if (end)
        *end = m ? m->sel_end : 0;
}

void editfld_set_text(WINDOW ctl, const char *text) {
    EditFieldModel *m = Model(ctl);
    if (!m || !m->text)
        return;
    if (!text)
        text = "";
    // Reads at most 4096 bytes of the input. The text must not point into the field's own buffer,
    // which Reserve may move.
    int len = (int)strnlen(text, EDITFLD_MAX_CHARS);
    if (!Reserve(m, len + 1))
        return;
    memcpy(m->text, text, (size_t)len);
    m->text[len] = 0;
    // Clamped here because editfld_set_sel may return early without reaching Reveal. No text
    // notice is sent for a text set this way.
    if (m->first_visible > len)
        m->first_visible = len;
    // Clamps the selection to the new text; a selection that stays as it
    // was redraws nothing.
    editfld_set_sel(ctl, m->sel_start, m->sel_end);
}

char *editfld_get_text(WINDOW ctl) {
    EditFieldModel *m = Model(ctl);
    if (!m)
        return nullptr;
    return strdup(m->text ? m->text : "");
}

void editfld_set_font(WINDOW ctl, XVT_FNTID font) {
    EditFieldModel *m = Model(ctl);
    if (!m || !m->text)
        return;
    if (!xvtcm_copy_font(&m->font, font))
        return;
    // A new font changes ascent and descent, and with them the rectangle and the baseline.
    Layout(ctl, m);
    editfld_set_sel(ctl, m->sel_start, m->sel_end);
}

void editfld_set_colors(WINDOW ctl, COLOR text, COLOR back, COLOR selText, COLOR selBack) {
    EditFieldModel *m = Model(ctl);
    if (!m)
        return;
    m->text_color = text;
    m->back_color = back;
    m->sel_text_color = selText;
    m->sel_back_color = selBack;
    DRAW_CTOOLS t;
    xvt_dwin_get_draw_ctools(ctl, &t);
    t.brush.color = back;
    xvt_dwin_set_draw_ctools(ctl, &t);
    // Unlike a change of font, a change of colours asks for a repaint of the whole field.
    xvt_dwin_invalidate_rect(ctl, nullptr);
}
