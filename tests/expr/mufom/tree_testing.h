// Helpers of the MUFOM tree tests: building nodes from the pool, the
// variables' definitions behind a lookup call-back, and the messages the
// error checks report.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "expr/mufom/i3e_int.h"
#include "expr/mufom/mufom.h"
#include "support/error.h"

inline ExpValue *Val(uint64_t u)
{
    ExpValue *e = exp_alloc();
    ExpSetCanonical(e, u);
    return e;
}

inline ExpValue *Op(int code, ExpValue *l, ExpValue *r = nullptr)
{
    ExpValue *e = exp_alloc();
    e->code = (uint16_t)code;
    e->op.left = l;
    e->op.right = r;
    return e;
}

// A variable node ('I', 5); with a record it holds one reference to it.
inline ExpValue *Var(char letter, uint32_t n, MUFOM *cached = nullptr)
{
    ExpValue *e = exp_alloc();
    e->code = (uint16_t)(0xC0 + letter - 'A' + 1);
    ExpSetVarNumber(e, n);
    if (cached) {
        cached->refcount++;
        ExpSetVarRecord(e, cached);
    }
    return e;
}

// Two linked nodes pointing at each other.
inline void Link(ExpValue *a, ExpValue *b)
{
    a->op.right = b;
    b->op.right = a;
}

inline bool IsValueNode(const ExpValue *e)
{
    return e && (e->code == EXP_CODE_SMALL || (e->code >= 128 && e->code <= 136));
}

// Definitions by record, and the records the call-back was asked about.
struct Definitions {
    std::map<MUFOM *, ExpValue *> defs;
    std::vector<MUFOM *> asked;
    ~Definitions()
    {
        for (auto &d : defs)
            exp_free_tree(d.second);
    }
};

inline Definitions *vdefs = nullptr;
inline std::vector<std::string> vreported;

inline ExpValue *LookupDef(MUFOM *mp)
{
    vdefs->asked.push_back(mp);
    auto it = vdefs->defs.find(mp);
    return it == vdefs->defs.end() ? nullptr : it->second;
}

inline void Report(const char *text)
{
    vreported.push_back(text);
}

// Each test starts with empty tables and ends with every node it took back
// in the pool.
class MufomTree : public ::testing::Test {
protected:
    Definitions defs;
    long used_before = 0;
    void SetUp() override
    {
        mfm_init_mf(32, I3eLibraryError, 0, nullptr, nullptr);
        vdefs = &defs;
        vreported.clear();
        exp_init(Report);
        used_before = exp_dbg_exprn_used;
    }
    void TearDown() override
    {
        for (auto &d : defs.defs)
            exp_free_tree(d.second);
        defs.defs.clear();
        EXPECT_EQ(exp_dbg_exprn_used, used_before) << "nodes left out of the pool";
        for (int l = 'A'; l <= 'Z'; l++)
            mfm_delete_all(l, nullptr);
        exp_init(nullptr);
        vdefs = nullptr;
    }
    // A variable with a record in the letter table, defined by def (or not).
    MUFOM *Define(char letter, uint32_t n, ExpValue *def)
    {
        MUFOM *mp = mfm_create(letter, n, nullptr, nullptr);
        if (def)
            defs.defs[mp] = def;
        return mp;
    }
    int Eval(ExpValue *tree)
    {
        return exp_eval(tree, LookupDef, mufom);
    }
};
