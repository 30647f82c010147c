// Tooltips on the controls of Motif dialogs: one LiteClue shell per window,
// shown by the widget itself, and this layer's registry of those shells
// with the window each serves and a copy of each control's tip, so that
// tips can be replaced, read back and removed and a dialog can find its
// shell again.
//
// Owns the registry, an AVL tree of records ordered by shell address, each
// with an AVL tree of text entries ordered by control address. A record
// goes when its shell is destroyed, by rgui_tooltip_destroy or with its
// window, so the registry never names a dead shell.
#include "gui/framework/rgui.h"

#include <X11/StringDefs.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/widgets/liteclue.h"
#include "support/avl.h"
#include "support/str.h"

struct rgui_tooltip_text_t {
    Widget control;  // the key
    str_t *text;
};

struct rgui_tooltip_t {
    Widget shell;  // the key
    Widget window;
    AVT *texts;
};

namespace {

AVT *registry;

// Both kinds of record begin with their key; keys are pointers to it.
int CompareFirstWord(const void *key, const void *value) {
    uintptr_t k = (uintptr_t) * static_cast<Widget const *>(key);
    uintptr_t v = (uintptr_t) * static_cast<Widget const *>(value);
    return k < v ? -1 : k > v ? 1 : 0;
}

rgui_tooltip_t *Find(Widget shell) {
    return shell ? static_cast<rgui_tooltip_t *>(avl_find(registry, &shell, CompareFirstWord)) : nullptr;
}

rgui_tooltip_text_t *FindText(rgui_tooltip_t *rec, Widget control) {
    return static_cast<rgui_tooltip_text_t *>(avl_find(rec->texts, &control, CompareFirstWord));
}

void FreeText(void *value) {
    auto *t = static_cast<rgui_tooltip_text_t *>(value);
    str_delete(t->text);
    free(t);
}

void FreeRecord(void *value) {
    auto *rec = static_cast<rgui_tooltip_t *>(value);
    avl_destroy_tree(rec->texts, FreeText);
    free(rec);
}

void Forget(Widget shell) { registry = avl_delete(registry, &shell, CompareFirstWord, FreeRecord); }

void ShellGone(Widget shell, XtPointer, XtPointer) { Forget(shell); }

void Watch(Widget shell, Widget control, const char *text) {
    XcgLiteClueDeleteWidget(shell, control);
    XcgLiteClueAddWidget(shell, control, text, (int)strlen(text) + 1, 0);
}

struct WindowSearch {
    Widget window;
    Widget found;
};

int MatchWindow(void *value, void *context) {
    auto *rec = static_cast<rgui_tooltip_t *>(value);
    auto *s = static_cast<WindowSearch *>(context);
    if (rec->window != s->window)
        return 1;
    s->found = rec->shell;
    return 0;
}

}  // namespace

int rgui_tooltip_register(Widget window, Widget shell) {
    if (!window || !shell)
        return 0;
    if (rgui_tooltip_t *rec = Find(shell)) {
        rec->window = window;
        return 1;
    }
    auto *rec = static_cast<rgui_tooltip_t *>(calloc(1, sizeof(rgui_tooltip_t)));
    if (!rec)
        return 0;
    rec->shell = shell;
    rec->window = window;
    registry = avl_insert(registry, rec, CompareFirstWord);
    XtAddCallback(shell, XtNdestroyCallback, ShellGone, nullptr);
    return 1;
}

Widget rgui_tooltip_create(Widget window) {
    if (!window || !XtIsWidget(window))
        return nullptr;
    Widget shell = XtVaCreatePopupShell("popup_shell", xcgLiteClueWidgetClass, window, XtVaTypedArg, XtNbackground,
                                        XtRString, "LightYellow", 12, nullptr);
    if (shell)
        rgui_tooltip_register(window, shell);
    return shell;
}

Widget rgui_tooltip_destroy(Widget shell) {
    if (!shell)
        return nullptr;
    if (Find(shell)) {
        XtRemoveCallback(shell, XtNdestroyCallback, ShellGone, nullptr);
        Forget(shell);
    }
    rgui_window_destroy(shell);
    return shell;
}

int rgui_tooltip_add(Widget shell, Widget control, const char *text) {
    rgui_tooltip_t *rec = Find(shell);
    if (!rec || !control || !text)
        return 0;
    rec->texts = avl_delete(rec->texts, &control, CompareFirstWord, FreeText);
    auto *t = static_cast<rgui_tooltip_text_t *>(calloc(1, sizeof(rgui_tooltip_text_t)));
    if (!t)
        return 0;
    t->control = control;
    t->text = str_new(0);
    if (!t->text || str_set(t->text, text) < 0) {
        FreeText(t);
        return 0;
    }
    rec->texts = avl_insert(rec->texts, t, CompareFirstWord);
    Watch(shell, control, text);
    return 1;
}

int rgui_tooltip_set_text(Widget shell, Widget control, const char *text) {
    rgui_tooltip_t *rec = Find(shell);
    rgui_tooltip_text_t *t = rec && control && text ? FindText(rec, control) : nullptr;
    if (!t || str_set(t->text, text) < 0)
        return 0;
    Watch(shell, control, text);
    return 1;
}

char *rgui_tooltip_get_text(Widget shell, Widget control) {
    rgui_tooltip_t *rec = Find(shell);
    rgui_tooltip_text_t *t = rec && control ? FindText(rec, control) : nullptr;
    const char *s = t ? str(t->text) : nullptr;
    return s ? strdup(s) : nullptr;
}

Widget rgui_tooltip_delete(Widget shell, Widget control) {
    rgui_tooltip_t *rec = Find(shell);
    if (rec && control) {
        XcgLiteClueDeleteWidget(shell, control);
        rec->texts = avl_delete(rec->texts, &control, CompareFirstWord, FreeText);
    }
    return shell;
}

void rgui_tooltip_enable(Widget shell, Widget control, int enable) {
    if (shell && control)
        XcgLiteClueSetSensitive(shell, control, enable ? True : False);
}

int rgui_tooltip_is_enabled(Widget shell, Widget control) {
    return shell && control && XcgLiteClueGetSensitive(shell, control) ? 1 : 0;
}

Widget rgui_tooltip_get_window(Widget window) {
    if (!window)
        return nullptr;
    WindowSearch s{window, nullptr};
    avl_conditional_contexed_sequential_walk(registry, MatchWindow, &s);
    return s.found;
}
