// Ordered containers: each element sits in an AVL tree and in an intrusive
// doubly linked list at once. Owns the container records, the generic
// flavour's elements and the process-wide error handler.
#include "support/dblavl.h"

#include <cstdio>
#include <cstdlib>

static const char internal_error[] = "Internal error";
static const char out_of_memory[] = "Out of memory!";

static dbl_avl_error_handler_fn dbl_avl_error_handler = default_debug_error;

dbl_avl_error_handler_fn dbl_avl_set_error_handler(dbl_avl_error_handler_fn handler)
{
    dbl_avl_error_handler_fn previous = dbl_avl_error_handler;
    dbl_avl_error_handler = handler ? handler : default_debug_error;
    return previous;
}

int default_debug_error(int level, const char *message)
{
    fprintf(stderr, "%s\n", message ? message : "");
    switch (level) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        exit(1);
    default:
        fprintf(stderr, "%s\n", "Unknown error level\n");
        exit(1);
    }
}

static int report_internal()
{
    return dbl_avl_error_handler(1, internal_error);
}

dbl_avl_t *create_dbl_avl(avl_compare_fn compare, avl_contexed_destroy_fn destroy, void *context,
                          DLL_links_of_fn links_of)
{
    if (!compare || !links_of) {
        report_internal();
        return nullptr;
    }
    dbl_avl_t *c = static_cast<dbl_avl_t *>(malloc(sizeof(dbl_avl_t)));
    DLL_list_t *list = c ? DLL_create_list(links_of) : nullptr;
    if (!list) {
        free(c);
        dbl_avl_error_handler(2, out_of_memory);
        return nullptr;
    }
    c->root = nullptr;
    c->compare = compare;
    c->destroy = destroy;
    c->context = context;
    c->list = list;
    return c;
}

int destroy_dbl_avl(dbl_avl_t *c)
{
    if (!c)
        return 0;
    c->root = avl_contexed_destroy_tree(c->root, c->destroy, c->context);
    DLL_destroy_list(c->list);
    free(c);
    return 0;
}

AVT *avl_root_from_dbl_avl(const dbl_avl_t *c)
{
    return c ? c->root : nullptr;
}

avl_compare_fn compare_func_from_dbl_avl(const dbl_avl_t *c)
{
    return c ? c->compare : nullptr;
}

DLL_list_t *list_from_dbl_avl(const dbl_avl_t *c)
{
    return c ? c->list : nullptr;
}

void *dbl_avl_find(const dbl_avl_t *c, const void *key)
{
    if (!c) {
        report_internal();
        return nullptr;
    }
    return avl_find(c->root, key, c->compare);
}

static bool is_stored(const dbl_avl_t *c, void *e)
{
    return avl_find(c->root, e, c->compare) == e;
}

static int insert_element(dbl_avl_t *c, void *pos, void *e, bool after)
{
    if (!c) {
        if (report_internal())
            return 0;
        report_internal();
        return 0;
    }
    if (!e) {
        report_internal();
        report_internal();
        return 0;
    }
    void *stored = avl_find(c->root, e, c->compare);
    // An equal element, a position outside this container, or an element
    // the list cannot link would break the tree/list pairing.
    if (stored || (pos && !is_stored(c, pos)) || !c->list->links_of(e)) {
        if (stored != e && c->destroy)
            c->destroy(e, c->context);
        report_internal();
        report_internal();
        return 0;
    }
    c->root = avl_insert(c->root, e, c->compare);
    if (after)
        DLL_insert_after(c->list, pos, e);
    else
        DLL_insert_before(c->list, pos, e);
    return 1;
}

int dbl_avl_insert_before(dbl_avl_t *c, void *pos, void *e)
{
    return insert_element(c, pos, e, false);
}

int dbl_avl_insert_after(dbl_avl_t *c, void *pos, void *e)
{
    return insert_element(c, pos, e, true);
}

dbl_avl_t *dbl_avl_delete_element(dbl_avl_t *c, void *e)
{
    if (!c || !e || !is_stored(c, e)) {
        report_internal();
        return c;
    }
    DLL_remove_from_list(c->list, e);
    c->root = avl_delete(c->root, e, c->compare, nullptr);
    if (c->destroy)
        c->destroy(e, c->context);
    return c;
}

// The generic flavour. Its context is the value destructor.

static int generic_compare(const void *key, const void *element)
{
    uint32_t a = static_cast<const dbl_avl_generic_t *>(key)->ID;
    uint32_t b = static_cast<const dbl_avl_generic_t *>(element)->ID;
    return a < b ? -1 : a > b ? 1 : 0;
}

static void generic_destroy(void *element, void *context)
{
    dbl_avl_generic_t *e = static_cast<dbl_avl_generic_t *>(element);
    dbl_avl_value_destroy_fn value_destroy = reinterpret_cast<dbl_avl_value_destroy_fn>(context);
    if (value_destroy && e->value)
        value_destroy(e->value);
    free(e);
}

static DLL_links_t *generic_links(void *element)
{
    return element ? &static_cast<dbl_avl_generic_t *>(element)->links : nullptr;
}

// The ID operations read elements as generic ones, so a container of any
// other kind is misuse.
static bool is_generic(const dbl_avl_t *c)
{
    return c && c->compare == generic_compare;
}

dbl_avl_t *create_generic_dbl_avl(dbl_avl_value_destroy_fn value_destroy)
{
    return create_dbl_avl(generic_compare, generic_destroy, reinterpret_cast<void *>(value_destroy),
                          generic_links);
}

int destroy_generic_dbl_avl(dbl_avl_t *c)
{
    return destroy_dbl_avl(c);
}

uint32_t dbl_avl_get_ID_from_generic(const dbl_avl_generic_t *e)
{
    return e ? e->ID : 0;
}

void *dbl_avl_get_value_from_generic(const dbl_avl_generic_t *e)
{
    return e ? e->value : nullptr;
}

dbl_avl_generic_t *dbl_avl_find_generic_by_ID(const dbl_avl_t *c, uint32_t ID)
{
    if (!is_generic(c)) {
        report_internal();
        return nullptr;
    }
    dbl_avl_generic_t probe{nullptr, ID, {nullptr, nullptr}};
    return static_cast<dbl_avl_generic_t *>(dbl_avl_find(c, &probe));
}

void *dbl_avl_find_value(const dbl_avl_t *c, uint32_t ID)
{
    return dbl_avl_get_value_from_generic(dbl_avl_find_generic_by_ID(c, ID));
}

static int insert_value(dbl_avl_t *c, uint32_t ID, void *value, uint32_t ref_ID, bool after)
{
    if (!is_generic(c)) {
        if (report_internal())
            return 0;
        report_internal();
        return 0;
    }
    dbl_avl_generic_t *e = static_cast<dbl_avl_generic_t *>(malloc(sizeof(dbl_avl_generic_t)));
    if (!e) {
        dbl_avl_error_handler(2, out_of_memory);
        dbl_avl_value_destroy_fn value_destroy =
            reinterpret_cast<dbl_avl_value_destroy_fn>(c->context);
        if (value_destroy && value)
            value_destroy(value);
        return 0;
    }
    e->value = value;
    e->ID = ID;
    e->links = DLL_links_t{nullptr, nullptr};
    dbl_avl_generic_t *ref = dbl_avl_find_generic_by_ID(c, ref_ID);
    return insert_element(c, ref, e, after);
}

int dbl_avl_insert_value_before(dbl_avl_t *c, uint32_t ID, void *value, uint32_t ref_ID)
{
    return insert_value(c, ID, value, ref_ID, false);
}

int dbl_avl_insert_value_after(dbl_avl_t *c, uint32_t ID, void *value, uint32_t ref_ID)
{
    return insert_value(c, ID, value, ref_ID, true);
}

dbl_avl_t *dbl_avl_delete_value(dbl_avl_t *c, uint32_t ID)
{
    if (!is_generic(c)) {
        report_internal();
        return c;
    }
    dbl_avl_generic_t *e = dbl_avl_find_generic_by_ID(c, ID);
    if (!e) {
        if (!report_internal())
            report_internal();
        return c;
    }
    return dbl_avl_delete_element(c, e);
}
