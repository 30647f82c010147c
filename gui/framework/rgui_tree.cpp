// Tree controls of the Motif dialog layer, over our ListTree widget in a
// scrolled window. The widget knows texts, links and two pixmaps per item;
// this layer adds a record per item (a context, four image indices into the
// tree's image list, a tip text and an expand call-back), switches the
// pixmaps when items open, close or get highlighted and when images are
// shown or hidden, shows an item's tip after the pointer rests on it for
// 100 ms, and sorts children by their contexts.
//
// Owns the tree records (one per registered ListTree, kept by widget
// address and removed by the widget's destroy call-back or rgui_tree_destroy)
// and each tree's item records, image list and tip popup.
#include "gui/framework/rgui.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <Xm/Label.h>
#include <Xm/ScrolledW.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/widgets/listtree.h"
#include "support/avl.h"
#include "support/str.h"

namespace {

// The AVL calls may change the root, so each insert and delete must store its result back here, as
// must those on a tree's items.
AVT *trees = nullptr;  // rgui_tree_t by widget address

// Compares rather than subtracts, since a difference of two addresses need not fit in an int. The
// last branch yields 1 when a is greater and 0 when they are equal.
int ByAddress(uintptr_t a, uintptr_t b) { return a < b ? -1 : a > b; }

// Both arguments are whole records, so a lookup passes a zeroed rgui_tree_t on the stack with just
// its tree field filled in. CompareItem works the same way with the item field.
int CompareTree(const void *key, const void *value) {
    return ByAddress((uintptr_t) static_cast<const rgui_tree_t *>(key)->tree,
                     (uintptr_t) static_cast<const rgui_tree_t *>(value)->tree);
}

int CompareItem(const void *key, const void *value) {
    return ByAddress((uintptr_t) static_cast<const rgui_tree_item_t *>(key)->item,
                     (uintptr_t) static_cast<const rgui_tree_item_t *>(value)->item);
}

// Releases what the record owns, the tip string and itself. The context and expand_data pointers
// belong to the caller and are left alone.
void FreeItem(void *value) {
    auto *r = static_cast<rgui_tree_item_t *>(value);
    if (r->tip)
        str_delete(r->tip);
    free(r);
}

// Accepts a null tree or item and answers null, so callers can pass the result of rgui_tree_find
// straight in and test only the record.
rgui_tree_item_t *Record(rgui_tree_t *t, ListTreeItem *item) {
    if (!t || !item)
        return nullptr;
    rgui_tree_item_t key{};
    key.item = item;
    return static_cast<rgui_tree_item_t *>(avl_find(t->items, &key, CompareItem));
}

// Changes this layer's record only; the widget's item is not touched. The item may have no record,
// as is normal when NewRecord calls this for a new item.
void Forget(rgui_tree_t *t, ListTreeItem *item) {
    rgui_tree_item_t key{};
    key.item = item;
    t->items = avl_delete(t->items, &key, CompareItem, FreeItem);
}

// A fresh record with every image index -1. An address may carry a stale
// record (an item deleted past this layer whose memory came back): it is
// dropped first so the new item starts clean.
rgui_tree_item_t *NewRecord(rgui_tree_t *t, ListTreeItem *item) {
    Forget(t, item);
    auto *r = static_cast<rgui_tree_item_t *>(calloc(1, sizeof(rgui_tree_item_t)));
    if (!r)
        return nullptr;
    r->item = item;
    // The zeroes from calloc would mean image 0, a valid index; Pix takes a negative index as no
    // image.
    r->closed_image = r->closed_highlighted_image = r->open_image = r->open_highlighted_image = -1;
    t->items = avl_insert(t->items, r, CompareItem);
    return r;
}

// For items that reached the widget without rgui_tree_add: they get a record on first use, with no
// images, context or tip.
rgui_tree_item_t *Ensure(rgui_tree_t *t, ListTreeItem *item) {
    rgui_tree_item_t *r = Record(t, item);
    return r ? r : NewRecord(t, item);
}

// Every image index becomes a pixmap here. While images are hidden t->active is null and even a
// valid index gives XmUNSPECIFIED_PIXMAP, so the indices in the records can stay as they are.
Pixmap Pix(rgui_tree_t *t, int index) {
    if (index < 0 || !t->active)
        return XmUNSPECIFIED_PIXMAP;
    return rgui_imagelist_get_icon(t->active, index);
}

// Overwrites both pixmaps even when an index has no image, so an item loses a picture it had
// before. ApplyFound is the variant that keeps it.
void ApplyBoth(rgui_tree_t *t, ListTreeItem *it, int normal, int highlighted) {
    it->pixmap = Pix(t, normal);
    it->highlightPixmap = Pix(t, highlighted);
}

// Only the pixmaps of the pair that exist replace the item's.
void ApplyFound(rgui_tree_t *t, ListTreeItem *it, int normal, int highlighted) {
    Pixmap n = Pix(t, normal), h = Pix(t, highlighted);
    if (n != XmUNSPECIFIED_PIXMAP)
        it->pixmap = n;
    if (h != XmUNSPECIFIED_PIXMAP)
        it->highlightPixmap = h;
}

void ApplyClosed(rgui_tree_t *t, ListTreeItem *it, const rgui_tree_item_t *r) {
    ApplyBoth(t, it, r->closed_image, r->closed_highlighted_image);
}

// An item without open images keeps its closed ones when it opens. With closed_image 2 and
// open_image -1, opening leaves the pixmap of image 2 in place, and ApplyClosed later sets that
// same pixmap again.
void ApplyOpen(rgui_tree_t *t, ListTreeItem *it, const rgui_tree_item_t *r) {
    ApplyFound(t, it, r->open_image, r->open_highlighted_image);
}

// The next item after it in a walk of the whole subtree below top (top
// itself first), or NULL after the last.
ListTreeItem *NextIn(ListTreeItem *it, ListTreeItem *top) {
    // For top A with children B and C, where B has a child D, the walk gives A, B, D, C. From D it
    // climbs to B and takes its sibling C; from C it climbs to A, which is top, and ends. Stopping
    // at top keeps the walk out of top's own siblings. The links must still be intact, so a
    // subtree is walked before it is deleted.
    if (it->firstchild)
        return it->firstchild;
    while (it && it != top && !it->nextsibling)
        it = it->parent;
    return it && it != top ? it->nextsibling : nullptr;
}

// An item counts as being within itself, so deleting exactly the item that has the tip is covered
// too.
bool Within(const ListTreeItem *it, const ListTreeItem *top) {
    for (; it; it = it->parent)
        if (it == top)
            return true;
    return false;
}

void PopDown(rgui_tree_t *t) {
    if (!t->tip_shell)
        return;
    // A non-null tip_shell means that a tip is up. The field is cleared before the shell is
    // destroyed so that it never refers to a dying widget, and a second call does nothing.
    // tip_item keeps its value.
    Widget shell = t->tip_shell;
    t->tip_shell = nullptr;
    XtPopdown(shell);
    XtDestroyWidget(shell);
}

// tip_timer is 0 when no delay is pending. An id must not stay here once its timer has fired or
// been removed, because the next call would hand it to Xt again.
void CancelDelay(rgui_tree_t *t) {
    if (t->tip_timer)
        XtRemoveTimeOut(t->tip_timer);
    t->tip_timer = 0;
}

const char *TipText(rgui_tree_t *t, ListTreeItem *item) {
    rgui_tree_item_t *r = Record(t, item);
    return r && r->tip ? str(r->tip) : nullptr;
}

// The tip text is the label's string, never its widget name: a name is
// matched against the X resource settings, and a text with "." or "*"
// would pick up settings meant for other widgets.
void ShowTip(rgui_tree_t *t, const char *text) {
    // Keeps one tip per tree: tip_shell is overwritten below, and an earlier shell would then be
    // lost while still on the screen.
    PopDown(t);
    XmString label = XmStringCreateLocalized(const_cast<char *>(text));
    if (!label)
        return;
    Widget shell = XtVaCreatePopupShell("shell", overrideShellWidgetClass, t->tree, nullptr);
    XtVaCreateManagedWidget("tip", xmLabelWidgetClass, shell, XmNlabelString, label, XtVaTypedArg, XtNforeground,
                            XtRString, "black", 6, XtVaTypedArg, XtNbackground, XtRString, "LightYellow", 12,
                            nullptr);
    // The label widget made its own copy of the string when it was created.
    XmStringFree(label);
    Window root, child;
    int rx = 0, ry = 0, wx, wy;
    unsigned mask;
    // A shell is placed in root window coordinates, while motion events carry positions relative
    // to the tree, so the pointer is asked for again. A pointer at 300,200 puts the tip at
    // 316,216, clear of the pointer; a shell under it would make the tree get a LeaveNotify, which
    // takes the tip down.
    XQueryPointer(XtDisplay(t->tree), XtWindow(t->tree), &root, &child, &rx, &ry, &wx, &wy, &mask);
    XtMoveWidget(shell, (Position)(rx + 16), (Position)(ry + 16));
    // Without a grab the tree goes on receiving motion events, which the pointer handler needs to
    // move or remove the tip.
    XtPopup(shell, XtGrabNone);
    t->tip_shell = shell;
}

void FreeTree(rgui_tree_t *t) {
    // The pending timer holds t as its client data, so it must be removed before t is freed.
    CancelDelay(t);
    PopDown(t);
    t->items = avl_destroy_tree(t->items, FreeItem);
    // t->active is either null or this same list, so it needs no release of its own.
    if (t->images)
        rgui_imagelist_destroy(t->images);
    free(t);
}

// Removes and frees the record of tree; nothing when it has none.
void Unregister(Widget tree) {
    rgui_tree_t key{};
    key.tree = tree;
    auto *t = static_cast<rgui_tree_t *>(avl_find(trees, &key, CompareTree));
    if (!t)
        return;
    // The null free function leaves the record alive for FreeTree, which runs once the record can
    // no longer be found through trees.
    trees = avl_delete(trees, &key, CompareTree, nullptr);
    FreeTree(t);
}

rgui_tree_t *Register(Widget tree) {
    // A tree that is already registered keeps its record and does not get a second destroy
    // call-back.
    if (rgui_tree_t *t = rgui_tree_find(tree))
        return t;
    auto *t = static_cast<rgui_tree_t *>(calloc(1, sizeof(rgui_tree_t)));
    if (!t)
        return nullptr;
    t->tree = tree;
    trees = avl_insert(trees, t, CompareTree);
    XtAddCallback(tree, XtNdestroyCallback, rgui_tree_destroy_callback, nullptr);
    return t;
}

XFontStruct *TreeFont(Display *dpy) {
    static Display *loadedFor = nullptr;
    static XFontStruct *font = nullptr;
    if (loadedFor != dpy) {
        // Noted before the load, so a font that could not be loaded is not asked for again on each
        // new tree. The result is then null and rgui_tree_create leaves the font resource out.
        loadedFor = dpy;
        font = XLoadQueryFont(dpy, "-adobe-helvetica-medium-r-normal--*-120-*");
    }
    return font;
}

// The tree whose children are being sorted by contexts, and the comparison.
rgui_tree_t *sortTree = nullptr;
// The widget's comparison function takes no context argument, so the sort's parameters travel
// through these two variables. A non-null sortCompare also marks a sort in progress.
int (*sortCompare)(void *, void *) = nullptr;

// The array being sorted holds item pointers, so each argument points to a pointer. An item
// without a record is compared with a null context, which the caller's function must accept.
int ByContext(const void *a, const void *b) {
    auto *x = *static_cast<ListTreeItem *const *>(a), *y = *static_cast<ListTreeItem *const *>(b);
    rgui_tree_item_t *rx = Record(sortTree, x), *ry = Record(sortTree, y);
    return sortCompare(rx ? rx->context : nullptr, ry ? ry->context : nullptr);
}

}  // namespace

rgui_tree_t *rgui_tree_find(Widget tree) {
    if (!tree)
        return nullptr;
    rgui_tree_t key{};
    key.tree = tree;
    return static_cast<rgui_tree_t *>(avl_find(trees, &key, CompareTree));
}

rgui_tree_item_t *rgui_tree_find_item(Widget tree, ListTreeItem *item) { return Record(rgui_tree_find(tree), item); }

// ---- creation ---------------------------------------------------------------

Widget rgui_tree_create(Widget dialog, int id, int x, int y, int width, int height) {
    if (!dialog)
        return nullptr;
    // Keeps the low 16 bits as a signed number, so an id of 65535 is named as -1.
    int cid = (int16_t)id;
    const char *dname = XtName(dialog);
    char name[128];
    if (!dname || !*dname) {
        snprintf(name, sizeof name, "control_%d", cid);
    } else {
        // Only the part after the last underscore of the dialog's name is used: dialog "dlg_101"
        // and id 7 give "control_101_7", with "control_101_7_form" for the scrolled window. A name
        // without an underscore is used whole.
        const char *us = strrchr(dname, '_');
        snprintf(name, sizeof name, "control_%s_%d", us ? us + 1 : dname, cid);
    }
    char form[140];
    snprintf(form, sizeof form, "%s_form", name);
    Pixel bg = 0;
    XtVaGetValues(dialog, XtNbackground, &bg, nullptr);
    Dimension w = (Dimension)(uint16_t)width, h = (Dimension)(uint16_t)height;
    Widget sw = XtVaCreateManagedWidget(form, xmScrolledWindowWidgetClass, dialog, XmNscrollingPolicy, XmAUTOMATIC,
                                        XmNvisualPolicy, XmCONSTANT, XmNscrollBarDisplayPolicy, XmSTATIC, XmNx,
                                        (Position)x, XmNy, (Position)y, XmNwidth, w, XmNheight, h, XtNbackground,
                                        bg, nullptr);
    Arg args[5];
    Cardinal n = 0;
    // XtSetArg is a macro that may evaluate its first argument more than once, so n is raised in a
    // separate step.
    if (XFontStruct *font = TreeFont(XtDisplay(dialog)))
        XtSetArg(args[n], XtNfont, font), n++;
    XtSetArg(args[n], XtNwidth, w), n++;
    XtSetArg(args[n], XtNheight, h), n++;
    XtSetArg(args[n], XtNborderWidth, 0), n++;
    XtSetArg(args[n], XtNbackground, bg), n++;
    Widget tree = XtCreateManagedWidget(name, listtreeWidgetClass, sw, args, n);
    // Xt runs call-backs in the order they were added: the item's pixmaps are brought up to date
    // first, then the dialog is told. The activate pair below keeps the same order.
    XtAddCallback(tree, XtNhighlightCallback, rgui_tree_highlight_callback, nullptr);
    XtAddCallback(tree, XtNhighlightCallback, rgui_dialog_tree_click_callback, dialog);
    XtAddCallback(tree, XtNactivateCallback, rgui_tree_activate_callback, nullptr);
    XtAddCallback(tree, XtNactivateCallback, rgui_dialog_tree_double_click_callback, dialog);
    // A click on an item's box opens or closes it as a double click does
    // (images, expand call-back), but reports nothing to the dialog.
    XtAddCallback(tree, XtNtoggleCallback, rgui_tree_activate_callback, nullptr);
    // Must come before the event handler, which takes the record as client data and ignores events
    // when that is null.
    rgui_tree_t *t = Register(tree);
    XtAddEventHandler(tree, PointerMotionMask | LeaveWindowMask | FocusChangeMask, True, rgui_tree_pointer_handler,
                      t);
    return tree;
}

// Takes in a tree that was not made by rgui_tree_create. It gains a record and the destroy
// call-back only; the highlight, activate, toggle and pointer hooks are not added here.
int rgui_tree_register(Widget, Widget tree) {
    if (!tree || !XtIsSubclass(tree, listtreeWidgetClass))
        return 0;
    return Register(tree) ? 1 : 0;
}

Widget rgui_tree_destroy(Widget tree) {
    if (!tree)
        return nullptr;
    // With the record already gone, the destroy call-back finds nothing when the widget goes and
    // does no harm by running as well.
    Unregister(tree);
    rgui_window_destroy(tree);
    return tree;
}

void rgui_tree_destroy_callback(Widget w, XtPointer, XtPointer) { Unregister(w); }

// ---- items ------------------------------------------------------------------

ListTreeItem *rgui_tree_add(Widget tree, const char *text, int closed_image, int closed_highlighted_image,
                            int open_image, int open_highlighted_image, void *context, ListTreeItem *parent) {
    if (!tree)
        return nullptr;
    ListTreeItem *it = ListTreeAdd(tree, parent, text);
    rgui_tree_t *t = rgui_tree_find(tree);
    // On an unregistered tree the item still exists in the widget and is returned, but its context
    // and images are not kept.
    if (!it || !t)
        return it;
    if (rgui_tree_item_t *r = NewRecord(t, it)) {
        r->context = context;
        r->closed_image = closed_image;
        r->closed_highlighted_image = closed_highlighted_image;
        r->open_image = open_image;
        r->open_highlighted_image = open_highlighted_image;
        ApplyClosed(t, it, r);
    }
    ListTreeRefresh(tree);
    return it;
}

int rgui_tree_delete(Widget tree, ListTreeItem *item) {
    if (!tree || !item)
        return 0;
    if (rgui_tree_t *t = rgui_tree_find(tree)) {
        // The tip or its pending delay may belong to any item below the one deleted. Left alone,
        // tip_item would point at a freed item when the timer fires.
        if (t->tip_item && Within(t->tip_item, item)) {
            CancelDelay(t);
            PopDown(t);
            t->tip_item = nullptr;
        }
        // Records go before the widget's items, since the walk reads the links that ListTreeDelete
        // frees. Forget leaves those links alone, so it is fine inside the loop.
        if (t->items)
            for (ListTreeItem *it = item; it; it = NextIn(it, item))
                Forget(t, it);
    }
    return ListTreeDelete(tree, item);
}

int rgui_tree_delete_sel(Widget tree) {
    ListTreeItem *sel = rgui_tree_get_sel(tree);
    return sel ? rgui_tree_delete(tree, sel) : 0;
}

int rgui_tree_clear(Widget tree) {
    if (!tree)
        return 0;
    int result = 0;
    // The first item is fetched anew each time because the previous root has been freed. The break
    // on failure matters: the same root would come back for ever. An empty tree returns 0.
    for (ListTreeItem *root = ListTreeFirstItem(tree); root; root = ListTreeFirstItem(tree)) {
        result = rgui_tree_delete(tree, root);
        if (!result)
            break;
    }
    return result;
}

ListTreeItem *rgui_tree_get_sel(Widget tree) {
    if (!tree)
        return nullptr;
    ListTreeMultiReturnStruct h{};
    ListTreeGetHighlighted(tree, &h);
    // With several items highlighted, the last one in the widget's list counts as the selection.
    return h.count > 0 && h.items ? h.items[h.count - 1] : nullptr;
}

int rgui_tree_set_sel(Widget tree, ListTreeItem *item) {
    if (!tree || !item)
        return 0;
    ListTreeHighlightItem(tree, item);
    return 1;
}

int rgui_tree_set_text(Widget tree, ListTreeItem *item, const char *text) {
    if (!tree || !item || !text)
        return 0;
    ListTreeRenameItem(tree, item, text);
    return 1;
}

int rgui_tree_get_text(Widget tree, ListTreeItem *item, char *buffer, int size) {
    if (!tree || !item || !buffer || size <= 0 || !item->text)
        return 0;
    // Room is kept for the terminator, and a longer text is cut without an error: "Folder" with
    // size 5 copies 4 bytes and gives "Fold", and the result is still 1.
    size_t n = strnlen(item->text, (size_t)size - 1);
    memcpy(buffer, item->text, n);
    buffer[n] = '\0';
    return 1;
}

ListTreeItem *rgui_tree_get_root(Widget tree) { return tree ? ListTreeFirstItem(tree) : nullptr; }

ListTreeItem *rgui_tree_get_parent(Widget tree, ListTreeItem *item) {
    return tree && item ? item->parent : nullptr;
}

ListTreeItem *rgui_tree_get_child(Widget tree, ListTreeItem *item) {
    return tree && item ? item->firstchild : nullptr;
}

ListTreeItem *rgui_tree_get_prev(Widget tree, ListTreeItem *item) {
    return tree && item ? item->prevsibling : nullptr;
}

ListTreeItem *rgui_tree_get_next(Widget tree, ListTreeItem *item) {
    return tree && item ? item->nextsibling : nullptr;
}

int rgui_tree_set_visible(Widget tree, ListTreeItem *item) {
    if (!tree || !item)
        return 0;
    ListTreeEnsureVisible(tree, item);
    return 1;
}

int rgui_tree_suspend(Widget tree) {
    if (!tree)
        return 0;
    ListTreeRefreshOff(tree);
    return 1;
}

int rgui_tree_resume(Widget tree) {
    if (!tree)
        return 0;
    ListTreeRefreshOn(tree);
    return 1;
}

// ---- item data --------------------------------------------------------------

void *rgui_tree_get_context(Widget tree, ListTreeItem *item) {
    rgui_tree_item_t *r = rgui_tree_find_item(tree, item);
    return r ? r->context : nullptr;
}

Widget rgui_tree_set_context(Widget tree, ListTreeItem *item, void *context) {
    if (!tree || !item)
        return nullptr;
    if (rgui_tree_item_t *r = Ensure(rgui_tree_find(tree), item))
        r->context = context;
    return tree;
}

// A null text returns 0 and leaves the present tip as it was. The item must already have a record;
// none is made here.
int rgui_tree_set_info_tip(Widget tree, ListTreeItem *item, const char *text) {
    rgui_tree_item_t *r = text ? rgui_tree_find_item(tree, item) : nullptr;
    if (!r)
        return 0;
    if (!r->tip) {
        r->tip = str_newset(text);
        return r->tip ? 1 : 0;
    }
    return str_set(r->tip, text) == 0 ? 1 : 0;
}

int rgui_tree_set_expand_callback(Widget tree, ListTreeItem *item, rgui_tree_expand_callback_t callback,
                                  void *data) {
    rgui_tree_item_t *r = rgui_tree_find_item(tree, item);
    if (!r)
        return 0;
    // A null callback switches the notification off, since rgui_tree_activate_callback tests this
    // field before calling.
    r->expand = callback;
    r->expand_data = data;
    return 1;
}

int rgui_tree_get_expand_callback(Widget tree, ListTreeItem *item, rgui_tree_expand_callback_t *callback,
                                  void **data) {
    rgui_tree_item_t *r = rgui_tree_find_item(tree, item);
    // When no call-back is set, the caller's variables are left unwritten.
    if (!r || !r->expand || !callback)
        return 0;
    *callback = r->expand;
    if (data)
        *data = r->expand_data;
    return 1;
}

int rgui_tree_is_expanded(Widget tree, ListTreeItem *item) { return tree && item ? item->open != 0 : 0; }

// Changes state and pixmaps from the program's side. Unlike a user's click it does not run the
// item's expand call-back.
int rgui_tree_set_expanded(Widget tree, ListTreeItem *item, int open) {
    rgui_tree_t *t = rgui_tree_find(tree);
    rgui_tree_item_t *r = Record(t, item);
    if (!r)
        return 0;
    // Reduced to 0 or 1 first, so that the comparison below works for any non-zero value and the
    // cast to the narrow Boolean cannot drop bits: 256 would otherwise become 0.
    open = open != 0;
    if ((item->open != 0) == open)
        return 1;
    if (t->images) {
        if (open)
            ApplyOpen(t, item, r);
        else
            ApplyClosed(t, item, r);
    }
    item->open = (Boolean)open;
    ListTreeRefresh(tree);
    return 1;
}

// ---- images -----------------------------------------------------------------

int rgui_tree_add_image(Widget tree, XImage *image, XImage *mask) {
    rgui_tree_t *t = rgui_tree_find(tree);
    if (!t || !image || !mask)
        return -1;
    if (!t->images) {
        t->images = rgui_imagelist_create(tree, 16, 16);
        if (!t->images)
            return -1;
        // rgui_tree_show_images may have been called before there was a list, leaving active null
        // with shown set. The new list takes effect now.
        if (t->shown)
            t->active = t->images;
    }
    return rgui_imagelist_add(t->images, image, mask);
}

int rgui_tree_show_images(Widget tree, int show) {
    rgui_tree_t *t = rgui_tree_find(tree);
    if (!t)
        return 0;
    show = show != 0;
    // Set before the walk below, because Pix reads active for each item. It stays null if no image
    // has been added yet.
    t->active = show ? t->images : nullptr;
    t->shown = show;
    if (t->images)
        for (ListTreeItem *root = ListTreeFirstItem(tree); root; root = root->nextsibling)
            for (ListTreeItem *it = root; it; it = NextIn(it, root)) {
                if (!show) {
                    // Only the widget's pixmaps are cleared. The indices stay in the records, and
                    // showing the images again restores the pictures from them.
                    it->pixmap = it->highlightPixmap = XmUNSPECIFIED_PIXMAP;
                } else if (rgui_tree_item_t *r = Record(t, it)) {
                    if (it->open)
                        ApplyBoth(t, it, r->open_image, r->open_highlighted_image);
                    else
                        ApplyClosed(t, it, r);
                }
            }
    ListTreeRefresh(tree);
    return 1;
}

namespace {

// Even a query creates a missing record, so an item without one reports -1 for both images and a
// result of 1. Either output pointer may be null.
int GetPair(Widget tree, ListTreeItem *item, bool open, int *normal, int *highlighted) {
    rgui_tree_t *t = rgui_tree_find(tree);
    rgui_tree_item_t *r = t && item ? Ensure(t, item) : nullptr;
    if (!r)
        return 0;
    if (normal)
        *normal = open ? r->open_image : r->closed_image;
    if (highlighted)
        *highlighted = open ? r->open_highlighted_image : r->closed_highlighted_image;
    return 1;
}

}  // namespace

int rgui_tree_get_image(Widget tree, ListTreeItem *item, int *normal, int *highlighted) {
    return GetPair(tree, item, false, normal, highlighted);
}

int rgui_tree_get_expanded_image(Widget tree, ListTreeItem *item, int *normal, int *highlighted) {
    return GetPair(tree, item, true, normal, highlighted);
}

int rgui_tree_set_image(Widget tree, ListTreeItem *item, int normal, int highlighted) {
    rgui_tree_t *t = rgui_tree_find(tree);
    rgui_tree_item_t *r = t && item ? Ensure(t, item) : nullptr;
    if (!r)
        return 0;
    r->closed_image = normal;
    r->closed_highlighted_image = highlighted;
    ApplyBoth(t, item, normal, highlighted);
    ListTreeRefresh(tree);
    return 1;
}

// The open-state images go on the item only while it is open; a closed item
// keeps showing its closed images until it opens.
int rgui_tree_set_expanded_image(Widget tree, ListTreeItem *item, int normal, int highlighted) {
    rgui_tree_t *t = rgui_tree_find(tree);
    if (!t || !item)
        return 0;
    Pixmap n = Pix(t, normal), h = Pix(t, highlighted);
    // One usable image of the pair is enough. While images are hidden Pix finds neither, so the
    // call returns 0 and the indices are not stored.
    if (n == XmUNSPECIFIED_PIXMAP && h == XmUNSPECIFIED_PIXMAP)
        return 0;
    rgui_tree_item_t *r = Ensure(t, item);
    if (!r)
        return 0;
    r->open_image = normal;
    r->open_highlighted_image = highlighted;
    if (item->open) {
        if (n != XmUNSPECIFIED_PIXMAP)
            item->pixmap = n;
        if (h != XmUNSPECIFIED_PIXMAP)
            item->highlightPixmap = h;
        ListTreeRefresh(tree);
    }
    return 1;
}

// ---- sorting ----------------------------------------------------------------

int rgui_tree_sort_children(Widget tree, ListTreeItem *item) {
    if (!tree || !item)
        return 0;
    return ListTreeOrderChildren(tree, item);
}

int rgui_tree_sort_children_callback(Widget tree, ListTreeItem *item, int (*compare)(void *, void *)) {
    // A comparison function that started another sort would overwrite the shared variables of the
    // one running, so a nested call is refused with 0.
    if (!tree || !item || !compare || sortCompare)
        return 0;
    sortTree = rgui_tree_find(tree);
    sortCompare = compare;
    int result = ListTreeUserOrderChildren(tree, item, ByContext);
    sortTree = nullptr;
    sortCompare = nullptr;
    return result;
}

// ---- call-backs -------------------------------------------------------------

void rgui_tree_highlight_callback(Widget w, XtPointer, XtPointer call) {
    auto *cb = static_cast<ListTreeMultiReturnStruct *>(call);
    rgui_tree_t *t = rgui_tree_find(w);
    if (!t || !cb || cb->count <= 0 || !cb->items)
        return;
    ListTreeItem *it = cb->items[0];
    rgui_tree_item_t *r = Record(t, it);
    if (!r)
        return;
    // Brings the pixmaps in line with the item's present state; selecting an item does not open or
    // close it here.
    if (it->open)
        ApplyOpen(t, it, r);
    else
        ApplyClosed(t, it, r);
    ListTreeRefresh(w);
}

// Serves double clicks and clicks on the box alike. The state is read from it->open, the pixmaps
// follow it, and the item's expand call-back is told last.
void rgui_tree_activate_callback(Widget w, XtPointer, XtPointer call) {
    auto *cb = static_cast<ListTreeActivateStruct *>(call);
    rgui_tree_t *t = rgui_tree_find(w);
    if (!t || !cb || !cb->item)
        return;
    ListTreeItem *it = cb->item;
    rgui_tree_item_t *r = Record(t, it);
    if (!r)
        return;
    if (it->open && it->firstchild) {
        ApplyOpen(t, it, r);
    } else {
        it->open = False;  // a leaf never stays open
        ApplyClosed(t, it, r);
    }
    ListTreeRefresh(w);
    // Nothing uses it or r after this call, so the call-back may delete the item, and its record
    // with it.
    if (r->expand)
        r->expand(w, it, r->expand_data);
}

void rgui_tree_pointer_handler(Widget w, XtPointer client, XEvent *ev, Boolean *dispatch) {
    if (dispatch)
        *dispatch = True;
    // Looked up by widget: the record may be gone while the widget's
    // destruction is still deferred.
    rgui_tree_t *t = client ? rgui_tree_find(w) : nullptr;
    if (!t || !ev)
        return;
    switch (ev->type) {
    case MotionNotify: {
        int x = ev->xmotion.x, y = ev->xmotion.y;
        // The lookup goes by height alone, so the pointer can be far to the side of the text; the
        // test below checks the item's rectangle. With x 40 and width 60, positions 40 to 99 are
        // inside and 100 is not.
        ListTreeItem *it = ListTreeGetItem(w, y);
        // Every movement drops the pending delay, so the 100 ms count from the last one.
        CancelDelay(t);
        bool inside = it && x >= it->x && x < it->x + (int)it->width && y >= it->y && y < it->y + (int)it->height;
        // With no tip up, an item starts the delay. With a tip up, leaving its item removes it,
        // and reaching another item shows that item's tip at once, without a delay.
        if (!t->tip_shell) {
            if (inside) {
                t->tip_item = it;
                t->tip_timer =
                    XtAppAddTimeOut(XtWidgetToApplicationContext(w), 100, rgui_tree_tip_timeout, t);
            }
        } else if (t->tip_item == it) {
            if (!inside)
                PopDown(t);
        } else {
            PopDown(t);
            // An item without a tip text only loses the old tip; the next movement then finds no
            // tip up and starts a delay again.
            const char *text = inside ? TipText(t, it) : nullptr;
            if (text) {
                t->tip_item = it;
                ShowTip(t, text);
            }
        }
        break;
    }
    case LeaveNotify:
    case FocusOut:
        // A delay still pending would show the tip after the pointer left.
        CancelDelay(t);
        PopDown(t);
        break;
    default:
        break;
    }
}

void rgui_tree_tip_timeout(XtPointer client, XtIntervalId *) {
    auto *t = static_cast<rgui_tree_t *>(client);
    if (!t || !t->tip_timer)
        return;
    // Xt has already dropped a timer that fired, so its id is cleared before anything can pass it
    // to XtRemoveTimeOut.
    t->tip_timer = 0;
    // The text is looked up only now, so a tip changed during the delay is shown in its new form,
    // and an item without one shows nothing.
    if (const char *text = TipText(t, t->tip_item))
        ShowTip(t, text);
}
