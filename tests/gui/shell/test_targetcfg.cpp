// The target choices' lists: CPU names split from "cpu_type" (sorted, cut,
// filtered), and the execution environments and configurations read from an
// instrument library whose entry points the test fills in, including which
// environment choice connects one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/shell/targetcfg.h"
#include "instrument/bind.h"
#include "platform/xvt/xvt.h"
#include "support/res.h"

namespace {

// A null list reads as no texts, so this helper cannot tell it from an empty one; tests that care
// compare the pointer themselves.
std::vector<std::string> Texts(SLIST list) {
    std::vector<std::string> out;
    for (SLIST_ELT e = list ? xvt_slist_get_first(list) : nullptr; e; e = xvt_slist_get_next(list, e))
        out.push_back(xvt_slist_get(list, e, nullptr));
    return out;
}

// The caller owns the list and has to destroy it.
SLIST Of(std::vector<const char *> texts) {
    SLIST list = xvt_slist_create();
    for (const char *t : texts)
        xvt_slist_add_at_elt(list, nullptr, t, 0);
    return list;
}

// The "cpu_type" value would outlast the test, so it is deleted after each one.
class CpuList : public ::testing::Test {
protected:
    void TearDown() override { DeleteVolatileTargetConfigRes("cpu_type"); }
};

TEST_F(CpuList, NamesAreSplitAtBlanksAndTabsAndSorted) {
    // A run of blanks and tabs separates like a single one, and those at the ends add no empty
    // names. Sorting keeps repeats: "b a b" gives a, b, b.
    struct Case {
        const char *value;
        std::vector<std::string> names;
    } cases[] = {
        {"dsp56303  dsp56301\tdsp56300", {"dsp56300", "dsp56301", "dsp56303"}},
        {"\t  dsp56311 \t", {"dsp56311"}},
        {"b a b", {"a", "b", "b"}},
        {"", {}},
        {" \t\t ", {}},
    };
    for (const Case &c : cases) {
        SetVolatileTargetConfigRes("cpu_type", c.value);
        // Starting at -1 shows that a count of 0 is really written when there are no names.
        int count = -1;
        SLIST list = get_target_cfg_cpu_list(nullptr, &count);
        EXPECT_EQ(Texts(list), c.names) << '"' << c.value << '"';
        EXPECT_EQ(count, (int)c.names.size()) << '"' << c.value << '"';
        // Without names the result is a null list and not an empty one, so it is destroyed just
        // when present.
        EXPECT_EQ(list == nullptr, c.names.empty()) << '"' << c.value << '"';
        if (list)
            xvt_slist_destroy(list);
    }
}

TEST_F(CpuList, AFilterKeepsOnlyTheNamesItHoldsExactly) {
    SetVolatileTargetConfigRes("cpu_type", "dsp56303  dsp56301\tdsp56300");
    // One entry differs from a CPU name by case and one is merely the beginning of three names, so
    // just dsp56301 passes.
    SLIST filter = Of({"dsp56301", "DSP56300", "dsp5630"});
    int count = -1;
    SLIST list = get_target_cfg_cpu_list(filter, &count);
    EXPECT_EQ(Texts(list), std::vector<std::string>{"dsp56301"});
    EXPECT_EQ(count, 1);
    xvt_slist_destroy(list);
    xvt_slist_destroy(filter);
}

TEST_F(CpuList, ALongNameIsCutTo255Characters) {
    std::string longName(300, 'x');
    // The 45 characters beyond the limit are dropped and do not become a name of their own: the
    // count stays 3 and "z" still follows.
    SetVolatileTargetConfigRes("cpu_type", ("a " + longName + " z").c_str());
    int count = 0;
    SLIST list = get_target_cfg_cpu_list(nullptr, &count);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", std::string(255, 'x'), "z"}));
    EXPECT_EQ(count, 3);
    xvt_slist_destroy(list);
}

// --- The instrument library's lists --------------------------------------------

struct Library {
    DiReturnT featuresAnswer = DI_OK;
    DiReturnT enumAnswer = DI_OK;
    DiBoolT offersEnvs = 1;
    std::vector<const char *> envs;
    std::vector<const char *> configs;
    // Kept apart from the size of configs so that a test can announce a count that the array does
    // not match.
    DiUInt32T configCount = 0;
    std::vector<DiUInt32T> connected;
} lib;

// The library is called through plain function pointers, so its answers come from the global lib.
// The fields are filled even when the answer is an error, which means the caller has to go by the
// return code.
DiReturnT Features(DiFeaturesT *f) {
    *f = DiFeaturesT{};
    f->fExecEnvironments = lib.offersEnvs;
    f->pszConfig = lib.configs.empty() ? nullptr : lib.configs.data();
    f->dnNrConfig = lib.configCount;
    return lib.featuresAnswer;
}
DiReturnT EnumEnvs(DiExecEnvListT *l) {
    l->dnNrEnvs = (DiUInt32T)lib.envs.size();
    l->pszEnvNames = lib.envs.data();
    return lib.enumAnswer;
}
DiReturnT Connect(DiUInt32T id) {
    lib.connected.push_back(id);
    return DI_OK;
}

// The entry table is global. It is saved whole and put back afterwards, so the three replaced
// entry points do not reach other tests.
class Peek : public ::testing::Test {
protected:
    void SetUp() override {
        saved = DigdiEntryTable;
        // Tests change lib freely, so each starts from fresh defaults before the usual names are
        // filled in.
        lib = Library{};
        lib.envs = {"Simulator", "Board", "Board"};
        lib.configs = {"fast", "exact"};
        lib.configCount = 2;
        DigdiEntryTable.DiGdiGetFeatures = Features;
        DigdiEntryTable.DiMeeEnumExecEnv = EnumEnvs;
        DigdiEntryTable.DiMeeConnect = Connect;
    }
    void TearDown() override { DigdiEntryTable = saved; }
    DigdiEntryTableT saved;
};

TEST_F(Peek, BothListsInTheLibrarysOrder) {
    SLIST envs = nullptr, configs = nullptr;
    EXPECT_EQ(PeekGdiConfigsExecEnvs(0, nullptr, &envs, &configs), 1);
    EXPECT_EQ(Texts(envs), (std::vector<std::string>{"Simulator", "Board", "Board"}));
    EXPECT_EQ(Texts(configs), (std::vector<std::string>{"fast", "exact"}));
    // With no environment named, reading both lists connects nothing.
    EXPECT_TRUE(lib.connected.empty());
    xvt_slist_destroy(envs);
    xvt_slist_destroy(configs);
}

TEST_F(Peek, OnlyAnEnvironmentAfterTheFirstIsConnectedItsLastIndex) {
    struct Case {
        // Simulator has index 0 and is not connected. Board stands at 1 and 2 and the later one
        // counts, so 2 is connected. An unknown name connects nothing, yet the call still
        // succeeds.
        const char *name;
        std::vector<DiUInt32T> connected;
    } cases[] = {{"Simulator", {}}, {"Board", {2}}, {"Elsewhere", {}}};
    for (const Case &c : cases) {
        lib.connected.clear();
        SLIST configs = nullptr;
        EXPECT_EQ(PeekGdiConfigsExecEnvs(0, c.name, nullptr, &configs), 1) << c.name;
        EXPECT_EQ(lib.connected, c.connected) << c.name;
        EXPECT_EQ(Texts(configs).size(), 2u) << c.name;
        xvt_slist_destroy(configs);
    }
}

TEST_F(Peek, ConfigurationNamesEndAtTheFirstMissingOne) {
    // The count says 3, but the null at index 1 ends the reading, so "three" is never reached.
    lib.configs = {"one", nullptr, "three"};
    lib.configCount = 3;
    SLIST configs = nullptr;
    EXPECT_EQ(PeekGdiConfigsExecEnvs(0, nullptr, nullptr, &configs), 1);
    EXPECT_EQ(Texts(configs), std::vector<std::string>{"one"});
    xvt_slist_destroy(configs);
    // The count stays at 3 while the array pointer becomes null. The result has to be an empty
    // list and not a null one.
    lib.configs.clear();
    configs = nullptr;
    EXPECT_EQ(PeekGdiConfigsExecEnvs(0, nullptr, nullptr, &configs), 1);
    ASSERT_NE(configs, nullptr);
    EXPECT_EQ(xvt_slist_count(configs), 0);
    xvt_slist_destroy(configs);
}

TEST_F(Peek, NoEnvironmentsOfferedIsAnEmptyListAndNoEnumeration) {
    lib.offersEnvs = 0;
    // An enumeration would fail now, so a result of 1 shows that it was not called.
    lib.enumAnswer = DI_ERR_PARAM;
    SLIST envs = nullptr;
    EXPECT_EQ(PeekGdiConfigsExecEnvs(0, nullptr, &envs, nullptr), 1);
    ASSERT_NE(envs, nullptr);
    EXPECT_EQ(xvt_slist_count(envs), 0);
    xvt_slist_destroy(envs);
}

TEST_F(Peek, ALibraryThatDoesNotAnswerGivesNoList) {
    // A failed feature query leaves both lists null. A failed enumeration costs just the
    // environments, and the configurations are still handed over.
    struct Case {
        const char *what;
        DiReturnT features, enumeration;
        bool envsMissing, configsMissing;
    } cases[] = {
        {"features", DI_ERR_PARAM, DI_OK, true, true},
        {"enumeration", DI_OK, DI_ERR_PARAM, true, false},
    };
    for (const Case &c : cases) {
        lib.featuresAnswer = c.features;
        lib.enumAnswer = c.enumeration;
        SLIST envs = nullptr, configs = nullptr;
        // A result of 0 does not mean that both pointers are null, so each list is checked and
        // destroyed by itself.
        EXPECT_EQ(PeekGdiConfigsExecEnvs(0, nullptr, &envs, &configs), 0) << c.what;
        EXPECT_EQ(envs == nullptr, c.envsMissing) << c.what;
        EXPECT_EQ(configs == nullptr, c.configsMissing) << c.what;
        if (envs)
            xvt_slist_destroy(envs);
        if (configs)
            xvt_slist_destroy(configs);
    }
}

}  // namespace
