// MUFOM expression trees: evaluation in place against the variables, deep
// copies and release.
//
// Evaluation replaces variables by copies of their defining expressions,
// folds constant subtrees into values, re-associates sums so that constants
// meet, and cancels equal section bases (R variables) in differences. What
// cannot be evaluated stays in the tree and the result code says so.
//
// Linked nodes (147, 149) point to their partner through `op.right`; a
// partnership counts only while the partner points back, and it is never
// followed where it would make a node part of its own operand (that would
// turn the tree into a cycle) or evaluate a node inside its own evaluation.
// Nesting is bounded, so a deep or self-referring tree ends in a failure
// result and not in a stack overflow.
#include <unordered_map>
#include <utility>
#include <vector>

#include "expr/mufom/i3e_int.h"

int (*exp_usr_is_oprnd)(const ExpValue *node) = nullptr;
int (*exp_usr_eval)(ExpValue *node, ExpLookup lookup, MfmLetterBlocks *letters) = nullptr;
void (*exp_usr_free)(ExpValue *node) = nullptr;
ExpValue *(*exp_usr_copy)(const ExpValue *node) = nullptr;

const char *const exp_msg[5] = {
    " ", "Jump out of range", "Branch out of range", "Value out of range", "Incorrect alignment",
};

namespace {

const int kMaxDepth = 1000;          // nested node evaluations, and copy levels
const long kMaxExpansions = 65536;   // variable definitions per outermost evaluation
const int kMaxDefinitionHops = 32;   // definitions followed to find a section base
const int kOpenPairs = 10;           // linked pairs open at once during a copy
const int kPartialSum = EXP_CODE_ADD;
const int kNoRecord = EXP_CODE_ATTR;

struct EvalState {
    ExpLookup lookup = nullptr;
    MfmLetterBlocks *letters = nullptr;
    std::vector<const ExpValue *> path;  // nodes being evaluated, outermost first
    std::unordered_map<const ExpValue *, int> on_path;  // how often each is on the path
    std::vector<const MUFOM *> expanding;  // variables whose definitions are being evaluated
    long expansions = 0;
};

ExpErrorCallback error_callback = nullptr;
EvalState *state = nullptr;
int nest = 0;
ExpValue *cur_exp = nullptr;
MUFOM *cur_mfm = nullptr;
bool last_cond_ok = false;

bool IsValue(unsigned c)
{
    return (c >= EXP_CODE_NONE && c <= EXP_CODE_8BYTES) || c == EXP_CODE_SMALL;
}

bool IsVar(unsigned c)
{
    return c >= EXP_CODE_VAR_A && c <= EXP_CODE_VAR_LAST;
}

bool IsLinked(unsigned c)
{
    return c == EXP_CODE_LINK || c == EXP_CODE_LINK_EXCH;
}

bool IsUser(unsigned c)
{
    return c >= EXP_CODE_USER;
}

// Operand pointers an operator node owns (linked and user nodes apart).
int OperandCount(unsigned c)
{
    switch (c) {
    case EXP_CODE_COPY:
    case EXP_CODE_ABS:
    case EXP_CODE_NEG:
    case EXP_CODE_NOT:
    case EXP_CODE_COND:
    case EXP_CODE_ALT:
        return 1;
    case EXP_CODE_SHL:
    case EXP_CODE_SHR:
    case EXP_CODE_ATTR:
    case EXP_CODE_LIST:
    case EXP_CODE_ERRCHK:
    case EXP_CODE_SELECT:
        return 2;
    default:
        return c >= EXP_CODE_ADD && c <= EXP_CODE_XOR ? 2 : 0;
    }
}

bool UserHasOperands(const ExpValue *n)
{
    return exp_usr_is_oprnd && exp_usr_is_oprnd(n);
}

// The partner of a linked node, when it points back.
ExpValue *Partner(const ExpValue *n)
{
    ExpValue *p = n->op.right;
    if (p && p != n && IsLinked(p->code) && p->op.right == n)
        return p;
    return nullptr;
}

// Pushes the nodes a node owns, as release and search walk them.
void PushOwned(const ExpValue *n, std::vector<const ExpValue *> &stack)
{
    unsigned c = n->code;
    int k = 0;
    if (IsLinked(c))
        k = 1;
    else if (IsUser(c))
        k = UserHasOperands(n) ? 2 : 0;
    else if (!IsVar(c) && !IsValue(c))
        k = OperandCount(c);
    if (k >= 1 && n->op.left)
        stack.push_back(n->op.left);
    if (k >= 2 && n->op.right)
        stack.push_back(n->op.right);
}

// Whether target is root or lies below it.
bool Contains(const ExpValue *root, const ExpValue *target)
{
    std::vector<const ExpValue *> stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty()) {
        const ExpValue *n = stack.back();
        stack.pop_back();
        if (n == target)
            return true;
        PushOwned(n, stack);
    }
    return false;
}

void FreeNode(ExpValue *n)
{
    n->code = 0;  // a stale pointer to it no longer looks like a partner
    exp_free(n);
}

// dst takes src's contents; src goes back to the pool.
void TakeNode(ExpValue *dst, ExpValue *src)
{
    ExpValue *partner = IsLinked(src->code) ? Partner(src) : nullptr;
    *dst = *src;
    if (partner)
        partner->op.right = dst;
    FreeNode(src);
}

void SetValue(ExpValue *n, const ExpValue &v)
{
    n->code = v.code;
    n->op.right = nullptr;
    for (int i = 0; i < 8; i++)
        n->bytes[i] = v.bytes[i];
}

// ---- copying -------------------------------------------------------------

struct CopyState {
    struct Open {
        const ExpValue *orig;
        ExpValue *copy;
    } open[kOpenPairs];
    int nopen = 0;
    bool failed = false;
    bool strict = true;  // more open pairs than the table holds is a caller error
};

ExpValue *Copy(const ExpValue *n, CopyState &st, int depth)
{
    if (!n || st.failed)
        return nullptr;
    if (depth > kMaxDepth) {
        st.failed = true;
        return nullptr;
    }
    unsigned c = n->code;
    if (IsUser(c)) {
        if (!exp_usr_is_oprnd)
            MfmAssertFailed("(exp_usr_is_oprnd!=NULL)");
        if (!exp_usr_is_oprnd(n)) {
            if (exp_usr_copy)
                return exp_usr_copy(n);
            ExpValue *r = exp_alloc();
            *r = *n;
            return r;
        }
    }
    ExpValue *r = exp_alloc();
    r->code = n->code;
    if (IsVar(c)) {
        *r = *n;
        if (MUFOM *mp = ExpVarRecord(n))
            mp->refcount++;
        return r;
    }
    int k = IsLinked(c) ? 1 : IsUser(c) ? 2 : OperandCount(c);
    if (k == 0) {
        for (int i = 0; i < 8; i++)
            r->bytes[i] = n->bytes[i];
        return r;
    }
    r->op.left = Copy(n->op.left, st, depth + 1);
    if (k == 2 && !st.failed)
        r->op.right = Copy(n->op.right, st, depth + 1);
    if (st.failed) {
        exp_free_tree(r);
        return nullptr;
    }
    if (!IsLinked(c))
        return r;
    // The first of a pair waits in the table; the second closes it.
    const ExpValue *partner = Partner(n);
    if (!partner)
        return r;
    for (int i = 0; i < st.nopen; i++) {
        if (st.open[i].orig == partner) {
            r->op.right = st.open[i].copy;
            st.open[i].copy->op.right = r;
            st.open[i] = st.open[--st.nopen];
            return r;
        }
    }
    if (st.nopen >= kOpenPairs) {
        if (st.strict)
            MfmAssertFailed("i<10");
        // Inside an evaluation, where the tree may have been rearranged:
        // the copy fails instead.
        exp_free_tree(r);
        st.failed = true;
        return nullptr;
    }
    st.open[st.nopen++] = {n, r};
    return r;
}

// A copy made during evaluation: none when it cannot be made.
ExpValue *CopyForEval(const ExpValue *tree)
{
    CopyState st;
    st.strict = false;
    ExpValue *r = Copy(tree, st, 0);
    return st.failed ? nullptr : r;
}

// ---- evaluation ----------------------------------------------------------

// A failed node's result: the first operand's user code, else the second's,
// else 1 (a sum whose first operand failed: the partial-sum code).
int FailCode(int ra, int rb, bool sum = false)
{
    if (ra >= 2 && ra <= 143)
        return ra;
    if (rb >= 2 && rb <= 143)
        return rb;
    return sum && ra ? kPartialSum : 1;
}

MUFOM *RecordOf(const ExpValue *v)
{
    if (MUFOM *mp = ExpVarRecord(v))
        return mp;
    int ix = v->code - EXP_CODE_VAR_A;
    uint32_t n = ExpVarNumber(v);
    if (!state || !state->letters || ix >= 26 ||
        n >= (uint32_t)MFM_SLOTS_PER_BLOCK * MFM_BLOCKS_PER_LETTER)
        return nullptr;
    MUFOM **block = state->letters[ix][n / MFM_SLOTS_PER_BLOCK];
    return block ? block[n % MFM_SLOTS_PER_BLOCK] : nullptr;
}

bool OnPath(const ExpValue *n)
{
    return state->on_path.count(n) != 0;
}

// Whether a subtree holds a node that is being evaluated.
bool HoldsPathNode(const ExpValue *root)
{
    if (!root)
        return false;
    std::vector<const ExpValue *> stack{root};
    while (!stack.empty()) {
        const ExpValue *n = stack.back();
        stack.pop_back();
        if (OnPath(n))
            return true;
        PushOwned(n, stack);
    }
    return false;
}

// The partner of a linked node when following it keeps the tree a tree:
// the partner is not inside the node's operand and does not hold the node
// in its own, and neither it nor its operand is being evaluated (a
// partner's operand is reached across the tree, so it may hold a node
// whose evaluation is under way higher up).
ExpValue *UsablePartner(const ExpValue *n)
{
    ExpValue *p = Partner(n);
    if (!p || OnPath(p) || Contains(n->op.left, p) || Contains(p->op.left, n) ||
        HoldsPathNode(p->op.left))
        return nullptr;
    return p;
}

int EvalNode(ExpValue *n);

struct NestGuard {
    explicit NestGuard(const ExpValue *n)
    {
        nest++;
        state->path.push_back(n);
        state->on_path[n]++;
    }
    ~NestGuard()
    {
        const ExpValue *n = state->path.back();
        state->path.pop_back();
        if (--state->on_path[n] == 0)
            state->on_path.erase(n);
        nest--;
    }
    NestGuard(const NestGuard &) = delete;
    NestGuard &operator=(const NestGuard &) = delete;
};

int EvalVariable(ExpValue *n)
{
    MUFOM *mp = RecordOf(n);
    if (!mp)
        return 1;
    if (!cur_mfm && (n->code == EXP_CODE_VAR_I || n->code == EXP_CODE_VAR_X))
        cur_mfm = mp;
    if (!state->lookup || mp->attr3 < 0)
        return 1;
    // A definition that refers to itself cannot be expanded.
    for (const MUFOM *e : state->expanding)
        if (e == mp)
            return 1;
    if (++state->expansions > kMaxExpansions)
        return 1;
    ExpValue *def = state->lookup(mp);
    if (!def)
        return 1;
    ExpValue *copy = CopyForEval(def);
    if (!copy)
        return 1;
    state->expanding.push_back(mp);
    int r = EvalNode(copy);
    state->expanding.pop_back();
    if (r != 0 && n->code == EXP_CODE_VAR_I) {
        exp_free_tree(copy);
        return 1;
    }
    if (MUFOM *cached = ExpVarRecord(n)) {
        ExpSetVarRecord(n, nullptr);
        mfm_delete(cached);
    }
    TakeNode(n, copy);
    return r;
}

// A section base alone: an R variable node, or a variable whose record is
// an R variable or whose definition is one.
bool SectionBase(const ExpValue *v, uint32_t *num, int hops)
{
    if (!v || !IsVar(v->code))
        return false;
    if (v->code == EXP_CODE_VAR_R) {
        *num = ExpVarNumber(v);
        return true;
    }
    MUFOM *mp = RecordOf(v);
    if (!mp)
        return false;
    if (mp->letter == EXP_CODE_VAR_R) {
        *num = mp->number;
        return true;
    }
    if (hops <= 0 || !state->lookup || mp->attr3 < 0)
        return false;
    return SectionBase(state->lookup(mp), num, hops - 1);
}

// An operand as section base plus an optional rest.
bool Decompose(const ExpValue *v, uint32_t *num, const ExpValue **rest, int hops)
{
    if (!v)
        return false;
    if (v->code == EXP_CODE_ADD && v->op.left && v->op.right) {
        if (SectionBase(v->op.left, num, hops)) {
            *rest = v->op.right;
            return true;
        }
        if (SectionBase(v->op.right, num, hops)) {
            *rest = v->op.left;
            return true;
        }
        return false;
    }
    if (!IsVar(v->code))
        return false;
    if (SectionBase(v, num, 0)) {
        *rest = nullptr;
        return true;
    }
    MUFOM *mp = RecordOf(v);
    if (hops <= 0 || !mp || !state->lookup || mp->attr3 < 0)
        return false;
    return Decompose(state->lookup(mp), num, rest, hops - 1);
}

// Rebuilds a difference of two addresses in the same section from their
// rests; false when the operands have no common section base.
bool CancelSectionBases(ExpValue *n)
{
    uint32_t n1 = 0, n2 = 0;
    const ExpValue *r1 = nullptr, *r2 = nullptr;
    if (!Decompose(n->op.left, &n1, &r1, kMaxDefinitionHops) ||
        !Decompose(n->op.right, &n2, &r2, kMaxDefinitionHops) || n1 != n2)
        return false;
    // The rests may lie in definitions the lookup owns: work on copies.
    ExpValue *c1 = r1 ? CopyForEval(r1) : nullptr;
    if (r1 && !c1)
        return false;
    ExpValue *c2 = r2 ? CopyForEval(r2) : nullptr;
    if (r2 && !c2) {
        exp_free_tree(c1);
        return false;
    }
    exp_free_tree(n->op.left);
    exp_free_tree(n->op.right);
    n->op.left = n->op.right = nullptr;
    if (c1 && c2) {
        n->op.left = c1;
        n->op.right = c2;
    } else if (c1) {
        TakeNode(n, c1);
    } else if (c2) {
        n->code = EXP_CODE_NEG;
        n->op.left = c2;
    } else {
        ExpValue zero{};
        zero.code = EXP_CODE_SMALL;
        SetValue(n, zero);
    }
    return true;
}

// Applies a two-operand operation to evaluated values.
ExpValue Apply(unsigned c, const ExpValue *a, const ExpValue *b)
{
    ExpValue r{};
    switch (c) {
    case EXP_CODE_SHL: exp_shl_exp(&r, a, exp_expr_to_short(b)); break;
    case EXP_CODE_SHR: exp_shr_exp(&r, a, exp_expr_to_short(b)); break;
    case EXP_CODE_ADD: exp_add_exp(&r, a, b); break;
    case EXP_CODE_SUB: exp_sub_exp(&r, a, b); break;
    case EXP_CODE_DIV: exp_divd_exp(&r, a, b); break;
    case EXP_CODE_MUL: exp_mult_exp(&r, a, b); break;
    case EXP_CODE_MAX: exp_max_exp(&r, a, b); break;
    case EXP_CODE_MIN: exp_min_exp(&r, a, b); break;
    case EXP_CODE_MOD: exp_mod_exp(&r, a, b); break;
    case EXP_CODE_LT: exp_less_exp(&r, a, b); break;
    case EXP_CODE_GT: exp_grtr_exp(&r, a, b); break;
    case EXP_CODE_EQ: exp_equl_exp(&r, a, b); break;
    case EXP_CODE_NE: exp_uneq_exp(&r, a, b); break;
    case EXP_CODE_AND: exp_and_exp(&r, a, b); break;
    case EXP_CODE_OR: exp_or_exp(&r, a, b); break;
    default: exp_xor_exp(&r, a, b); break;
    }
    return r;
}

int EvalBinary(ExpValue *n)
{
    unsigned c = n->code;
    bool sum = c == EXP_CODE_ADD;
    if (!n->op.left || !n->op.right)
        return 1;
    int ra = EvalNode(n->op.left);
    int rb = EvalNode(n->op.right);
    if (ra == 0 && !IsValue(n->op.left->code))
        ra = 1;  // a list evaluates but is no operand value
    if (rb == 0 && !IsValue(n->op.right->code))
        rb = 1;
    if (ra && rb) {
        if (c == EXP_CODE_SUB && CancelSectionBases(n))
            return EvalNode(n);
        return FailCode(ra, rb, sum);
    }
    if (sum && rb) {
        std::swap(n->op.left, n->op.right);
        std::swap(ra, rb);
    }
    if (sum && ra == kPartialSum && n->op.left->code == EXP_CODE_ADD) {
        // (x + y) + z with x unevaluated: (z + y) + x lets y and z meet.
        ExpValue *inner = n->op.left;
        std::swap(inner->op.left, n->op.right);
        return EvalNode(n);
    }
    if (ra || rb)
        return FailCode(ra, rb, sum);
    ExpValue r = Apply(c, n->op.left, n->op.right);
    FreeNode(n->op.left);
    FreeNode(n->op.right);
    SetValue(n, r);
    return 0;
}

// Evaluates a node's single operand; 0 when it is now a value.
int EvalOperand(ExpValue *a)
{
    if (!a)
        return 1;
    int r = EvalNode(a);
    if (r == 0 && !IsValue(a->code))
        return 1;
    return r;
}

int EvalUnary(ExpValue *n)
{
    ExpValue *a = n->op.left;
    int r = EvalOperand(a);
    if (r)
        return FailCode(r, 0);
    ExpValue v{};
    if (n->code == EXP_CODE_ABS)
        exp_abs_exp(&v, a);
    else if (n->code == EXP_CODE_NEG)
        exp_neg_exp(&v, a);
    else
        exp_not_exp(&v, a);
    FreeNode(a);
    SetValue(n, v);
    return 0;
}

// Copy-like nodes become their evaluated operand.
int EvalBecome(ExpValue *n)
{
    ExpValue *a = n->op.left;
    int r = EvalOperand(a);
    if (n->code == EXP_CODE_COND)
        last_cond_ok = r == 0;
    if (r)
        return FailCode(r, 0);
    TakeNode(n, a);
    return 0;
}

int EvalLink(ExpValue *n)
{
    ExpValue *p = UsablePartner(n);
    bool own = n->op.left != nullptr;
    ExpValue *a = own ? n->op.left : p ? p->op.left : nullptr;
    int r = EvalOperand(a);
    if (r)
        return FailCode(r, 0);
    if (p && Partner(n) != p)
        p = nullptr;
    ExpValue v = *a;
    if (own) {
        // The partner takes the evaluated operand when it has none of its own.
        if (p && !p->op.left) {
            p->op.left = a;
            p->op.right = nullptr;
        } else {
            if (p)
                p->op.right = nullptr;
            FreeNode(a);
        }
    } else if (p) {
        p->op.right = nullptr;  // it keeps its operand, now a value
    }
    SetValue(n, v);
    return 0;
}

int EvalExchange(ExpValue *n)
{
    ExpValue *p = UsablePartner(n);
    if (!p)
        return EvalBecome(n);
    ExpValue *a = n->op.left, *b = p->op.left;
    if (!a || !b)
        return 1;
    // Exchanges inside the operands may move the partner into this node's
    // operand, this node into the partner's, or release the partner: check
    // again after each.
    EvalNode(a);
    if (UsablePartner(n) != p || n->op.left != a || p->op.left != b)
        return 1;
    EvalNode(b);
    if (UsablePartner(n) != p || n->op.left != a || p->op.left != b)
        return 1;
    TakeNode(p, a);
    TakeNode(n, b);
    return EvalNode(n);
}

int EvalAttribute(ExpValue *n)
{
    ExpValue *v = n->op.left, *ix = n->op.right;
    if (!v || !ix)
        return 1;
    // The variable names the record; it is not replaced by its value.
    MUFOM *mp = IsVar(v->code) ? RecordOf(v) : nullptr;
    if (!mp)
        return kNoRecord;
    int r = EvalOperand(ix);
    if (r)
        return FailCode(0, r);
    int32_t k = exp_expr_to_long(ix);
    int32_t attr = k == 1 ? mp->attr1 : k == 2 ? mp->attr2 : k == 3 ? mp->attr3 : 0;
    ExpValue res{};
    exp_ulong_to_expr((uint32_t)attr, &res);
    exp_free_tree(v);
    exp_free_tree(ix);
    SetValue(n, res);
    return 0;
}

int EvalSelect(ExpValue *n)
{
    ExpValue *cond = n->op.left, *pair = n->op.right;
    if (!cond || !pair || pair->code != EXP_CODE_LIST)
        return 1;
    int r = EvalOperand(cond);
    if (r)
        return FailCode(r, 0);
    bool yes = (exp_expr_to_short(cond) & 0xffff) != 0;
    ExpValue *chosen = yes ? pair->op.left : pair->op.right;
    ExpValue *other = yes ? pair->op.right : pair->op.left;
    if (!chosen)
        return 1;
    exp_free_tree(cond);
    exp_free_tree(other);
    FreeNode(pair);
    TakeNode(n, chosen);
    return EvalNode(n);
}

bool IsZero(const ExpValue *v)
{
    if (v->code == EXP_CODE_NONE)
        return true;
    return (v->code == EXP_CODE_SMALL || v->code == EXP_CODE_NONE + 1) && v->bytes[7] == 0;
}

int EvalErrorCheck(ExpValue *n)
{
    ExpValue *val = n->op.left, *pair = n->op.right;
    if (!val || !pair || pair->code != EXP_CODE_LIST || !pair->op.left || !pair->op.right)
        return 1;
    int rv = EvalNode(val);
    int rc = EvalOperand(pair->op.left);
    int ri = EvalOperand(pair->op.right);
    if (rc || ri)
        return FailCode(rv >= 2 && rv <= 143 ? rv : rc, ri);
    if (!IsZero(pair->op.left) && error_callback) {
        int32_t k = exp_expr_to_long(pair->op.right);
        error_callback(exp_msg[k >= 0 && k < 5 ? k : 0]);
    }
    exp_free_tree(pair);
    TakeNode(n, val);
    return rv;
}

int EvalList(ExpValue *n)
{
    int ra = n->op.left ? EvalNode(n->op.left) : 0;
    int rb = n->op.right ? EvalNode(n->op.right) : 0;
    return ra || rb ? FailCode(ra, rb) : 0;
}

int EvalNode(ExpValue *n)
{
    if (!n)
        return 0;
    unsigned c = n->code;
    if (IsValue(c))
        return 0;
    if (nest >= kMaxDepth)
        return 1;
    // A node under evaluation is evaluated again only by itself (after it
    // took an operand's place); reached any other way it fails.
    if (!state->path.empty() && state->path.back() != n && OnPath(n))
        return 1;
    NestGuard guard(n);
    if (IsUser(c))
        return exp_usr_eval ? exp_usr_eval(n, state->lookup, state->letters) : 1;
    if (IsVar(c))
        return EvalVariable(n);
    switch (c) {
    case EXP_CODE_LINK: return EvalLink(n);
    case EXP_CODE_COPY:
    case EXP_CODE_COND: return EvalBecome(n);
    case EXP_CODE_ALT: return last_cond_ok ? EvalBecome(n) : 1;
    case EXP_CODE_LINK_EXCH: return EvalExchange(n);
    case EXP_CODE_ATTR: return EvalAttribute(n);
    case EXP_CODE_LIST: return EvalList(n);
    case EXP_CODE_ABS:
    case EXP_CODE_NEG:
    case EXP_CODE_NOT: return EvalUnary(n);
    case EXP_CODE_ERRCHK: return EvalErrorCheck(n);
    case EXP_CODE_SELECT: return EvalSelect(n);
    default: return OperandCount(c) == 2 ? EvalBinary(n) : 1;
    }
}

}  // namespace

int exp_eval(ExpValue *tree, ExpLookup lookup, MfmLetterBlocks *letters)
{
    EvalState fresh;
    struct Scope {
        EvalState *outer;
        ExpLookup lookup;
        MfmLetterBlocks *letters;
        ~Scope()
        {
            if (state != outer) {
                state = outer;
            } else {
                state->lookup = lookup;
                state->letters = letters;
            }
        }
    } scope{state, state ? state->lookup : nullptr, state ? state->letters : nullptr};
    if (nest == 0 || !state) {
        cur_exp = tree;
        cur_mfm = nullptr;
        state = &fresh;
    }
    state->lookup = lookup;
    state->letters = letters;
    int r = EvalNode(tree);
    return r > 143 ? 1 : r;
}

void exp_init(ExpErrorCallback callback)
{
    error_callback = callback;
}

ExpValue *exp_get_curexp()
{
    return cur_exp;
}

MUFOM *exp_get_curmfm()
{
    return cur_mfm;
}

ExpValue *exp_dupl_tree(const ExpValue *tree)
{
    CopyState st;
    ExpValue *r = Copy(tree, st, 0);
    return st.failed ? nullptr : r;
}

void exp_free_tree(ExpValue *tree)
{
    std::vector<const ExpValue *> stack;
    if (tree)
        stack.push_back(tree);
    while (!stack.empty()) {
        ExpValue *n = const_cast<ExpValue *>(stack.back());
        stack.pop_back();
        unsigned c = n->code;
        if (IsVar(c)) {
            if (MUFOM *mp = ExpVarRecord(n))
                mfm_delete(mp);
        } else if (IsLinked(c)) {
            // The partner stays behind without a partnership.
            if (ExpValue *p = Partner(n))
                p->op.right = nullptr;
        } else if (IsUser(c) && !UserHasOperands(n) && exp_usr_free) {
            exp_usr_free(n);
        }
        PushOwned(n, stack);
        FreeNode(n);
    }
}
