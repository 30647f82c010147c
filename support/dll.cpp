// Intrusive doubly linked lists: head and tail bookkeeping over link pairs
// that live inside the caller's records. Owns nothing but the list records.
#include "support/dll.h"

#include <cstdlib>

static DLL_links_t *links(const DLL_list_t *list, void *element)
{
    if (!element || !list->links_of)
        return nullptr;
    return list->links_of(element);
}

DLL_list_t *DLL_create_list(DLL_links_of_fn links_of)
{
    DLL_list_t *list = static_cast<DLL_list_t *>(malloc(sizeof(DLL_list_t)));
    if (!list)
        return nullptr;
    list->head = nullptr;
    list->tail = nullptr;
    list->links_of = links_of;
    return list;
}

DLL_list_t *DLL_destroy_list(DLL_list_t *list)
{
    free(list);
    return nullptr;
}

void *DLL_get_head(const DLL_list_t *list)
{
    return list ? list->head : nullptr;
}

void *DLL_get_tail(const DLL_list_t *list)
{
    return list ? list->tail : nullptr;
}

void *DLL_get_next(const DLL_list_t *list, void *element)
{
    DLL_links_t *l = list ? links(list, element) : nullptr;
    return l ? l->next : nullptr;
}

void *DLL_get_prev(const DLL_list_t *list, void *element)
{
    DLL_links_t *l = list ? links(list, element) : nullptr;
    return l ? l->prev : nullptr;
}

DLL_list_t *DLL_insert_at_head(DLL_list_t *list, void *element)
{
    if (!list)
        return nullptr;
    DLL_links_t *l = links(list, element);
    if (!l)
        return list;
    void *old = list->head;
    l->prev = nullptr;
    l->next = old;
    if (DLL_links_t *o = links(list, old))
        o->prev = element;
    list->head = element;
    if (!old)
        list->tail = element;
    return list;
}

DLL_list_t *DLL_insert_at_tail(DLL_list_t *list, void *element)
{
    if (!list)
        return nullptr;
    DLL_links_t *l = links(list, element);
    if (!l)
        return list;
    void *old = list->tail;
    l->next = nullptr;
    l->prev = old;
    if (DLL_links_t *o = links(list, old))
        o->next = element;
    list->tail = element;
    if (!old)
        list->head = element;
    return list;
}

DLL_list_t *DLL_insert_after(DLL_list_t *list, void *pos, void *element)
{
    if (!list)
        return nullptr;
    DLL_links_t *p = links(list, pos);
    if (!p)
        return DLL_insert_at_tail(list, element);
    DLL_links_t *l = links(list, element);
    // Linking an element behind itself would make a cycle.
    if (!l || element == pos)
        return list;
    l->next = p->next;
    l->prev = pos;
    if (!p->next)
        list->tail = element;
    else if (DLL_links_t *n = links(list, p->next))
        n->prev = element;
    p->next = element;
    return list;
}

DLL_list_t *DLL_insert_before(DLL_list_t *list, void *pos, void *element)
{
    if (!list)
        return nullptr;
    DLL_links_t *p = links(list, pos);
    if (!p)
        return DLL_insert_at_head(list, element);
    DLL_links_t *l = links(list, element);
    if (!l || element == pos)
        return list;
    l->prev = p->prev;
    l->next = pos;
    if (!p->prev)
        list->head = element;
    else if (DLL_links_t *n = links(list, p->prev))
        n->next = element;
    p->prev = element;
    return list;
}

DLL_list_t *DLL_remove_from_list(DLL_list_t *list, void *element)
{
    if (!list)
        return nullptr;
    DLL_links_t *l = links(list, element);
    if (!l)
        return list;
    if (list->head == element)
        list->head = l->next;
    if (list->tail == element)
        list->tail = l->prev;
    if (DLL_links_t *p = links(list, l->prev))
        p->next = l->next;
    if (DLL_links_t *n = links(list, l->next))
        n->prev = l->prev;
    l->prev = nullptr;
    l->next = nullptr;
    return list;
}

DLL_list_t *DLL_sequential_walk(DLL_list_t *list, DLL_visit_fn visit)
{
    if (!list || !visit)
        return list;
    void *element = list->head;
    while (DLL_links_t *l = links(list, element)) {
        visit(element);
        element = l->next;
    }
    return list;
}

DLL_list_t *DLL_contexed_sequential_walk(DLL_list_t *list, DLL_contexed_visit_fn visit,
                                         void *context)
{
    if (!list || !visit)
        return list;
    void *element = list->head;
    while (DLL_links_t *l = links(list, element)) {
        visit(element, context);
        element = l->next;
    }
    return list;
}
