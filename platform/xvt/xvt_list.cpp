// The items of list boxes, list buttons and list edits: adding, removing,
// reading, selecting and scrolling. While a list is suspended its changes
// are kept here only; resuming shows the result once.
#include <algorithm>

#include "platform/xvt/xvt_be.h"

namespace {

// Gives the control's state for the three list kinds and null for anything else. The functions
// below use that null as their check of the window.
XvtCtl *List(WINDOW ctl) {
    if (!xvt_be_is_control(ctl))
        return nullptr;
    if (ctl->type != WC_LBOX && ctl->type != WC_LISTBUTTON && ctl->type != WC_LISTEDIT)
        return nullptr;
    return &ctl->ctl;
}

// While suspended only a flag is kept and what is lost, which is why xvt_list_resume asks for a
// full refresh.
void Changed(WINDOW ctl, int what) {
    if (ctl->ctl.suspended > 0) {
        ctl->ctl.changedWhileSuspended = true;
        return;
    }
    xvtBe->ctl_changed(ctl, what);
}

}  // namespace

bool xvt_list_add(WINDOW ctl, int index, const char *text) {
    XvtCtl *l = List(ctl);
    if (!l || !text)
        return false;
    std::string t = text;
    // Longer texts are cut to XVT_CTL_TEXT_MAX - 1 bytes.
    if (t.size() >= XVT_CTL_TEXT_MAX)
        t.resize(XVT_CTL_TEXT_MAX - 1);
    // An index that is negative or past the end appends: with 3 items, -1 and 7 both give position
    // 3.
    size_t at = index < 0 || (size_t)index > l->items.size() ? l->items.size() : (size_t)index;
    l->items.insert(l->items.begin() + (long)at, t);
    // selected holds one flag for each item at the same index, so both vectors must change
    // together.
    l->selected.insert(l->selected.begin() + (long)at, 0);
    // Set before the notice, because the back end reads the position from here.
    l->changedIndex = (int)at;
    Changed(ctl, XVT_CHG_ITEM_ADDED);
    return true;
}

bool xvt_list_rem(WINDOW ctl, int index) {
    XvtCtl *l = List(ctl);
    if (!l)
        return false;
    // -1 removes all the items; other indexes outside the list fail and change nothing.
    if (index == -1) {
        l->items.clear();
        l->selected.clear();
    } else {
        if (index < 0 || (size_t)index >= l->items.size())
            return false;
        l->items.erase(l->items.begin() + index);
        l->selected.erase(l->selected.begin() + index);
        l->changedIndex = index;
    }
    // Keeps the first visible row within the list: with 5 items and row 4 on top, removing one
    // gives min(4, 3) = 3. An empty list gives 0.
    l->firstVisible = std::min(l->firstVisible, std::max(0, (int)l->items.size() - 1));
    Changed(ctl, index == -1 ? XVT_CHG_ITEMS : XVT_CHG_ITEM_REMOVED);
    return true;
}

void xvt_list_clear(WINDOW ctl) { xvt_list_rem(ctl, -1); }

int xvt_list_count_all(WINDOW ctl) {
    XvtCtl *l = List(ctl);
    return l ? (int)l->items.size() : 0;
}

int xvt_list_count_sel(WINDOW ctl) {
    XvtCtl *l = List(ctl);
    return l ? (int)std::count(l->selected.begin(), l->selected.end(), 1) : 0;
}

char *xvt_list_get_elt(WINDOW ctl, int index, char *buf, int size) {
    XvtCtl *l = List(ctl);
    // On failure buf is left as it was.
    if (!l || !buf || size <= 0 || index < 0 || (size_t)index >= l->items.size())
        return nullptr;
    xvt_be_copy_text(buf, size, l->items[(size_t)index].c_str());
    return buf;
}

// The caller destroys the returned list. Each entry carries its item's index as its number, and no
// selection gives an empty list, not null.
SLIST xvt_list_get_sel(WINDOW ctl) {
    XvtCtl *l = List(ctl);
    if (!l)
        return nullptr;
    SLIST list = xvt_slist_create();
    if (!list)
        return nullptr;
    for (size_t i = 0; i < l->items.size(); i++)
        if (l->selected[i] && !xvt_slist_add_at_elt(list, nullptr, l->items[i].c_str(), (long)i)) {
            xvt_slist_destroy(list);  // no half lists
            return nullptr;
        }
    return list;
}

int xvt_list_get_sel_index(WINDOW ctl) {
    XvtCtl *l = List(ctl);
    if (!l)
        return -1;
    // The first selected item counts when there are several.
    auto it = std::find(l->selected.begin(), l->selected.end(), 1);
    return it == l->selected.end() ? -1 : (int)(it - l->selected.begin());
}

void xvt_list_set_sel(WINDOW ctl, int index, bool select) {
    XvtCtl *l = List(ctl);
    if (!l)
        return;
    if (index == -1) {
        xvt_list_set_all_sel(ctl, select);
        return;
    }
    if (index < 0 || (size_t)index >= l->items.size())
        return;
    // A single selection list drops its old choice first, so at most one flag is set.
    if (select && !l->multiple)
        std::fill(l->selected.begin(), l->selected.end(), 0);
    l->selected[(size_t)index] = select ? 1 : 0;
    // The text of a list edit follows the choice. It must be set before the notice, since Motif
    // copies the title into the field when it handles it.
    if (select && ctl->type == WC_LISTEDIT)
        ctl->title = l->items[(size_t)index];
    Changed(ctl, XVT_CHG_SEL);
    // The item set (or cleared) comes into view: selecting and deselecting
    // the newest line of a log list shows it.
    if (l->suspended == 0) {
        l->changedIndex = index;
        Changed(ctl, XVT_CHG_ITEM_SHOWN);
    }
}

void xvt_list_set_all_sel(WINDOW ctl, bool select) {
    XvtCtl *l = List(ctl);
    if (!l)
        return;
    if (select && !l->multiple) {
        // A single selection list cannot hold them all: its first.
        std::fill(l->selected.begin(), l->selected.end(), 0);
        if (!l->selected.empty())
            l->selected[0] = 1;
    } else {
        std::fill(l->selected.begin(), l->selected.end(), select ? 1 : 0);
    }
    Changed(ctl, XVT_CHG_SEL);
}

void xvt_list_suspend(WINDOW ctl) {
    // Suspensions nest: two of them need two resumes before the list is shown again.
    if (XvtCtl *l = List(ctl))
        l->suspended++;
}

void xvt_list_resume(WINDOW ctl) {
    XvtCtl *l = List(ctl);
    if (!l || l->suspended == 0)
        return;
    // Only the outermost resume refreshes, and only when something changed meanwhile. The flag is
    // cleared first, so the next suspension starts anew.
    if (--l->suspended == 0 && l->changedWhileSuspended) {
        l->changedWhileSuspended = false;
        xvtBe->ctl_changed(ctl, XVT_CHG_ITEMS);
    }
}

bool xvt_list_is_suspended(WINDOW ctl) {
    XvtCtl *l = List(ctl);
    return l && l->suspended > 0;
}

void xvt_list_set_first_visible(WINDOW ctl, int index) {
    XvtCtl *l = List(ctl);
    // An empty list must leave here: the upper bound below would be -1, under the lower bound,
    // which std::clamp does not allow.
    if (!l || l->items.empty())
        return;
    l->firstVisible = std::clamp(index, 0, (int)l->items.size() - 1);
    Changed(ctl, XVT_CHG_FIRST_VISIBLE);
}

int xvt_list_get_first_visible(WINDOW ctl) {
    XvtCtl *l = List(ctl);
    return l ? l->firstVisible : 0;
}
