// List boxes of the Motif dialog layer: counting, reading and writing the
// items of an XmList as C strings or string vectors, selecting, scrolling,
// deleting the selection with the view kept filled, and moving selected
// items up and down as one block. Indices here are 0-based; Motif counts
// positions from 1. The items live in the list itself: no state here.
#include "gui/framework/rgui.h"

#include <Xm/List.h>
#include <Xm/Xm.h>

#include <cstdlib>

namespace {

// Xt stores the value through the pointer in the resource's own size, so use this only for
// resources of type int.
int Int(Widget list, const char *resource) {
    int v = 0;
    XtVaGetValues(list, resource, &v, nullptr);
    return v;
}

// The text is the caller's to release with XtFree; null when there is no string or it cannot be
// converted.
char *Text(XmString s) { return s ? (char *)XmCvtXmStringToCT(s) : nullptr; }

// A new string vector of the texts of n compound strings; NULL for none.
vcts_t *Vector(XmStringTable items, int n) {
    if (n <= 0 || !items)
        return nullptr;
    vcts_t *v = vct_new(n);
    if (!v)
        return nullptr;
    for (int i = 0; i < n; i++) {
        char *t = Text(items[i]);
        // An item that cannot be converted becomes an empty string, so vector indexes still match
        // those of the list.
        vcts_append(v, t ? t : "", 0);
        XtFree(t);
    }
    return v;
}

void Append(Widget list, vcts_t *strings) {
    for (int i = 0; i < vct_size(strings); i++) {
        const char *t = vcts_get(strings, (unsigned)i);
        XmString s = XmStringCreateSimple(const_cast<char *>(t ? t : ""));
        // Position 0 means the end of the list, so the strings keep their order.
        XmListAddItemUnselected(list, s, 0);
        XmStringFree(s);
    }
}

// The selected positions (XtFree) and their count; 0 and NULL for none.
int Selected(Widget list, int **pos) {
    *pos = nullptr;
    int n = 0;
    if (!XmListGetSelectedPos(list, pos, &n) || n <= 0) {
        XtFree((char *)*pos);
        *pos = nullptr;
        return 0;
    }
    return n;
}

}  // namespace

int rgui_lbox_get_count(Widget list) { return list ? Int(list, XmNitemCount) : 0; }
int rgui_lbox_get_visible_count(Widget list) { return list ? Int(list, XmNvisibleItemCount) : 0; }
int rgui_lbox_get_top_index(Widget list) { return list ? Int(list, XmNtopItemPosition) - 1 : -1; }

Widget rgui_lbox_set_top_index(Widget list, int index) {
    if (list && index >= 0)
        XtVaSetValues(list, XmNtopItemPosition, index + 1, nullptr);
    return list;
}

// Makes the item the last visible one: in a list showing 10 rows, index 14 leaves indexes 5 to 14
// in view.
void rgui_lbox_set_view(Widget list, int index) {
    if (list && index >= 0)
        XmListSetBottomPos(list, index + 1);
}

int rgui_lbox_get_sel_count(Widget list) { return list ? Int(list, XmNselectedItemCount) : 0; }

// Motif reports the selected positions in ascending order, so the first entry is the topmost one;
// rgui_lbox_get_last_sel relies on the same order.
int rgui_lbox_get_first_sel(Widget list) {
    int *pos;
    if (!list || !Selected(list, &pos))
        return -1;
    int first = pos[0] - 1;
    XtFree((char *)pos);
    return first;
}

int rgui_lbox_get_last_sel(Widget list) {
    int *pos;
    int n;
    if (!list || !(n = Selected(list, &pos)))
        return -1;
    int last = pos[n - 1] - 1;
    XtFree((char *)pos);
    return last;
}

// -1 means a bad argument and 0 no selection. When the count is above zero the caller releases the
// array with XtFree.
int rgui_lbox_get_sel_positions(Widget list, int **positions) {
    if (!list || !positions)
        return -1;
    return Selected(list, positions);
}

// The old selection is dropped in either case; with select 0 that is all that happens. The False
// keeps Motif from running the selection call-backs, so the dialog's handler hears nothing of it.
int rgui_lbox_set_sel(Widget list, int index, int select) {
    if (!list)
        return 0;
    XmListDeselectAllItems(list);
    if (select)
        XmListSelectPos(list, index + 1, False);
    return 0;
}

char *rgui_lbox_get_text(Widget list, int index) {
    if (!list || index < 0 || index >= rgui_lbox_get_count(list))
        return nullptr;
    XmStringTable items = nullptr;
    XtVaGetValues(list, XmNitems, &items, nullptr);
    return items ? Text(items[index]) : nullptr;
}

vcts_t *rgui_lbox_get_vct(Widget list) {
    if (!list)
        return nullptr;
    // XmNitems gives the list's own table, not a copy, so it must not be freed or changed.
    XmStringTable items = nullptr;
    int n = 0;
    XtVaGetValues(list, XmNitems, &items, XmNitemCount, &n, nullptr);
    return Vector(items, n);
}

vcts_t *rgui_lbox_get_sel_vct(Widget list) {
    if (!list)
        return nullptr;
    XmStringTable items = nullptr;
    int n = 0;
    XtVaGetValues(list, XmNselectedItems, &items, XmNselectedItemCount, &n, nullptr);
    return Vector(items, n);
}

int rgui_lbox_set_vct(Widget list, vcts_t *strings) {
    if (!list)
        return 0;
    XmListDeleteAllItems(list);
    Append(list, strings);
    return 1;
}

int rgui_lbox_add_vct(Widget list, vcts_t *strings) {
    if (!list)
        return 0;
    Append(list, strings);
    return 1;
}

int rgui_lbox_insert_text(Widget list, int index, const char *text) {
    if (!list || !text)
        return 0;
    XmString s = XmStringCreateSimple(const_cast<char *>(text));
    // A negative index appends. Otherwise the text takes the given index: 2 becomes position 3,
    // and the item that was there moves down.
    XmListAddItemUnselected(list, s, index < 0 ? 0 : index + 1);
    XmStringFree(s);
    return 1;
}

// An index past the end deletes nothing but still gives 1; only a null list or a negative index
// gives 0.
int rgui_lbox_delete(Widget list, int index) {
    if (!list || index < 0)
        return 0;
    if (index < rgui_lbox_get_count(list))
        XmListDeletePos(list, index + 1);
    return 1;
}

int rgui_lbox_clear(Widget list) {
    if (!list)
        return 0;
    XmListDeleteAllItems(list);
    return 1;
}

int rgui_lbox_delete_sel(Widget list) {
    if (!list)
        return 0;
    int *pos;
    int n = Selected(list, &pos);
    if (!n)
        return 1;
    int top = Int(list, XmNtopItemPosition);
    // All positions go in one call because they refer to the list as it is now; deleting one by
    // one would shift the later ones.
    XmListDeletePositions(list, pos, n);
    int count = Int(list, XmNitemCount), visible = Int(list, XmNvisibleItemCount);
    // Keeps blank rows from showing below the last item. With top 11, 10 visible rows and 15 items
    // left, the last full view starts at 6, so the list is scrolled to put item 15 at the bottom.
    // A list shorter than its view is left alone.
    if (top > count - visible + 1 && count - visible >= 0)
        XmListSetBottomPos(list, count);
    XtFree((char *)pos);
    return 1;
}

// Instead of moving the selection, the one neighbour in its way is moved past it. Everything from
// the first to the last selected item shifts by one, unselected items between them included.
Widget rgui_lbox_move_sel(Widget list, int up) {
    if (!list)
        return nullptr;
    int count = Int(list, XmNitemCount);
    int *pos;
    // An empty list skips the query, so pos is read only when n is above zero.
    int n = count > 0 ? Selected(list, &pos) : 0;
    if (!n)
        return list;
    int first = pos[0], last = pos[n - 1];
    XtFree((char *)pos);
    if (n >= count)
        return list;
    int top = Int(list, XmNtopItemPosition);
    XmStringTable items = nullptr;
    XtVaGetValues(list, XmNitems, &items, nullptr);
    int from, to, newTop = top;
    if (up) {
        if (first <= 1)
            return list;
        // With positions 3 and 4 selected, item 2 is taken out, the block slides to 2 and 3, and
        // the item returns at 4.
        from = first - 1, to = last;
        if (first <= top)
            newTop = first - 1;
    } else {
        if (last >= count)
            return list;
        int visible = Int(list, XmNvisibleItemCount);
        // With 3 and 4 selected, item 5 is taken out and put back at 3, which pushes the block to
        // 4 and 5.
        from = last + 1, to = first;
        // The last visible row is top + visible - 1. With top 1 and 10 rows, a block ending at 10
        // moves to 11, so the view scrolls by one.
        if (last > top + visible - 2)
            newTop = top + 1;
    }
    // The displaced item goes to the other end of the block; the selected
    // items keep their selection as the list shifts them.
    XmString s = XmStringCopy(items[from - 1]);
    XmListDeletePos(list, from);
    XmListAddItemUnselected(list, s, to);
    XmStringFree(s);
    // Set last, because the deletion and the insertion may themselves move the view.
    XtVaSetValues(list, XmNtopItemPosition, newTop, nullptr);
    return list;
}
