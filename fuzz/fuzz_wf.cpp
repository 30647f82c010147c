// Fuzz target of windows built from definitions, on the recording back end.
// The input is a definition text; every window definition it stores is
// opened, its controls' variables are set to truth values, numbers and long
// texts, its controls are pressed, scrolled and typed into, the window is
// resized, and then it is closed. Nothing may crash, a closed window has no
// record left, and once every window is closed and the store is emptied the
// sanitizers see whatever widget, record or definition is not released.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/framework/containers.h"
#include "gui/framework/vr.h"
#include "gui/framework/wd.h"
#include "wd_fuzzing.h"
#include "gui/framework/wf.h"
#include "gui/framework/wt.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

// Without a display an image reference makes the resource reader try to
// open one; Xt keeps a byte of that attempt.
extern "C" const char *__lsan_default_suppressions() { return "leak:libXt.so\n"; }

namespace {

std::vector<wd_entry_t *> vEntries;

void SetAll(WINDOW win, const wd_def_t *def, const char *value) {
    for (const char *name : {def->visible, def->enable})
        wf_set(win, name, value);
    switch (def->kind) {
    case WD_CHECKBOX:
    case WD_RADIOBUTTON: wf_set(win, def->check.var, value); break;
    case WD_ENTRY:
    case WD_TEXT: wf_set(win, def->entry.var, value); break;
    case WD_HSCROLL:
    case WD_VSCROLL:
        for (const char *name : {def->scroll.low, def->scroll.high, def->scroll.position, def->scroll.thumb_size})
            wf_set(win, name, value);
        break;
    default: break;
    }
}

void Exercise(WINDOW win) {
    std::vector<WINDOW> controls;
    for (WINDOW k : win->children)
        if (wt_widget_of(k))
            controls.push_back(k);
    static const std::string longText(3000, 'q');
    const char *values[] = {"#t", "#f", "", "-70000", "95", "70000", longText.c_str(), "#t"};
    for (const char *v : values) {
        for (WINDOW k : controls)
            if (wt_widget_t *w = wt_widget_of(k))
                SetAll(win, w->def, v);
    }
    for (WINDOW k : controls) {
        if (!xvt_win_is_valid(k))
            continue;
        xvt_be_ctl_pressed(k);
        xvt_be_ctl_scrolled(k, SC_THUMB, 12);
        xvt_be_ctl_text_changed(k, longText.c_str());
    }
    RCT r;
    xvt_rect_set(&r, 0, 0, 37, 23);
    xvt_vobj_move(win, &r);
    xvt_rect_set(&r, 0, 0, 900, 700);
    xvt_vobj_move(win, &r);
    xvt_dwin_invalidate_rect(win, nullptr);
    xvt_be_flush_updates();
}

} // namespace

// The resource reader's complaint that there is no display, for every
// image reference.
bool Quiet(XVT_ERRMSG, void *) { return true; }

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    xvt_test_reset(false);
    xvt_errmsg_push_handler(Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text((const char *)data, size);
    wd_define(text.c_str());
    vEntries = wd_fuzzing::StoreEntries();
    std::vector<std::string> names;
    for (wd_entry_t *e : vEntries)
        if (e->def && e->def->kind == WD_WINDOW)
            names.push_back(e->name);
    vr_set("gui.task-window", size % 2 ? "#t" : "#f");
    for (const std::string &name : names) {
        WINDOW win = wf_new(name.c_str(), nullptr, nullptr, nullptr, 0);
        if (!win)
            std::abort();
        Exercise(win);
        if (xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        if (wf_data(win))
            std::abort();
    }
    // Windows that a pressed button's "open" request opened.
    for (WINDOW w : xvt_be_windows())
        if (xvt_win_is_valid(w) && wf_data(w))
            xvt_vobj_destroy(w);
    wd_fuzzing::EmptyStore();
    vEntries.clear();
    vr_delete("");
    return 0;
}
