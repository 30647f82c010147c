// AVL trees: insertion and deletion with rebalancing, ordered lookups, walks
// and interval walks. Owns only the process-wide fatal-error call-back; the
// trees themselves belong to their callers.
#include "support/avl.h"

#include <cstdio>
#include <cstdlib>

static avl_exit_fn avl_exit_function = nullptr;
static int avl_exit_context = 0;

// Corrupt trees and exhausted memory cannot be reported to the caller (the
// operations have no error result), so they end the program.
[[noreturn]] static void avl_fatal(const char *message)
{
    if (avl_exit_function) {
        avl_exit_function(1, avl_exit_context);
        fputs(message, stderr);
        fputs("Not supposed to pass exit()...\n", stderr);
    } else {
        fputs(message, stderr);
    }
    exit(1);
}

avl_exit_fn avl_set_exit_call_back(avl_exit_fn function, int context)
{
    avl_exit_function = function;
    avl_exit_context = context;
    return function;
}

static AVT *new_avl_node(void *value)
{
    AVT *node = static_cast<AVT *>(malloc(sizeof(AVT)));
    if (!node)
        avl_fatal("new_avl_node(): Can't malloc\n");
    node->left = nullptr;
    node->right = nullptr;
    node->height = 1;
    node->value = value;
    return node;
}

static int height_of(const AVT *node)
{
    return node ? node->height : 0;
}

static void set_height(AVT *node)
{
    int l = height_of(node->left), r = height_of(node->right);
    node->height = 1 + (l > r ? l : r);
}

// Rotations set the heights of the two nodes they move, lower node first.
static AVT *rotate_right(AVT *node)
{
    if (!node || !node->left)
        avl_fatal("Illegal right rotation: unexpected NULL\n");
    AVT *top = node->left;
    node->left = top->right;
    top->right = node;
    set_height(node);
    set_height(top);
    return top;
}

static AVT *rotate_left(AVT *node)
{
    if (!node || !node->right)
        avl_fatal("Illegal left rotation: unexpected NULL\n");
    AVT *top = node->right;
    node->right = top->left;
    top->left = node;
    set_height(node);
    set_height(top);
    return top;
}

// After an insertion into the left (right) subtree.
static AVT *balance_left_grown(AVT *node)
{
    set_height(node);
    if (height_of(node->left) - height_of(node->right) > 1) {
        AVT *child = node->left;
        if (height_of(child->left) > height_of(child->right))
            return rotate_right(node);
        node->left = rotate_left(child);
        return rotate_right(node);
    }
    return node;
}

static AVT *balance_right_grown(AVT *node)
{
    set_height(node);
    if (height_of(node->right) - height_of(node->left) > 1) {
        AVT *child = node->right;
        if (height_of(child->right) > height_of(child->left))
            return rotate_left(node);
        node->right = rotate_right(child);
        return rotate_left(node);
    }
    return node;
}

// After a deletion in the left (right) subtree: the other side may now be
// too high; its outer subtree decides between single and double rotation.
static AVT *balance_left_shrunk(AVT *node)
{
    set_height(node);
    if (height_of(node->right) - height_of(node->left) > 1) {
        AVT *child = node->right;
        if (height_of(child->right) >= height_of(child->left))
            return rotate_left(node);
        node->right = rotate_right(child);
        return rotate_left(node);
    }
    return node;
}

static AVT *balance_right_shrunk(AVT *node)
{
    set_height(node);
    if (height_of(node->left) - height_of(node->right) > 1) {
        AVT *child = node->left;
        if (height_of(child->left) >= height_of(child->right))
            return rotate_right(node);
        node->left = rotate_left(child);
        return rotate_right(node);
    }
    return node;
}

static AVT *insert_node(AVT *node, void *value, avl_compare_fn compare)
{
    if (!node)
        return new_avl_node(value);
    int c = compare(value, node->value);
    if (c < 0) {
        node->left = insert_node(node->left, value, compare);
        return balance_left_grown(node);
    }
    if (c > 0) {
        node->right = insert_node(node->right, value, compare);
        return balance_right_grown(node);
    }
    return node;
}

AVT *avl_insert(AVT *root, void *value, avl_compare_fn compare)
{
    if (!compare)
        return root;
    return insert_node(root, value, compare);
}

// One of the two destructor forms, or none.
struct AvlDestroyer {
    avl_destroy_fn plain;
    avl_contexed_destroy_fn contexed;
    void *context;
};

static void destroy_value(const AvlDestroyer &d, void *value)
{
    if (d.plain)
        d.plain(value);
    else if (d.contexed)
        d.contexed(value, d.context);
}

// Unlinks the leftmost node of a non-empty subtree, handing its value out.
// Structural, so the comparison is never called with a moved value.
static AVT *remove_least(AVT *node, void **value)
{
    if (!node->left) {
        AVT *right = node->right;
        *value = node->value;
        free(node);
        return right;
    }
    node->left = remove_least(node->left, value);
    return balance_left_shrunk(node);
}

static AVT *delete_node(AVT *node, const void *key, avl_compare_fn compare,
                        const AvlDestroyer &d)
{
    if (!node)
        return nullptr;
    int c = compare(key, node->value);
    if (c > 0) {
        node->right = delete_node(node->right, key, compare, d);
        return balance_right_shrunk(node);
    }
    if (c < 0) {
        node->left = delete_node(node->left, key, compare, d);
        return balance_left_shrunk(node);
    }
    destroy_value(d, node->value);
    if (!node->right) {
        AVT *left = node->left;
        free(node);
        return left;
    }
    if (!node->left) {
        AVT *right = node->right;
        free(node);
        return right;
    }
    node->right = remove_least(node->right, &node->value);
    return balance_right_shrunk(node);
}

AVT *avl_delete(AVT *root, const void *key, avl_compare_fn compare, avl_destroy_fn destroy)
{
    if (!compare)
        return root;
    return delete_node(root, key, compare, AvlDestroyer{destroy, nullptr, nullptr});
}

AVT *avl_contexed_delete(AVT *root, const void *key, avl_compare_fn compare,
                         avl_contexed_destroy_fn destroy, void *context)
{
    if (!compare)
        return root;
    return delete_node(root, key, compare, AvlDestroyer{nullptr, destroy, context});
}

AVT *avl_delete_all_matching(AVT *root, avl_match_fn match, avl_compare_fn compare,
                             avl_destroy_fn destroy)
{
    if (!match || !compare)
        return root;
    void *value = avl_least(root);
    while (value) {
        // The successor is found before value may go away.
        void *next = avl_find_least_greater(root, value, compare);
        if (match(value))
            root = avl_delete(root, value, compare, destroy);
        value = next;
    }
    return root;
}

static void destroy_nodes(AVT *node, const AvlDestroyer &d)
{
    if (!node)
        return;
    destroy_nodes(node->left, d);
    destroy_nodes(node->right, d);
    destroy_value(d, node->value);
    free(node);
}

AVT *avl_destroy_tree(AVT *root, avl_destroy_fn destroy)
{
    destroy_nodes(root, AvlDestroyer{destroy, nullptr, nullptr});
    return nullptr;
}

AVT *avl_contexed_destroy_tree(AVT *root, avl_contexed_destroy_fn destroy, void *context)
{
    destroy_nodes(root, AvlDestroyer{nullptr, destroy, context});
    return nullptr;
}

void *avl_find(const AVT *root, const void *key, avl_compare_fn compare)
{
    if (!compare)
        return nullptr;
    while (root) {
        int c = compare(key, root->value);
        if (c == 0)
            return root->value;
        root = c < 0 ? root->left : root->right;
    }
    return nullptr;
}

// The range lookups remember the best candidate on the way down: a node on
// the wanted side of key is the answer unless its inner subtree has a closer
// one.
void *avl_find_least_greater_or_equal(const AVT *root, const void *key, avl_compare_fn compare)
{
    void *best = nullptr;
    if (!compare)
        return nullptr;
    while (root) {
        int c = compare(key, root->value);
        if (c == 0)
            return root->value;
        if (c > 0) {
            root = root->right;
        } else {
            best = root->value;
            root = root->left;
        }
    }
    return best;
}

void *avl_find_largest_less_or_equal(const AVT *root, const void *key, avl_compare_fn compare)
{
    void *best = nullptr;
    if (!compare)
        return nullptr;
    while (root) {
        int c = compare(key, root->value);
        if (c == 0)
            return root->value;
        if (c < 0) {
            root = root->left;
        } else {
            best = root->value;
            root = root->right;
        }
    }
    return best;
}

void *avl_find_least_greater(const AVT *root, const void *key, avl_compare_fn compare)
{
    void *best = nullptr;
    if (!compare)
        return nullptr;
    while (root) {
        if (compare(key, root->value) >= 0) {
            root = root->right;
        } else {
            best = root->value;
            root = root->left;
        }
    }
    return best;
}

void *avl_find_largest_less(const AVT *root, const void *key, avl_compare_fn compare)
{
    void *best = nullptr;
    if (!compare)
        return nullptr;
    while (root) {
        if (compare(key, root->value) <= 0) {
            root = root->left;
        } else {
            best = root->value;
            root = root->right;
        }
    }
    return best;
}

void *avl_least(const AVT *root)
{
    if (!root)
        return nullptr;
    while (root->left)
        root = root->left;
    return root->value;
}

void *avl_largest(const AVT *root)
{
    if (!root)
        return nullptr;
    while (root->right)
        root = root->right;
    return root->value;
}

size_t avl_count_nodes(const AVT *root)
{
    size_t n = 0;
    for (; root; root = root->right)
        n += 1 + avl_count_nodes(root->left);
    return n;
}

size_t avl_sizeof_AVT()
{
    return sizeof(AVT);
}

// One of the two visitor forms; an unconditional walk ignores the results.
struct AvlVisitor {
    avl_visit_fn plain;
    avl_contexed_visit_fn contexed;
    void *context;
    bool conditional;
};

static bool visit_value(const AvlVisitor &v, void *value)
{
    int r = v.plain ? v.plain(value) : v.contexed(value, v.context);
    return !v.conditional || r != 0;
}

static bool walk_ascending(const AVT *node, const AvlVisitor &v)
{
    for (; node; node = node->right) {
        if (!walk_ascending(node->left, v) || !visit_value(v, node->value))
            return false;
    }
    return true;
}

static bool walk_descending(const AVT *node, const AvlVisitor &v)
{
    for (; node; node = node->left) {
        if (!walk_descending(node->right, v) || !visit_value(v, node->value))
            return false;
    }
    return true;
}

static int walk(const AVT *root, const AvlVisitor &v, bool descending)
{
    if (!v.plain && !v.contexed)
        return 1;
    return (descending ? walk_descending(root, v) : walk_ascending(root, v)) ? 1 : 0;
}

int avl_sequential_walk(const AVT *root, avl_visit_fn visit)
{
    walk(root, AvlVisitor{visit, nullptr, nullptr, false}, false);
    return 1;
}

int avl_contexed_sequential_walk(const AVT *root, avl_contexed_visit_fn visit, void *context)
{
    walk(root, AvlVisitor{nullptr, visit, context, false}, false);
    return 1;
}

int avl_conditional_sequential_walk(const AVT *root, avl_visit_fn visit)
{
    return walk(root, AvlVisitor{visit, nullptr, nullptr, true}, false);
}

int avl_conditional_contexed_sequential_walk(const AVT *root, avl_contexed_visit_fn visit,
                                             void *context)
{
    return walk(root, AvlVisitor{nullptr, visit, context, true}, false);
}

int avl_sequential_reverse_walk(const AVT *root, avl_visit_fn visit)
{
    walk(root, AvlVisitor{visit, nullptr, nullptr, false}, true);
    return 1;
}

int avl_contexed_sequential_reverse_walk(const AVT *root, avl_contexed_visit_fn visit,
                                         void *context)
{
    walk(root, AvlVisitor{nullptr, visit, context, false}, true);
    return 1;
}

int avl_conditional_sequential_reverse_walk(const AVT *root, avl_visit_fn visit)
{
    return walk(root, AvlVisitor{visit, nullptr, nullptr, true}, true);
}

int avl_conditional_contexed_sequential_reverse_walk(const AVT *root,
                                                     avl_contexed_visit_fn visit, void *context)
{
    return walk(root, AvlVisitor{nullptr, visit, context, true}, true);
}

struct AvlInterval {
    const void *low;
    const void *high;
    bool descending;
    avl_compare_fn compare;
    avl_contexed_visit_fn visit;
    void *context;
};

// Walks the values of a subtree that lie inside the bounds still in force. A
// bound is dropped (mode 0) once every value left is known to be on its
// inner side: past a node equal to an exclusive bound, and on the far side of
// a visited node.
static bool walk_interval(const AVT *node, const AvlInterval &w, int low_mode, int high_mode)
{
    while (node) {
        if (low_mode) {
            int c = w.compare(w.low, node->value);
            if (c > 0 || (c == 0 && low_mode == AVL_EXCLUSIVE)) {
                if (c == 0)
                    low_mode = AVL_NO_BOUND;
                node = node->right;
                continue;
            }
        }
        if (high_mode) {
            int c = w.compare(w.high, node->value);
            if (c < 0 || (c == 0 && high_mode == AVL_EXCLUSIVE)) {
                if (c == 0)
                    high_mode = AVL_NO_BOUND;
                node = node->left;
                continue;
            }
        }
        if (!w.descending) {
            if (!walk_interval(node->left, w, low_mode, AVL_NO_BOUND) ||
                !w.visit(node->value, w.context))
                return false;
            node = node->right;
            low_mode = AVL_NO_BOUND;
        } else {
            if (!walk_interval(node->right, w, AVL_NO_BOUND, high_mode) ||
                !w.visit(node->value, w.context))
                return false;
            node = node->left;
            high_mode = AVL_NO_BOUND;
        }
    }
    return true;
}

int avl_interval_walk(const AVT *root, int low_mode, const void *low, int high_mode,
                      const void *high, int descending, avl_compare_fn compare,
                      avl_contexed_visit_fn visit, void *context)
{
    if (!visit || ((low_mode || high_mode) && !compare))
        return 1;
    AvlInterval w{low, high, descending != 0, compare, visit, context};
    return walk_interval(root, w, low_mode, high_mode) ? 1 : 0;
}

static AVT *add_references(const AVT *node, AVT *dst, avl_compare_fn compare)
{
    for (; node; node = node->right) {
        dst = add_references(node->left, dst, compare);
        dst = avl_insert(dst, node->value, compare);
    }
    return dst;
}

AVT *avl_add_tree_value_references_to_tree(const AVT *src, AVT *dst, avl_compare_fn compare)
{
    if (!compare)
        return dst;
    return add_references(src, dst, compare);
}
