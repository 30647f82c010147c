// MUFOM expression trees: folding, re-association of sums, section bases
// cancelling in differences, variables replaced by their definitions,
// selects, error checks, attributes, linked nodes, copies and release, and
// the limits that keep malformed or deep trees from crashing.
#include <gtest/gtest.h>

#include "expr/mufom/tree_testing.h"
#include "mufom_testing.h"

namespace {

int64_t ValueOf(const ExpValue *e)
{
    return I64(*e);
}

// Whether a node is reachable from root through owned operands.
bool Contains(const ExpValue *root, const ExpValue *target, int depth = 0)
{
    if (!root || depth > 100)
        return false;
    if (root == target)
        return true;
    unsigned c = root->code;
    if (IsValueNode(root) || (c >= EXP_CODE_VAR_A && c <= EXP_CODE_VAR_LAST))
        return false;
    if (Contains(root->op.left, target, depth + 1))
        return true;
    bool unary = c == EXP_CODE_LINK || c == EXP_CODE_LINK_EXCH || c == EXP_CODE_NEG ||
                 c == EXP_CODE_NOT || c == EXP_CODE_ABS || c == EXP_CODE_COPY;
    return !unary && Contains(root->op.right, target, depth + 1);
}

// ---- folding -------------------------------------------------------------

TEST_F(MufomTree, ConstantOperatorsFoldIntoValues)
{
    const struct {
        int code;
        int64_t a, b;
        int64_t want;
    } cases[] = {
        {EXP_CODE_ADD, 2, 3, 5},       {EXP_CODE_SUB, 5, 7, -2},
        {EXP_CODE_MUL, 6, 7, 42},      {EXP_CODE_DIV, -7, 2, -3},
        {EXP_CODE_MOD, 7, -2, -1},     {EXP_CODE_DIV, 9, 0, 0},
        {EXP_CODE_SHL, 1, 4, 16},      {EXP_CODE_SHR, 256, 4, 16},
        {EXP_CODE_SHL, 256, -4, 16},   {EXP_CODE_MAX, -1, 1, 1},
        {EXP_CODE_MIN, -1, 1, -1},     {EXP_CODE_LT, -1, 1, 1},
        {EXP_CODE_GT, -1, 1, 0},       {EXP_CODE_EQ, 0x80, 0x80, 1},
        {EXP_CODE_NE, 3, 4, 1},        {EXP_CODE_AND, 0xf0, 0x3c, 0x30},
        {EXP_CODE_OR, 0xf0, 0x0f, 0xff}, {EXP_CODE_XOR, 0xff, 0x0f, 0xf0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        ExpValue *t = Op(c.code, Val((uint64_t)c.a), Val((uint64_t)c.b));
        if (c.a < 0) {
            ExpValue e = E8(c.a);
            *t->op.left = e;
        }
        EXPECT_EQ(Eval(t), 0);
        ASSERT_TRUE(IsValueNode(t));
        EXPECT_EQ(ValueOf(t), c.want);
        exp_free_tree(t);
    }
    const struct {
        int code;
        int64_t a, want;
    } unary[] = {{EXP_CODE_NEG, 5, -5}, {EXP_CODE_NOT, 0, -1}, {EXP_CODE_ABS, -9, 9}};
    for (const auto &c : unary) {
        ExpValue *a = Val(0);
        *a = E8(c.a);
        ExpValue *t = Op(c.code, a);
        EXPECT_EQ(Eval(t), 0);
        EXPECT_EQ(ValueOf(t), c.want) << c.code;
        exp_free_tree(t);
    }
}

TEST_F(MufomTree, ProductPlusConstantIsTen)
{
    ExpValue *t = Op(EXP_CODE_ADD, Op(EXP_CODE_MUL, Val(2), Val(3)), Val(4));
    EXPECT_EQ(Eval(t), 0);
    ASSERT_TRUE(IsValueNode(t));
    EXPECT_EQ(ValueOf(t), 10);
    EXPECT_EQ(exp_get_curexp(), t);
    exp_free_tree(t);
}

TEST_F(MufomTree, SumsReassociateSoThatConstantsMeet)
{
    // (I5 + 4) + 6 and 6 + (I5 + 4), I5 undefined: I5 + 10.
    for (bool swapped : {false, true}) {
        ExpValue *inner = Op(EXP_CODE_ADD, Var('I', 5), Val(4));
        ExpValue *t = swapped ? Op(EXP_CODE_ADD, Val(6), inner) : Op(EXP_CODE_ADD, inner, Val(6));
        EXPECT_EQ(Eval(t), 1);
        ASSERT_EQ(t->code, EXP_CODE_ADD);
        EXPECT_EQ(t->op.left->code, EXP_CODE_VAR_I);
        EXPECT_EQ(ExpVarNumber(t->op.left), 5u);
        ASSERT_TRUE(IsValueNode(t->op.right));
        EXPECT_EQ(ValueOf(t->op.right), 10);
        exp_free_tree(t);
    }
    // Other operators keep a failed operand where it is.
    ExpValue *t = Op(EXP_CODE_MUL, Var('I', 5), Op(EXP_CODE_ADD, Val(1), Val(2)));
    EXPECT_EQ(Eval(t), 1);
    EXPECT_EQ(t->op.left->code, EXP_CODE_VAR_I);
    EXPECT_EQ(ValueOf(t->op.right), 3);
    exp_free_tree(t);
}

// ---- section bases ---------------------------------------------------------

TEST_F(MufomTree, EqualSectionBasesCancelInDifferences)
{
    const struct {
        const char *what;
        ExpValue *(*build)();
        int64_t want;
    } cases[] = {
        {"(R1 + 8) - (R1 + 2)",
         [] { return Op(EXP_CODE_SUB, Op(EXP_CODE_ADD, Var('R', 1), Val(8)),
                        Op(EXP_CODE_ADD, Val(2), Var('R', 1))); },
         6},
        {"(R1 + 8) - R1",
         [] { return Op(EXP_CODE_SUB, Op(EXP_CODE_ADD, Var('R', 1), Val(8)), Var('R', 1)); }, 8},
        {"R1 - (8 + R1)",
         [] { return Op(EXP_CODE_SUB, Var('R', 1), Op(EXP_CODE_ADD, Val(8), Var('R', 1))); }, -8},
        {"R1 - R1", [] { return Op(EXP_CODE_SUB, Var('R', 1), Var('R', 1)); }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ExpValue *t = c.build();
        EXPECT_EQ(Eval(t), 0);
        ASSERT_TRUE(IsValueNode(t));
        EXPECT_EQ(ValueOf(t), c.want);
        exp_free_tree(t);
    }
}

TEST_F(MufomTree, SectionBasesAreFoundThroughDefinitions)
{
    // I2 = R3 + 10 does not evaluate (R3 has no definition), so the I
    // variable stays; its definition still shows the base.
    Define('I', 2, Op(EXP_CODE_ADD, Var('R', 3), Val(10)));
    ExpValue *t = Op(EXP_CODE_SUB, Var('I', 2), Op(EXP_CODE_ADD, Var('R', 3), Val(4)));
    EXPECT_EQ(Eval(t), 0);
    EXPECT_EQ(ValueOf(t), 6);
    exp_free_tree(t);

    // Different sections do not cancel: the difference stays.
    t = Op(EXP_CODE_SUB, Op(EXP_CODE_ADD, Var('R', 1), Val(8)), Op(EXP_CODE_ADD, Var('R', 2), Val(2)));
    EXPECT_EQ(Eval(t), 1);
    EXPECT_EQ(t->code, EXP_CODE_SUB);
    exp_free_tree(t);
}

// ---- variables -----------------------------------------------------------

TEST_F(MufomTree, VariablesBecomeTheirEvaluatedDefinitions)
{
    MUFOM *x = Define('X', 3, Op(EXP_CODE_ADD, Val(3), Val(4)));
    // From the letter table, and through a cached record (one reference).
    ExpValue *t = Op(EXP_CODE_ADD, Var('X', 3), Var('X', 3, x));
    EXPECT_EQ(x->refcount, 2);
    EXPECT_EQ(Eval(t), 0);
    EXPECT_EQ(ValueOf(t), 14);
    EXPECT_EQ(x->refcount, 1);  // the replaced node gave its reference back
    exp_free_tree(t);

    // A partly evaluated definition stays in the tree, except for I
    // variables, which stay variables.
    MUFOM *y = Define('Y', 1, Op(EXP_CODE_ADD, Var('A', 9), Val(1)));
    MUFOM *i = Define('I', 1, Op(EXP_CODE_ADD, Var('A', 9), Val(1)));
    t = Var('Y', 1);
    EXPECT_EQ(Eval(t), 1);
    EXPECT_EQ(t->code, EXP_CODE_ADD);
    exp_free_tree(t);
    t = Var('I', 1, i);
    EXPECT_EQ(Eval(t), 1);
    EXPECT_EQ(t->code, EXP_CODE_VAR_I);
    EXPECT_EQ(ExpVarRecord(t), i);
    exp_free_tree(t);
    (void)y;

    // A negative attribute 3 means no value: the call-back is not asked.
    MUFOM *z = Define('Z', 4, Val(5));
    z->attr3 = -1;
    defs.asked.clear();
    t = Var('Z', 4);
    EXPECT_EQ(Eval(t), 1);
    EXPECT_TRUE(defs.asked.empty());
    exp_free_tree(t);
}

TEST_F(MufomTree, StartNodeAndFirstIOrXRecordAreRemembered)
{
    MUFOM *r = Define('R', 1, Val(100));
    MUFOM *x = Define('X', 2, Val(2));
    MUFOM *i = Define('I', 3, Val(3));
    ExpValue *t = Op(EXP_CODE_ADD, Op(EXP_CODE_ADD, Var('R', 1), Var('X', 2)), Var('I', 3));
    EXPECT_EQ(Eval(t), 0);
    EXPECT_EQ(ValueOf(t), 105);
    EXPECT_EQ(exp_get_curexp(), t);
    EXPECT_EQ(exp_get_curmfm(), x);
    exp_free_tree(t);
    (void)r;
    (void)i;

    // A variable alone at the top: its definition's evaluation does not
    // become the start.
    t = Var('I', 3);
    EXPECT_EQ(Eval(t), 0);
    EXPECT_EQ(exp_get_curexp(), t);
    EXPECT_EQ(exp_get_curmfm(), i);
    exp_free_tree(t);
}

// ---- selects, error checks, attributes ------------------------------------

TEST_F(MufomTree, SelectEvaluatesOnlyTheChosenBranch)
{
    MUFOM *a = Define('A', 1, Val(42));
    for (int cond : {0, 1, 0x10000}) {
        SCOPED_TRACE(cond);
        defs.asked.clear();
        ExpValue *t = Op(EXP_CODE_SELECT, Val((uint64_t)cond), Op(EXP_CODE_LIST, Var('A', 1), Val(7)));
        EXPECT_EQ(Eval(t), 0);
        ASSERT_TRUE(IsValueNode(t));
        // Only the low 16 bits of the condition count.
        bool yes = (cond & 0xffff) != 0;
        EXPECT_EQ(ValueOf(t), yes ? 42 : 7);
        EXPECT_EQ(defs.asked.size(), yes ? 1u : 0u);
        exp_free_tree(t);
    }
    (void)a;
    // With A1 undefined the false branch still evaluates.
    ExpValue *t = Op(EXP_CODE_SELECT, Val(0), Op(EXP_CODE_LIST, Var('A', 2), Val(7)));
    EXPECT_EQ(Eval(t), 0);
    EXPECT_EQ(ValueOf(t), 7);
    exp_free_tree(t);
}

TEST_F(MufomTree, ErrorChecksReportWhenTheirConditionHolds)
{
    const struct {
        uint64_t cond, index;
        std::vector<std::string> reported;
    } cases[] = {
        {1, 3, {"Value out of range"}},
        {0, 3, {}},
        {0x100, 1, {"Jump out of range"}},
        {1, 4, {"Incorrect alignment"}},
        {1, 77, {" "}},  // an unknown index still reports
    };
    for (const auto &c : cases) {
        vreported.clear();
        ExpValue *t = Op(EXP_CODE_ERRCHK, Val(5), Op(EXP_CODE_LIST, Val(c.cond), Val(c.index)));
        EXPECT_EQ(Eval(t), 0);
        ASSERT_TRUE(IsValueNode(t));
        EXPECT_EQ(ValueOf(t), 5);
        EXPECT_EQ(vreported, c.reported) << c.cond << " " << c.index;
        exp_free_tree(t);
    }
    // A condition that cannot be evaluated leaves the check in place.
    vreported.clear();
    ExpValue *t = Op(EXP_CODE_ERRCHK, Val(5), Op(EXP_CODE_LIST, Var('A', 3), Val(3)));
    EXPECT_EQ(Eval(t), 1);
    EXPECT_EQ(t->code, EXP_CODE_ERRCHK);
    EXPECT_TRUE(vreported.empty());
    exp_free_tree(t);
}

TEST_F(MufomTree, AttributesAreUnsigned32BitValues)
{
    MUFOM *v = Define('N', 2, Val(1));
    v->attr1 = -3;
    v->attr2 = 0x12345678;
    v->attr3 = 7;
    const struct {
        uint64_t index;
        uint64_t want;
    } cases[] = {{1, 0xFFFFFFFDu}, {2, 0x12345678u}, {3, 7}, {0, 0}, {4, 0}};
    for (const auto &c : cases) {
        ExpValue *t = Op(EXP_CODE_ATTR, Var('N', 2, v), Val(c.index));
        EXPECT_EQ(Eval(t), 0);
        ASSERT_TRUE(IsValueNode(t));
        EXPECT_EQ((uint64_t)ValueOf(t), c.want) << c.index;
        exp_free_tree(t);
    }
    EXPECT_EQ(v->refcount, 1);
    ExpValue *t = Op(EXP_CODE_ATTR, Var('N', 3), Val(2));
    EXPECT_EQ(Eval(t), 1);
    EXPECT_EQ(t->code, EXP_CODE_ATTR);
    exp_free_tree(t);
}

TEST_F(MufomTree, AlternativePartFollowsTheLastConditionalPart)
{
    ExpValue *t = Op(EXP_CODE_LIST, Op(EXP_CODE_COND, Val(1)), Op(EXP_CODE_ALT, Val(2)));
    EXPECT_EQ(Eval(t), 0);
    EXPECT_EQ(ValueOf(t->op.left), 1);
    EXPECT_EQ(ValueOf(t->op.right), 2);
    exp_free_tree(t);
    t = Op(EXP_CODE_LIST, Op(EXP_CODE_COND, Var('A', 5)), Op(EXP_CODE_ALT, Val(2)));
    EXPECT_EQ(Eval(t), 1);
    EXPECT_EQ(t->op.right->code, EXP_CODE_ALT);
    exp_free_tree(t);
}

// ---- linked nodes --------------------------------------------------------

TEST_F(MufomTree, LinkedOperandServesBothPartners)
{
    for (bool owner_first : {true, false}) {
        SCOPED_TRACE(owner_first);
        ExpValue *owner = Op(EXP_CODE_LINK, Op(EXP_CODE_ADD, Val(2), Val(3)));
        ExpValue *other = Op(EXP_CODE_LINK, nullptr);
        Link(owner, other);
        ExpValue *t = owner_first ? Op(EXP_CODE_LIST, owner, other) : Op(EXP_CODE_LIST, other, owner);
        EXPECT_EQ(Eval(t), 0);
        ASSERT_TRUE(IsValueNode(owner));
        ASSERT_TRUE(IsValueNode(other));
        EXPECT_EQ(ValueOf(owner), 5);
        EXPECT_EQ(ValueOf(other), 5);
        exp_free_tree(t);
    }
}

TEST_F(MufomTree, LinkedExchangeSwapsThePartnersOperands)
{
    ExpValue *a = Op(EXP_CODE_LINK_EXCH, Op(EXP_CODE_MUL, Val(2), Val(3)));
    ExpValue *b = Op(EXP_CODE_LINK_EXCH, Val(9));
    Link(a, b);
    ExpValue *t = Op(EXP_CODE_SUB, a, b);
    EXPECT_EQ(Eval(t), 0);
    EXPECT_EQ(ValueOf(t), 9 - 6);
    exp_free_tree(t);
}

TEST_F(MufomTree, PartnersThatDoNotPointBackAreNotFollowed)
{
    // `stray` names `b` as its partner, but b's partner is c.
    ExpValue *b = Op(EXP_CODE_LINK, Val(4));
    ExpValue *c = Op(EXP_CODE_LINK, nullptr);
    Link(b, c);
    ExpValue *stray = Op(EXP_CODE_LINK, nullptr, b);
    EXPECT_EQ(Eval(stray), 1);
    EXPECT_EQ(b->code, EXP_CODE_LINK);
    EXPECT_EQ(b->op.right, c);
    ExpValue *copy = exp_dupl_tree(stray);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->op.right, nullptr);
    exp_free_tree(copy);
    exp_free_tree(stray);
    EXPECT_EQ(b->op.right, c);

    // A partner inside the node's own operand is not followed either.
    ExpValue *inner = Op(EXP_CODE_LINK, nullptr);
    ExpValue *outer = Op(EXP_CODE_LINK_EXCH, Op(EXP_CODE_NEG, inner));
    Link(outer, inner);
    EXPECT_EQ(Eval(outer), 1);
    exp_free_tree(outer);

    // Freeing one partner leaves the other without a partnership.
    exp_free_tree(b);
    EXPECT_EQ(c->op.right, nullptr);
    exp_free_tree(c);
}

TEST_F(MufomTree, ExchangesNeverMakeANodePartOfItsOwnOperand)
{
    // n exchanges with p. Its operand a first exchanges with q, whose
    // operand holds p: afterwards p sits inside n's operand, so n must not
    // hand that operand to p.
    ExpValue *p = Op(EXP_CODE_LINK_EXCH, Var('A', 1));  // cannot evaluate
    ExpValue *q = Op(EXP_CODE_LINK_EXCH, Op(EXP_CODE_NEG, p));
    ExpValue *a = Op(EXP_CODE_LINK_EXCH, Val(3));
    ExpValue *n = Op(EXP_CODE_LINK_EXCH, a);
    Link(a, q);
    Link(n, p);
    ExpValue *t = Op(EXP_CODE_LIST, n, q);
    EXPECT_EQ(Eval(t), 1);
    EXPECT_TRUE(Contains(t, p));
    exp_free_tree(t);  // terminates, and the pool balances (checked on tear-down)
}

// Every node reached once and none of them back in the pool.
bool IsTree(const ExpValue *root, std::vector<const ExpValue *> &seen)
{
    if (!root)
        return true;
    for (const ExpValue *s : seen)
        if (s == root)
            return false;
    seen.push_back(root);
    unsigned c = root->code;
    if (c == 0)
        return false;
    if (IsValueNode(root) || (c >= EXP_CODE_VAR_A && c <= EXP_CODE_VAR_LAST))
        return true;
    bool unary = c == EXP_CODE_LINK || c == EXP_CODE_LINK_EXCH || c == EXP_CODE_NEG;
    return IsTree(root->op.left, seen) && (unary || IsTree(root->op.right, seen));
}

TEST_F(MufomTree, PartnersWhoseOperandIsUnderEvaluationAreNotFollowed)
{
    // n0 reaches n1 through its partner's operand, n1 reaches n2 through
    // p1's; n2's partner p2 holds p0, whose operand holds n1: following p2
    // would evaluate n1 inside its own evaluation.
    auto L = [](ExpValue *operand) { return Op(EXP_CODE_LINK, operand); };
    auto X = [](ExpValue *operand) { return Op(EXP_CODE_LINK_EXCH, operand); };
    ExpValue *n1 = X(Val(1)), *n2 = X(Val(2));
    ExpValue *p1 = X(Op(EXP_CODE_NEG, n2));
    ExpValue *p0 = L(Op(EXP_CODE_NEG, n1));
    ExpValue *n0 = L(nullptr);
    ExpValue *p2 = X(p0);
    Link(n0, p0);
    Link(n1, p1);
    Link(n2, p2);
    ExpValue *t = Op(EXP_CODE_LIST, Op(EXP_CODE_LIST, n0, p2), p1);
    EXPECT_EQ(Eval(t), 0);
    std::vector<const ExpValue *> seen;
    EXPECT_TRUE(IsTree(t, seen));
    EXPECT_TRUE(IsValueNode(t->op.left->op.left));
    EXPECT_TRUE(IsValueNode(t->op.left->op.right));
    EXPECT_TRUE(IsValueNode(t->op.right));
    exp_free_tree(t);
}

// ---- copies and release --------------------------------------------------

TEST_F(MufomTree, CopiesKeepLinkedPairsAndAddRecordReferences)
{
    MUFOM *x = Define('X', 8, nullptr);
    ExpValue *p1 = Op(EXP_CODE_LINK, Var('X', 8, x)), *q1 = Op(EXP_CODE_LINK, nullptr);
    ExpValue *p2 = Op(EXP_CODE_LINK_EXCH, Val(1)), *q2 = Op(EXP_CODE_LINK_EXCH, Val(2));
    Link(p1, q1);
    Link(p2, q2);
    // Pairs interleaved: both are open at once.
    ExpValue *t = Op(EXP_CODE_LIST, Op(EXP_CODE_LIST, p1, p2), Op(EXP_CODE_LIST, q2, q1));
    EXPECT_EQ(x->refcount, 2);
    long before = exp_dbg_exprn_used;
    ExpValue *c = exp_dupl_tree(t);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(exp_dbg_exprn_used - before, 10);
    EXPECT_EQ(x->refcount, 3);
    ExpValue *cp1 = c->op.left->op.left, *cp2 = c->op.left->op.right;
    ExpValue *cq2 = c->op.right->op.left, *cq1 = c->op.right->op.right;
    EXPECT_NE(cp1, p1);
    EXPECT_EQ(cp1->op.right, cq1);
    EXPECT_EQ(cq1->op.right, cp1);
    EXPECT_EQ(cp2->op.right, cq2);
    EXPECT_EQ(cq2->op.right, cp2);
    EXPECT_EQ(ExpVarRecord(cp1->op.left), x);
    EXPECT_EQ(ValueOf(cq2->op.left), 2);
    // The originals are untouched.
    EXPECT_EQ(p1->op.right, q1);
    EXPECT_EQ(q1->op.right, p1);

    exp_free_tree(c);
    EXPECT_EQ(exp_dbg_exprn_used, before);
    EXPECT_EQ(x->refcount, 2);
    exp_free_tree(t);
    EXPECT_EQ(x->refcount, 1);
}

TEST_F(MufomTree, FreeingTheLastReferenceDeletesTheRecord)
{
    MUFOM *x = mfm_create('X', 12, nullptr, nullptr);
    ExpValue *v = Var('X', 12);
    ExpSetVarRecord(v, x);  // the node takes over the only reference
    ExpValue *t = Op(EXP_CODE_NEG, v);
    exp_free_tree(t);
    ExpValue *probe = Var('X', 12);
    EXPECT_EQ(exp_eval(probe, LookupDef, mufom), 1);  // no record any more
    EXPECT_TRUE(defs.asked.empty());
    exp_free_tree(probe);
}

// ---- limits ----------------------------------------------------------------

TEST_F(MufomTree, DeepTreesFailInsteadOfOverflowingTheStack)
{
    ExpValue *t = Val(1);
    for (int i = 0; i < 200000; i++)
        t = Op(EXP_CODE_NEG, t);
    long before = exp_dbg_exprn_used;
    EXPECT_EQ(exp_dupl_tree(t), nullptr);
    EXPECT_EQ(exp_dbg_exprn_used, before);  // the partial copy went back
    EXPECT_EQ(Eval(t), 1);
    exp_free_tree(t);

    // A tree just below the limit still evaluates and copies.
    t = Val(1);
    for (int i = 0; i < 500; i++)
        t = Op(EXP_CODE_NEG, t);
    ExpValue *c = exp_dupl_tree(t);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Eval(c), 0);
    EXPECT_EQ(ValueOf(c), 1);
    exp_free_tree(c);
    exp_free_tree(t);
}

TEST_F(MufomTree, SelfReferringDefinitionsFail)
{
    // I1 = I1 + 1, and J1 = K1 * 2, K1 = J1 + J1.
    Define('I', 1, Op(EXP_CODE_ADD, Var('I', 1), Val(1)));
    Define('J', 1, Op(EXP_CODE_MUL, Var('K', 1), Val(2)));
    Define('K', 1, Op(EXP_CODE_ADD, Var('J', 1), Var('J', 1)));
    for (char letter : {'I', 'J', 'K'}) {
        ExpValue *t = Var(letter, 1);
        EXPECT_EQ(Eval(t), 1) << letter;
        exp_free_tree(t);
    }
    // A difference that keeps rebuilding itself ends too.
    Define('I', 7, Op(EXP_CODE_ADD, Var('R', 1), Var('I', 7)));
    ExpValue *t = Op(EXP_CODE_SUB, Var('I', 7), Var('I', 7));
    EXPECT_EQ(Eval(t), 1);
    exp_free_tree(t);
}

TEST_F(MufomTree, MalformedNodesDoNotEvaluate)
{
    ExpValue *bad[] = {
        Op(EXP_CODE_ADD, Val(1), nullptr),
        Op(EXP_CODE_NEG, nullptr),
        Op(EXP_CODE_SELECT, Val(1), Val(2)),    // no pair
        Op(EXP_CODE_ERRCHK, Val(1), Val(2)),
        Op(150, nullptr),                       // no such operator
        Op(EXP_CODE_USER + 1, nullptr),         // no user hooks
        Op(EXP_CODE_LINK, nullptr),             // neither operand nor partner
    };
    for (ExpValue *t : bad) {
        EXPECT_EQ(Eval(t), 1) << t->code;
        exp_free_tree(t);
    }
    EXPECT_EQ(exp_eval(nullptr, LookupDef, mufom), 0);
}

}  // namespace

namespace {

// User nodes: code 300 is a leaf that evaluates to its own byte 7 as a
// result code; code 301 has operands and evaluates like a list.
std::vector<const ExpValue *> user_freed;
int UserHasOperands(const ExpValue *n) { return n->code == 301; }
int UserEval(ExpValue *n, ExpLookup lookup, MfmLetterBlocks *letters)
{
    if (n->code == 301)
        return exp_eval(n->op.left, lookup, letters) | exp_eval(n->op.right, lookup, letters);
    return n->bytes[7];
}
ExpValue *UserCopy(const ExpValue *n)
{
    ExpValue *c = exp_alloc();
    *c = *n;
    c->bytes[6] = 1;  // marks a copy made by the hook
    return c;
}
void UserFree(ExpValue *n) { user_freed.push_back(n); }

class MufomTreeUser : public MufomTree {
protected:
    void SetUp() override
    {
        MufomTree::SetUp();
        exp_usr_is_oprnd = UserHasOperands;
        exp_usr_eval = UserEval;
        exp_usr_copy = UserCopy;
        exp_usr_free = UserFree;
        user_freed.clear();
    }
    void TearDown() override
    {
        exp_usr_is_oprnd = nullptr;
        exp_usr_eval = nullptr;
        exp_usr_copy = nullptr;
        exp_usr_free = nullptr;
        MufomTree::TearDown();
    }
};

TEST_F(MufomTreeUser, UserNodesGoThroughTheHooks)
{
    ExpValue *leaf = Op(300, nullptr);
    leaf->bytes[7] = 7;
    ExpValue *t = Op(301, leaf, Op(EXP_CODE_ADD, Val(1), Val(2)));
    ExpValue *c = exp_dupl_tree(t);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->op.left->bytes[6], 1);
    // A user code of 143 or less is passed on; the nested evaluation keeps
    // the outer start node.
    EXPECT_EQ(Eval(t), 7);
    EXPECT_EQ(exp_get_curexp(), t);
    EXPECT_EQ(ValueOf(t->op.right), 3);
    ExpValue *big = Op(300, nullptr);
    big->bytes[7] = 200;
    EXPECT_EQ(Eval(big), 1);
    exp_free_tree(big);
    exp_free_tree(c);
    EXPECT_EQ(user_freed.size(), 2u);
    exp_free_tree(t);
    EXPECT_EQ(user_freed.size(), 3u);
    EXPECT_EQ(user_freed.back(), leaf);
}

class MufomTreeDeathTest : public MufomTree {};

TEST_F(MufomTreeDeathTest, CopyingMoreThanTenOpenPairsIsACallerError)
{
    ExpValue *t = Val(0);
    std::vector<ExpValue *> firsts;
    for (int i = 0; i < 11; i++) {
        firsts.push_back(Op(EXP_CODE_LINK, Val((uint64_t)i)));
        t = Op(EXP_CODE_LIST, t, firsts.back());
    }
    for (ExpValue *f : firsts) {
        ExpValue *second = Op(EXP_CODE_LINK, nullptr);
        Link(f, second);
        t = Op(EXP_CODE_LIST, t, second);
    }
    EXPECT_EXIT(exp_dupl_tree(t), ::testing::ExitedWithCode(QPK_EXIT_FATAL), "i<10");
    // Inside an evaluation the same tree evaluates without a copy.
    EXPECT_EQ(Eval(t), 0);
    exp_free_tree(t);
}

}  // namespace
