// The settings store: reads and their cache, overrides, SetRes's refusals,
// the changed mark, and the per-target key forms.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/error.h"
#include "support/output.h"
#include "support/res.h"

namespace {

// Each test stores values in the settings store and compares what the getters, the existence
// query, the entry count and the changed mark then report. The store is shared by the whole
// process, so the fixture empties it and clears the mark before a test and empties it again
// afterwards. Refused settings leave SetRes as a user error that unwinds to a recovery point; a
// helper catches the unwind and hands back the text the print hook received. Tests of persistent
// per-target keys set "qpkstartup_target_cfg" first, because its value becomes part of the key.
struct Store : ::testing::Test {
    void SetUp() override
    {
        InitRes();
        DeleteAllRes();
        ResClearChanges();
    }
    void TearDown() override { DeleteAllRes(); }
};

// Stands in as the user error hook; data must be the std::string that user_error registered. The
// text is copied so that it can still be read after the unwind.
const char *keep_error(const char *text, void *data)
{
    *static_cast<std::string *>(data) = text;
    return text;
}

// Runs f under a recovery point; the user error's text, or "" when none.
std::string user_error(const std::function<void()> &f)
{
    std::string text;
    // Hook and data belong together, since the hook casts data to its own type, so both are saved
    // and both put back.
    PrintHookFn old = print_uerror_hook;
    void *old_data = print_uerror_hook_data;
    print_uerror_hook = keep_error;
    print_uerror_hook_data = &text;
    bool unwound = false;
    try {
        // Declared inside the try block, so it is destroyed during the unwind, before the handler
        // runs.
        RecoveryPoint rp;
        f();
    } catch (const QpkUnwind &u) {
        unwound = u.code == UNWIND_USER_ERROR;
    }
    // Reached with or without an unwind. The data pointer must not stay behind, because text dies
    // when this function returns.
    print_uerror_hook = old;
    print_uerror_hook_data = old_data;
    // An unwind without a message, or a message without an unwind, fails the test here.
    EXPECT_EQ(unwound, !text.empty());
    return text;
}

TEST_F(Store, MissingSettingsReadAsEmpty)
{
    const char *v = GetRes("never_set");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "");
    EXPECT_EQ(GetIntRes("never_set"), 0);
    EXPECT_EQ(GetLongRes("never_set"), 0);
    EXPECT_EQ(GetBoolRes("never_set"), 0);
    EXPECT_EQ(ResHasValue("never_set"), 0);
    EXPECT_EQ(ResHasValue(""), 0);
}

// Numbers come from the leading digits, so "42abc" gives 42 and "abc42" gives 0. A flag is true
// for exactly "TRUE" or "true": "True", "1" and "TRUE " with its blank read as 0.
TEST_F(Store, NumbersAndFlags)
{
    struct {
        const char *value;
        int i, b;
    } cases[] = {
        {"42abc", 42, 0}, {"abc42", 0, 0}, {"  -7", -7, 0}, {"TRUE", 0, 1}, {"true", 0, 1},
        {"True", 0, 0},   {"1", 1, 0},     {"TRUE ", 0, 0}, {"", 0, 0},
    };
    // The same name is stored again in each round, so a value still cached from the round before
    // would show up.
    for (auto &c : cases) {
        SetRes("v", c.value);
        EXPECT_EQ(GetIntRes("v"), c.i) << c.value;
        EXPECT_EQ(GetBoolRes("v"), c.b) << c.value;
    }
    SetLongRes("l", 1234567890123L);
    EXPECT_EQ(GetLongRes("l"), 1234567890123L);
    SetIntRes("i", -5);
    EXPECT_STREQ(GetRes("i"), "-5");
    SetBoolRes("b", 7);
    EXPECT_STREQ(GetRes("b"), "TRUE");
    SetBoolRes("b", 0);
    EXPECT_STREQ(GetRes("b"), "FALSE");
    SetCpuName("56301");
    EXPECT_STREQ(GetCpuName(), "56301");
    EXPECT_STREQ(GetRes("cpu_type"), "56301");
}

// A stored empty value and a missing setting both read as ""; ResHasValue is the call that tells
// them apart.
TEST_F(Store, EmptyValueExists)
{
    SetRes("e", "");
    EXPECT_EQ(ResHasValue("e"), 1);
    EXPECT_STREQ(GetRes("e"), "");
}

TEST_F(Store, DeleteAfterReadLeavesNothingCached)
{
    SetRes("a", "1");
    SetRes("b", "2");
    // This read brings the value into the cache; the deletion below has to drop the cached copy as
    // well as the entry.
    EXPECT_STREQ(GetRes("a"), "1");
    DeleteRes("a");
    EXPECT_STREQ(GetRes("a"), "");
    EXPECT_EQ(ResHasValue("a"), 0);
    EXPECT_STREQ(GetRes("b"), "2");
    DeleteAllRes();
    EXPECT_STREQ(GetRes("b"), "");
    EXPECT_EQ(ResCount(), 0);
}

TEST_F(Store, OverrideHidesThePlainSettingUntilItIsStored)
{
    SetRes("load_application_autostart", "TRUE");
    SetRes("#load_application_autostart", "FALSE");
    EXPECT_STREQ(GetRes("load_application_autostart"), "FALSE");
    EXPECT_EQ(GetBoolRes("load_application_autostart"), 0);
    // Storing the plain name removes its '#' entry, so the new value is visible at once instead of
    // staying hidden behind "FALSE".
    SetRes("load_application_autostart", "TRUE");
    EXPECT_EQ(ResHasValue("#load_application_autostart"), 0);
    EXPECT_STREQ(GetRes("load_application_autostart"), "TRUE");
    // Any other '#' name is an ordinary setting, not an override.
    SetRes("other", "plain");
    SetRes("#other", "hidden?");
    EXPECT_STREQ(GetRes("other"), "plain");
}

TEST_F(Store, OverrideNameStoredWithoutOverrideIsNew)
{
    SetRes("fss_root_dir", "/x");
    ResClearChanges();
    SetRes("fss_root_dir", "/x"); // the plain entry is removed and stored anew
    EXPECT_EQ(ResChanges(), 1);
    EXPECT_STREQ(GetRes("fss_root_dir"), "/x");
}

TEST_F(Store, RefusedNamesAndValuesChangeNothing)
{
    SetRes("keep", "1");
    ResClearChanges();
    EXPECT_EQ(user_error([] { SetRes("a:b", "x"); }), "Can't define Resource: Name contains a colon");
    EXPECT_EQ(user_error([] { SetRes("a\nb", "x"); }), "Can't define Resource: Name contains a line end");
    // Written to a line-based file, this value would read back as a second setting, "evil" with
    // the value "2".
    EXPECT_EQ(user_error([] { SetRes("keep", "1\nevil: 2"); }),
              "Can't define Resource: Value contains a line end");
    for (const char *name : {" lead", "trail ", "\ttab", "tab\t"})
        EXPECT_EQ(user_error([name] { SetRes(name, "x"); }),
                  "Can't define Resource: Name begins or ends with a blank")
            << name;
    EXPECT_EQ(user_error([] { SetRes("!comment", "x"); }), "Can't define Resource: Name begins with '!'");
    // An empty name, a null name and a null value are ignored without an error and without storing
    // anything.
    EXPECT_EQ(user_error([] {
                  SetRes("", "x");
                  SetRes(nullptr, "x");
                  SetRes("n", nullptr);
              }),
              "");
    EXPECT_EQ(ResCount(), 1);
    EXPECT_STREQ(GetRes("keep"), "1");
    EXPECT_EQ(ResChanges(), 0);
    EXPECT_EQ(user_error([] { SetRes("inner blank!", "x"); }), "");
    EXPECT_STREQ(GetRes("inner blank!"), "x");
}

TEST_F(Store, ChangedMarkFollowsStoringOnly)
{
    EXPECT_EQ(ResChanges(), 0);
    SetRes("a", "1");
    EXPECT_EQ(ResChanges(), 1);
    ResClearChanges();
    // Storing the value a setting already has leaves the mark clear, and so does the deletion
    // below.
    SetRes("a", "1");
    EXPECT_EQ(ResChanges(), 0);
    DeleteRes("a");
    EXPECT_EQ(ResChanges(), 0);
    SetRes("a", "2");
    EXPECT_EQ(ResChanges(), 1);
}

TEST_F(Store, WalkIsInStrcmpOrder)
{
    const char *names[] = {"b", "B", "a_", "a", "#x", "&cfg_y", "ab"};
    for (const char *n : names)
        SetRes(n, n);
    std::string seen;
    ResWalk(
        [](const ResEntry *e, void *ctx) {
            *static_cast<std::string *>(ctx) += std::string(e->name) + ",";
            return 1;
        },
        &seen);
    // Byte order puts '#' and '&' before capitals and capitals before small letters; '_' sorts
    // before 'b', hence "a_" before "ab".
    EXPECT_EQ(seen, "#x,&cfg_y,B,a,a_,ab,b,");
}

TEST_F(Store, LongNamesStayApart)
{
    // The names differ only in character 5001, so cutting them to a fixed length anywhere on the
    // way to a key would merge the two settings.
    std::string a(5000, 'n'), b = a;
    a += "1";
    b += "2";
    SetRes(a.c_str(), "one");
    SetRes(b.c_str(), "two");
    EXPECT_STREQ(GetRes(a.c_str()), "one");
    EXPECT_STREQ(GetRes(b.c_str()), "two");
    SetVolatileTargetConfigRes(a.c_str(), "v1");
    SetVolatileTargetConfigRes(b.c_str(), "v2");
    SetPersistentTargetConfigRes(a.c_str(), "p1");
    EXPECT_STREQ(GetTargetConfigRes(a.c_str()), "p1");
    EXPECT_STREQ(GetTargetConfigRes(b.c_str()), "v2");
    EXPECT_EQ(ResHasValue("bad_resource_name"), 0);
}

TEST_F(Store, TargetValuesTakeTheFirstKeyThatExists)
{
    SetRes("qpkstartup_target_cfg", "/cfg/t.cfg");
    // The volatile value has to be stored first, since storing it later would remove the
    // persistent one.
    SetVolatileTargetConfigRes("em_comm_baud", "9600");
    SetPersistentTargetConfigRes("em_comm_baud", "19200");
    // Existence decides, not content: the empty "#rocfg_" entry wins over both others. Once it is
    // deleted the persistent 19200 is found, and after that the volatile 9600.
    SetRes("#rocfg_em_comm_baud", "");
    EXPECT_STREQ(GetTargetConfigRes("em_comm_baud"), "");
    DeleteRes("#rocfg_em_comm_baud");
    EXPECT_STREQ(GetTargetConfigRes("em_comm_baud"), "19200");
    EXPECT_EQ(GetTargetConfigIntRes("em_comm_baud"), 19200);
    EXPECT_EQ(PersistentTargetConfigResHasValue("em_comm_baud"), 1);
    DeletePersistentTargetConfigRes("em_comm_baud");
    EXPECT_STREQ(GetTargetConfigRes("em_comm_baud"), "9600");
    DeleteVolatileTargetConfigRes("em_comm_baud");
    EXPECT_STREQ(GetTargetConfigRes("em_comm_baud"), "");
    EXPECT_EQ(GetTargetConfigBoolRes("em_comm_baud"), 0);
}

// The key is the configuration name with each ':' turned into 'X', then "&cfg_" and the setting's
// name. SetRes would refuse a name with a colon. Without a configuration name the key starts at
// "&cfg_".
TEST_F(Store, PersistentKeyTurnsColonsIntoX)
{
    SetRes("qpkstartup_target_cfg", "C:/dsp/t.cfg");
    SetPersistentTargetConfigRes("em_comm_baud", "19200");
    EXPECT_STREQ(GetRes("CX/dsp/t.cfg&cfg_em_comm_baud"), "19200");
    DeleteRes("qpkstartup_target_cfg");
    SetPersistentTargetConfigIntRes("em_comm_baud", 38400);
    EXPECT_STREQ(GetRes("&cfg_em_comm_baud"), "38400");
    SetPersistentTargetConfigBoolRes("em_comm_check", 1);
    EXPECT_STREQ(GetRes("&cfg_em_comm_check"), "TRUE");
    // The key follows the configuration current at the time of the call.
    SetRes("qpkstartup_target_cfg", "/other.cfg");
    EXPECT_EQ(PersistentTargetConfigResHasValue("em_comm_baud"), 0);
}

TEST_F(Store, VolatileStoreDropsThePersistentValue)
{
    SetRes("qpkstartup_target_cfg", "/t.cfg");
    SetPersistentTargetConfigRes("em_comm_baud", "19200");
    SetVolatileTargetConfigRes("em_comm_baud", "9600");
    EXPECT_EQ(ResHasValue("/t.cfg&cfg_em_comm_baud"), 0);
    EXPECT_STREQ(GetRes("#cfg_em_comm_baud"), "9600");
    SetBoolVolatileTargetConfigRes("em_comm_check", 0);
    EXPECT_STREQ(GetRes("#cfg_em_comm_check"), "FALSE");
}

// The prefix removed is "#cfg_" with its underscore, so "#cfgx" and "cfg_c" stay.
TEST_F(Store, DeleteAllVolatileKeepsTheRest)
{
    SetRes("#cfg_a", "1");
    SetRes("#cfg_b", "2");
    SetRes("#cfgx", "3");
    SetRes("cfg_c", "4");
    EXPECT_STREQ(GetRes("#cfg_b"), "2"); // cached, then removed
    DeleteAllVolatileTargetConfigRes();
    EXPECT_STREQ(GetRes("#cfg_b"), "");
    EXPECT_EQ(ResHasValue("#cfg_a"), 0);
    EXPECT_STREQ(GetRes("#cfgx"), "3");
    EXPECT_STREQ(GetRes("cfg_c"), "4");
}

// The look-up tries "#radm", then the volatile value. An existing but empty "#radm" ends the
// search with "".
TEST_F(Store, KsmFilenameIgnoresPersistentValues)
{
    SetRes("qpkstartup_target_cfg", "/t.cfg");
    SetPersistentTargetConfigRes("radm", "persistent.so");
    EXPECT_STREQ(GetKsmFilename(), "");
    SetVolatileTargetConfigRes("radm", "volatile.so");
    EXPECT_STREQ(GetKsmFilename(), "volatile.so");
    SetRes("#radm", "");
    EXPECT_STREQ(GetKsmFilename(), "");
    SetRes("#radm", "override.so");
    EXPECT_STREQ(GetKsmFilename(), "override.so");
}

// The pointer stays the same over repeated reads and over storing another name.
TEST_F(Store, ReturnedValueIsTheStoredOne)
{
    SetRes("a", "1");
    const char *p = GetRes("a");
    EXPECT_EQ(p, GetRes("a"));
    SetRes("b", "2");
    EXPECT_EQ(p, GetRes("a"));
}

} // namespace
