// The toolkit's string lists: texts with a long of data each, kept in the
// order they were added or sorted in.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/xvt/xvt.h"

struct XvtSlistElt {
    char *text;
    long data;
    XvtSlistElt *next;
};

struct XvtSlist {
    XvtSlistElt *first;
    int count;
};

SLIST xvt_slist_create(void)
{
    return new (std::nothrow) XvtSlist{nullptr, 0};
}

void xvt_slist_destroy(SLIST list)
{
    if (!list)
        return;
    for (XvtSlistElt *e = list->first; e;) {
        XvtSlistElt *next = e->next;
        free(e->text);
        delete e;
        e = next;
    }
    delete list;
}

bool xvt_slist_add_sorted(SLIST list, const char *text, long data, bool fUnique, bool fCaseSensitive)
{
    if (!list || !text)
        return false;
    auto cmp = [&](const char *a) { return fCaseSensitive ? strcmp(a, text) : strcasecmp(a, text); };
    // Texts added under the other case rule may sit anywhere: look at all.
    if (fUnique)
        for (XvtSlistElt *e = list->first; e; e = e->next)
            if (cmp(e->text) == 0)
                return true;
    XvtSlistElt **link = &list->first;
    while (*link && cmp((*link)->text) <= 0)
        link = &(*link)->next;
    char *copy = strdup(text);
    XvtSlistElt *e = copy ? new (std::nothrow) XvtSlistElt{copy, data, *link} : nullptr;
    if (!e) {
        free(copy);
        return false;
    }
    *link = e;
    list->count++;
    return true;
}

int xvt_slist_count(SLIST list)
{
    return list ? list->count : 0;
}

SLIST_ELT xvt_slist_get_first(SLIST list)
{
    return list ? list->first : nullptr;
}

SLIST_ELT xvt_slist_get_next(SLIST, SLIST_ELT elt)
{
    return elt ? elt->next : nullptr;
}

const char *xvt_slist_get(SLIST, SLIST_ELT elt, long *data)
{
    if (!elt)
        return nullptr;
    if (data)
        *data = elt->data;
    return elt->text;
}

bool xvt_slist_add_at_elt(SLIST list, SLIST_ELT elt, const char *text, long data)
{
    if (!list || !text)
        return false;
    XvtSlistElt **link = &list->first;
    if (elt) {
        XvtSlistElt *e = list->first;
        while (e && e != elt)
            e = e->next;
        if (!e)
            return false;
        link = &e->next;
    } else {
        while (*link)
            link = &(*link)->next;
    }
    char *copy = strdup(text);
    XvtSlistElt *e = copy ? new (std::nothrow) XvtSlistElt{copy, data, *link} : nullptr;
    if (!e) {
        free(copy);
        return false;
    }
    *link = e;
    list->count++;
    return true;
}

SLIST_ELT xvt_slist_get_elt(SLIST list, long index)
{
    if (!list || index < 0)
        return nullptr;
    XvtSlistElt *e = list->first;
    while (e && index-- > 0)
        e = e->next;
    return e;
}

bool xvt_slist_rem(SLIST list, SLIST_ELT elt)
{
    if (!list || !elt)
        return false;
    for (XvtSlistElt **link = &list->first; *link; link = &(*link)->next) {
        if (*link == elt) {
            *link = elt->next;
            free(elt->text);
            delete elt;
            list->count--;
            return true;
        }
    }
    return false;
}
