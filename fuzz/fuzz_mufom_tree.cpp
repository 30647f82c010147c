// Fuzz target of the MUFOM expression trees. The input bytes build up to
// six variable definitions and then one tree: values, variables (from the
// letter table or with a cached record), every operator, selects, error
// checks, attributes, linked pairs (at most 10 open at once, the most a copy
// keeps) and chains deep enough to reach the nesting limit. The tree is
// copied, both are evaluated and freed. Afterwards every node must be back
// in the pool and every record hold exactly its table reference again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "expr/mufom/i3e_int.h"
#include "expr/mufom/mufom.h"
#include "support/error.h"

namespace {

struct Reader {
    const uint8_t *data;
    size_t size, pos = 0;
    int Next() { return pos < size ? data[pos++] : 0; }
    bool More() const { return pos < size; }
};

const int kOperators[] = {
    EXP_CODE_SHL, EXP_CODE_SHR, EXP_CODE_ADD, EXP_CODE_SUB, EXP_CODE_DIV, EXP_CODE_MUL,
    EXP_CODE_MAX, EXP_CODE_MIN, EXP_CODE_MOD, EXP_CODE_LT,  EXP_CODE_GT,  EXP_CODE_EQ,
    EXP_CODE_NE,  EXP_CODE_AND, EXP_CODE_OR,  EXP_CODE_XOR, EXP_CODE_LIST,
};
const int kUnary[] = {EXP_CODE_ABS, EXP_CODE_NEG, EXP_CODE_NOT, EXP_CODE_COPY, EXP_CODE_COND,
                      EXP_CODE_ALT};
const char kLetters[] = {'A', 'I', 'R', 'X', 'N'};

struct Builder {
    Reader &in;
    int nodes = 0;
    std::vector<ExpValue *> open;  // first members of linked pairs
    size_t closing = 0;            // pairs whose second member is being built
    explicit Builder(Reader &r) : in(r) {}

    ExpValue *Node(int code, ExpValue *l = nullptr, ExpValue *r = nullptr)
    {
        ExpValue *e = exp_alloc();
        e->code = (uint16_t)code;
        e->op.left = l;
        e->op.right = r;
        nodes++;
        return e;
    }

    ExpValue *Value()
    {
        ExpValue *e = Node(EXP_CODE_SMALL);
        int kind = in.Next();
        uint64_t u = 0;
        for (int i = 0, n = kind % 9; i < n; i++)
            u = u << 8 | (uint64_t)in.Next();
        if (kind & 0x80)
            ExpSetWithLen(e, u, 8);
        else
            ExpSetCanonical(e, u);
        return e;
    }

    ExpValue *Variable()
    {
        int b = in.Next();
        char letter = kLetters[b % 5];
        uint32_t n = (uint32_t)(b >> 3) % 4;
        ExpValue *e = Node(0xC0 + letter - 'A' + 1);
        ExpSetVarNumber(e, n);
        if (b & 4) {
            MUFOM *mp = mfm_create(letter, n, nullptr, nullptr);
            mp->refcount++;
            ExpSetVarRecord(e, mp);
        }
        return e;
    }

    ExpValue *Build(int depth)
    {
        if (!in.More() || depth > 40 || nodes > 4000)
            return Value();
        int op = in.Next();
        switch (op % 16) {
        case 0:
        case 1: return Value();
        case 2:
        case 3: return Variable();
        case 4:
        case 5: {
            ExpValue *l = Build(depth + 1);
            int code = kOperators[in.Next() % 17];
            ExpValue *r = Build(depth + 1);
            return Node(code, l, r);
        }
        case 6: return Node(kUnary[in.Next() % 6], Build(depth + 1));
        case 7: {
            ExpValue *c = Build(depth + 1);
            ExpValue *t = Build(depth + 1);
            return Node(EXP_CODE_SELECT, c, Node(EXP_CODE_LIST, t, Build(depth + 1)));
        }
        case 8: {
            ExpValue *v = Build(depth + 1);
            ExpValue *c = Build(depth + 1);
            return Node(EXP_CODE_ERRCHK, v, Node(EXP_CODE_LIST, c, Build(depth + 1)));
        }
        case 9: {
            ExpValue *v = Variable();
            return Node(EXP_CODE_ATTR, v, Build(depth + 1));
        }
        case 10:
        case 11: {
            // A linked node; it waits for its partner while fewer than 10 wait.
            int code = op & 0x10 ? EXP_CODE_LINK_EXCH : EXP_CODE_LINK;
            ExpValue *operand = code == EXP_CODE_LINK && (op & 0x20) ? nullptr : Build(depth + 1);
            ExpValue *e = Node(code, operand);
            if (open.size() + closing < 10)
                open.push_back(e);
            return e;
        }
        case 12:
        case 13: {
            if (open.empty())
                return Value();
            size_t k = (size_t)in.Next() % open.size();
            ExpValue *first = open[k];
            open.erase(open.begin() + (long)k);
            // A copy closes the pair after the operand: it stays open till then.
            closing++;
            ExpValue *operand = first->code == EXP_CODE_LINK && first->op.left ? nullptr : Build(depth + 1);
            closing--;
            ExpValue *e = Node(first->code, operand);
            e->op.right = first;
            first->op.right = e;
            return e;
        }
        case 14: {
            // A chain of negations, up to beyond the nesting limit.
            int count = in.Next() * 8;
            ExpValue *e = Build(depth + 1);
            for (int i = 0; i < count; i++)
                e = Node(EXP_CODE_NEG, e);
            return e;
        }
        default: {
            // Sums of a variable and a value, the shapes re-association and
            // section bases work on.
            ExpValue *v = Variable();
            return op & 0x40 ? Node(EXP_CODE_ADD, v, Value()) : Node(EXP_CODE_ADD, Value(), v);
        }
        }
    }
};

struct Def {
    MUFOM *mp;
    ExpValue *tree;
};
std::vector<Def> defs;

ExpValue *Lookup(MUFOM *mp)
{
    for (const Def &d : defs)
        if (d.mp == mp)
            return d.tree;
    return nullptr;
}

// A tree stays a tree: every node reached once, none of them freed.
bool IsTree(const ExpValue *root)
{
    std::set<const ExpValue *> seen;
    std::vector<const ExpValue *> stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty()) {
        const ExpValue *n = stack.back();
        stack.pop_back();
        if (!seen.insert(n).second || n->code == 0)
            return false;
        unsigned c = n->code;
        bool value = (c >= 128 && c <= 136) || c == EXP_CODE_SMALL;
        bool var = c >= EXP_CODE_VAR_A && c <= EXP_CODE_VAR_LAST;
        if (value || var)
            continue;
        if (n->op.left)
            stack.push_back(n->op.left);
        bool one = c == EXP_CODE_LINK || c == EXP_CODE_LINK_EXCH || c == EXP_CODE_COPY ||
                   c == EXP_CODE_ABS || c == EXP_CODE_NEG || c == EXP_CODE_NOT ||
                   c == EXP_CODE_COND || c == EXP_CODE_ALT;
        if (!one && n->op.right)
            stack.push_back(n->op.right);
    }
    return true;
}

void Reported(const char *text)
{
    for (const char *m : exp_msg)
        if (strcmp(m, text) == 0)
            return;
    abort();
}

bool set_up()
{
    mfm_init_mf(32, I3eLibraryError, 0, nullptr, nullptr);
    exp_init(Reported);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = set_up();
    (void)ready;
    long pool_before = exp_dbg_exprn_used;
    Reader in{data, size};
    int ndefs = in.Next() % 7;
    for (int i = 0; i < ndefs; i++) {
        int b = in.Next();
        char letter = kLetters[b % 5];
        MUFOM *mp = mfm_create(letter, (uint32_t)(b >> 3) % 4, nullptr, nullptr);
        mp->attr3 = (int16_t)(b & 0x80 ? -1 : 0);
        Builder builder(in);
        ExpValue *tree = builder.Build(0);
        if (Lookup(mp))
            exp_free_tree(tree);
        else
            defs.push_back({mp, tree});
    }
    Builder builder(in);
    ExpValue *tree = builder.Build(0);
    ExpValue *copy = exp_dupl_tree(tree);
    int r = exp_eval(tree, Lookup, mufom);
    if (r < 0 || r > 1)
        abort();
    if (exp_get_curexp() != tree || !IsTree(tree))
        abort();
    if (copy) {
        if (exp_eval(copy, Lookup, mufom) > 1 || !IsTree(copy))
            abort();
        exp_free_tree(copy);
    }
    exp_free_tree(tree);
    for (const Def &d : defs)
        exp_free_tree(d.tree);
    defs.clear();
    if (exp_dbg_exprn_used != pool_before)
        abort();
    // Every record holds its table reference only.
    for (char letter : kLetters)
        for (uint32_t n = 0; n < 4; n++)
            if (MUFOM *mp = MfmAt(letter, n); mp && mp->refcount != 1)
                abort();
    for (char letter : kLetters)
        mfm_delete_all(letter, nullptr);
    return 0;
}
