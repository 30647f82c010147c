// MUFOM variables and names: the letter table, the name table with both
// case modes, reference counts, and the fatal exits of the library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/mufom/mufom.h"
#include "support/error.h"

namespace {

// The library as the debugger sets it up; every letter emptied afterwards.
class MufomVar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first argument is the record size: mfi_alloc checks it against sizeof(MUFOM), which
        // the last death test provokes by passing 16.
        EXPECT_GE(mfm_init_mf(32, I3eLibraryError, 0, nullptr, nullptr), 32);
        mfm_case_install(0);
    }
    // Records are released while the test's own hooks are still installed; only then are the
    // defaults put back. The loop reaches records by letter, so a test that makes a record by name
    // alone (letter 0) has to free it itself.
    void TearDown() override
    {
        for (int l = 'A'; l <= 'Z'; l++)
            mfm_delete_all(l, nullptr);
        mfm_init_mf(32, I3eLibraryError, 0, nullptr, nullptr);
        mfm_case_install(0);
    }
};

// The hooks are plain function pointers without a context argument, so they record into globals.
// These outlive a test, which is why the hook test clears them first.
std::vector<MUFOM *> constructed, destructed;
void Construct(MUFOM *mp) { constructed.push_back(mp); }
void Destruct(MUFOM *mp) { destructed.push_back(mp); }

}  // namespace

TEST_F(MufomVar, CreatingTwiceReturnsTheSameRecord)
{
    // -1 is neither of the two possible answers, so a call that failed to set the flag would show
    // up.
    int created = -1;
    MUFOM *p = mfm_create('I', 5, nullptr, &created);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(created, 1);
    // The letter is stored with 0x80 added: 'I' is 73, and 73 + 128 = 201. In the same way 'R'
    // becomes 210 and 'X' 216.
    EXPECT_EQ(p->letter, 201);
    EXPECT_EQ(p->number, 5u);
    EXPECT_EQ(p->refcount, 1);

    // Make the next record known, so we can see it offered and freed again.
    MUFOM *probe = mfi_alloc();
    mfm_free(probe);
    // 0xC9 is 201, the stored form of 'I'; mfm_create takes either form and reaches the same slot.
    MUFOM *q = mfm_create(0xC9, 5, nullptr, &created);
    EXPECT_EQ(q, p);
    EXPECT_EQ(created, 0);
    // Had the second create kept a record for itself, the pool would hand out a different one
    // here.
    EXPECT_EQ(mfi_alloc(), probe);
    mfm_free(probe);
    EXPECT_EQ(mfm_create('I', 5, nullptr, nullptr), p);
}

TEST_F(MufomVar, NumbersOfOneLetterLiveInTheirOwnSlots)
{
    // 1023 and 1024 lie on either side of a 1024 boundary, and 0x7FFFF is the last usable number:
    // 0x80000 ends in the fatal handler.
    MUFOM *a = mfm_create('X', 1023, nullptr, nullptr);
    MUFOM *b = mfm_create('X', 1024, nullptr, nullptr);
    MUFOM *c = mfm_create('X', 0x7FFFF, nullptr, nullptr);
    MUFOM *d = mfm_create('R', 1023, nullptr, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a, d);
    int created = -1;
    EXPECT_EQ(mfm_create('X', 1023, nullptr, &created), a);
    EXPECT_EQ(mfm_create('X', 1024, nullptr, &created), b);
    EXPECT_EQ(mfm_create('X', 0x7FFFF, nullptr, &created), c);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(d->letter, 210);
    // X1024 already holds b, so the fresh record is offered to an occupied place, and the call
    // returns 1 instead of exiting.
    EXPECT_EQ(mufom_create_out('X', 1024, mfi_alloc()), 1);
}

TEST_F(MufomVar, HooksRunOnCreatedRecordsOnly)
{
    constructed.clear();
    destructed.clear();
    mfm_init_mf(32, I3eLibraryError, 0, Construct, Destruct);
    MUFOM *p = mfm_create('A', 1, nullptr, nullptr);
    EXPECT_EQ(constructed, std::vector<MUFOM *>{p});
    // Finding A1 again must not run the construct hook a second time, nor the destruct hook for a
    // record that was only offered and handed back.
    mfm_create('A', 1, nullptr, nullptr);
    EXPECT_EQ(constructed.size(), 1u);
    EXPECT_TRUE(destructed.empty());

    // A construct function given to mfm_create replaces the hook.
    std::vector<MUFOM *> own;
    // A lambda with captures does not convert to a function pointer, so the vector is reached
    // through a static pointer.
    static std::vector<MUFOM *> *sink;
    sink = &own;
    MUFOM *q = mfm_create('A', 2, [](MUFOM *mp) { sink->push_back(mp); }, nullptr);
    EXPECT_EQ(own, std::vector<MUFOM *>{q});
    EXPECT_EQ(constructed.size(), 1u);

    MUFOM *r = mfm_alloc();
    EXPECT_EQ(constructed.back(), r);
    mfm_free(r);
    EXPECT_EQ(destructed, std::vector<MUFOM *>{r});
    EXPECT_EQ(mfm_delete(p), 1);
    EXPECT_EQ(destructed.back(), p);
}

TEST_F(MufomVar, DeletingDropsOneReference)
{
    MUFOM *p = mfm_create('B', 7, nullptr, nullptr);
    // Setting the count by hand stands in for a second holder. mfm_delete returns the count from
    // before the drop: 2 means the record stays, 1 means the last reference went and the slot is
    // empty.
    p->refcount = 2;
    EXPECT_EQ(mfm_delete(p), 2);
    int created = -1;
    EXPECT_EQ(mfm_create('B', 7, nullptr, &created), p);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(mfm_delete(p), 1);
    // The new record may reuse the old storage, so the created flag is the proof here, not the
    // address.
    EXPECT_NE(mfm_create('B', 7, nullptr, &created), nullptr);
    EXPECT_EQ(created, 1);

    EXPECT_EQ(mfm_delete(nullptr), 0);
    MUFOM *loose = mfi_alloc();
    EXPECT_EQ(mfm_delete(loose), 0);
}

TEST_F(MufomVar, DeleteAllReleasesSharedRecords)
{
    MUFOM *a = mfm_create('R', 1, nullptr, nullptr);
    MUFOM *b = mfm_create('R', 2000, nullptr, nullptr);
    // Three references do not protect the record from mfm_delete_all, and the visitor still sees
    // it once: two records, two visits.
    a->refcount = 3;
    mfm_sym_ren(b, "base");
    static int visits;
    visits = 0;
    EXPECT_EQ(mfm_delete_all('R', [](MUFOM *) { visits++; }), 0);
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(mfm_find("base"), nullptr);
    int created = -1;
    mfm_create('R', 1, nullptr, &created);
    EXPECT_EQ(created, 1);
    mfm_create('R', 2000, nullptr, &created);
    EXPECT_EQ(created, 1);
}

TEST_F(MufomVar, Renaming)
{
    MUFOM *loose = mfi_alloc();
    // An odd count shows that a successful move resets it to 1.
    loose->refcount = 5;
    EXPECT_EQ(mfm_rename('X', 7, loose), 1);
    EXPECT_EQ(loose->letter, 216);
    EXPECT_EQ(loose->number, 7u);
    EXPECT_EQ(loose->refcount, 1);

    // Same letter: nothing changes.
    EXPECT_EQ(mfm_rename('X', 8, loose), 0);
    EXPECT_EQ(loose->number, 7u);

    // Moving to another letter frees the old place.
    EXPECT_EQ(mfm_rename('I', 3, loose), 1);
    EXPECT_EQ(loose->letter, 201);
    int created = -1;
    // Creating X7 anew proves the old slot was emptied, and also occupies it for the failing move
    // below.
    MUFOM *x7 = mfm_create('X', 7, nullptr, &created);
    EXPECT_EQ(created, 1);
    EXPECT_NE(x7, loose);

    // A taken place leaves the record outside the table.
    EXPECT_EQ(mfm_rename('X', 7, loose), 0);
    EXPECT_EQ(loose->letter, 0);
    EXPECT_EQ(mfm_create('I', 3, nullptr, &created) == loose, false);
    EXPECT_EQ(created, 1);
}

TEST_F(MufomVar, CleanHandsBackTheSameStorage)
{
    MUFOM *p = mfm_create('C', 1, nullptr, nullptr);
    p->attr2 = 99;
    // Getting the same storage back depends on p holding the only reference; with a count of 2,
    // mfm_clean stops the program, as CallerErrorsEndTheProgram checks.
    MUFOM *q = mfm_clean(p);
    EXPECT_EQ(q, p);
    EXPECT_EQ(q->attr2, 0);
    EXPECT_EQ(q->letter, 0);
    EXPECT_EQ(q->refcount, 1);
    mfm_free(q);
}

TEST_F(MufomVar, NamesAreFoundCreatedAndRenamed)
{
    EXPECT_EQ(mfm_find("main"), nullptr);
    // Unlike mfm_find, which only looks, mfi_find creates a missing record and gives it the name
    // but no letter.
    MUFOM *m = mfi_find("main");
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "main");
    EXPECT_EQ(m->letter, 0);
    EXPECT_EQ(mfi_find("main"), m);
    EXPECT_EQ(mfm_find("main"), m);
    EXPECT_EQ(mfm_find("MAIN"), nullptr);

    EXPECT_EQ(mfm_sym_ren(m, "start"), 0);
    EXPECT_EQ(mfm_find("main"), nullptr);
    EXPECT_EQ(mfm_find("start"), m);
    // The argument points at the record's own name, so releasing the old text before taking the
    // new one would read freed memory.
    EXPECT_EQ(mfm_sym_ren(m, m->name), 0);  // the old text as the new name
    EXPECT_EQ(mfm_find("start"), m);

    // mfm_nosymb takes the name out of the table and returns the record, which lives on until it
    // is freed.
    EXPECT_EQ(mfm_nosymb("start"), m);
    EXPECT_EQ(mfm_find("start"), nullptr);
    EXPECT_EQ(mfm_nosymb("start"), nullptr);
    mfm_free(m);

    // Many names in few buckets stay apart.
    std::vector<MUFOM *> recs;
    for (int i = 0; i < 3000; i++)
        recs.push_back(mfi_find(("n" + std::to_string(i)).c_str()));
    for (int i = 0; i < 3000; i++)
        EXPECT_EQ(mfm_find(("n" + std::to_string(i)).c_str()), recs[i]);
    for (MUFOM *r : recs)
        mfm_free(r);
    EXPECT_EQ(mfm_find("n17"), nullptr);
}

TEST_F(MufomVar, CaseInsensitiveNames)
{
    EXPECT_EQ(mfm_case_install(1), 1);
    MUFOM *r = mfi_find("ABC");
    EXPECT_EQ(mfm_find("abc"), r);
    EXPECT_EQ(mfi_find("aBc"), r);

    // Stored under the other mode, a name may no longer be found...
    MUFOM *s = mfi_find("abc_low");
    mfm_case_install(0);
    EXPECT_EQ(mfm_find("abc_low"), nullptr);
    // ...but it is still unlinked completely when renamed or freed.
    mfm_sym_ren(s, "other");
    mfm_case_install(1);
    // Back in the mode under which the name was stored, a leftover entry would be found again.
    EXPECT_EQ(mfm_find("abc_low"), nullptr);
    mfm_free(r);
    mfm_free(s);
    EXPECT_EQ(mfm_find("ABC"), nullptr);
}

TEST_F(MufomVar, NamedVariablesLoseTheirNameWhenReleased)
{
    MUFOM *p = mfm_create('S', 4, nullptr, nullptr);
    mfm_sym_ren(p, "sect");
    EXPECT_EQ(mfm_find("sect"), p);
    EXPECT_EQ(mfm_delete(p), 1);
    EXPECT_EQ(mfm_find("sect"), nullptr);
}

TEST_F(MufomVar, AssignmentHookGetsItsArguments)
{
    static void *seen[6];
    mfm_init_ext([](void *a, void *b, void *c, void *d, void *e, void *f) {
        void *args[] = {a, b, c, d, e, f};
        for (int i = 0; i < 6; i++)
            seen[i] = args[i];
        return 17;
    });
    // Only the addresses matter; six different ones reveal swapped arguments.
    int x[6];
    EXPECT_EQ(mfi_assign(&x[0], &x[1], &x[2], &x[3], &x[4], &x[5]), 17);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(seen[i], &x[i]);
    // TearDown does not reset this hook, and CallerErrorsEndTheProgram relies on it being null.
    mfm_init_ext(nullptr);
    EXPECT_EQ(mfm_mem_usage(3), 3);
}

// GoogleTest runs suites whose names end in DeathTest before the others.
class MufomVarDeathTest : public MufomVar {};

TEST_F(MufomVarDeathTest, NumbersBeyondTheTableCallTheFatalHandler)
{
    EXPECT_EXIT(mfm_create('I', 0x80000, nullptr, nullptr), ::testing::ExitedWithCode(QPK_EXIT_FATAL),
                "QPK error - Memory allocation error in I3E library");
}

TEST_F(MufomVarDeathTest, MemFatalCallsTheInstalledHandler)
{
    EXPECT_EXIT(mfi_mem_fatal(5, 1, 2, 3), ::testing::ExitedWithCode(QPK_EXIT_FATAL),
                "QPK error - Memory allocation error in I3E library");
}

TEST_F(MufomVarDeathTest, WithoutAHandlerTheLibraryExitsWithOne)
{
    // This runs in the test process itself, not in the death test's child, so TearDown has to put
    // the handler back.
    mfm_init_mf(32, nullptr, 0, nullptr, nullptr);
    EXPECT_EXIT(mufom_create_out('I', 0x80000, mfi_alloc()), ::testing::ExitedWithCode(1), "");
}

TEST_F(MufomVarDeathTest, CallerErrorsEndTheProgram)
{
    MUFOM *p = mfm_create('D', 1, nullptr, nullptr);
    MUFOM *other = mfi_alloc();
    EXPECT_EXIT(mufom_delete_out('D', 1, other), ::testing::ExitedWithCode(QPK_EXIT_FATAL), "\\*tmp_pp == mp");
    // D5000 was never created, so a different check fires than for D1, whose slot exists but holds
    // p.
    EXPECT_EXIT(mufom_delete_out('D', 5000, other), ::testing::ExitedWithCode(QPK_EXIT_FATAL),
                "MUFOM_PP\\( letter, index, mufom \\) != NULL");
    p->refcount = 2;
    EXPECT_EXIT(mfm_clean(p), ::testing::ExitedWithCode(QPK_EXIT_FATAL), "new_mp == old_mp");
    EXPECT_EXIT(mfi_assign(0, 0, 0, 0, 0, 0), ::testing::ExitedWithCode(QPK_EXIT_FATAL), "mf_assign != NULL");
    EXPECT_EXIT(mfm_create('?', 1, nullptr, nullptr), ::testing::ExitedWithCode(QPK_EXIT_FATAL), "letter A to Z");
    // Both statements run in the child process, so the size of 16 never reaches the fixture. The
    // init call accepts it; the check comes with the first allocation.
    EXPECT_EXIT(mfm_init_mf(16, I3eLibraryError, 0, nullptr, nullptr); mfi_alloc(),
                ::testing::ExitedWithCode(QPK_EXIT_FATAL), "mf_mufom_size >= \\(signed int\\)sizeof\\(MUFOM\\)");
    mfm_free(other);
}
