// The vocabulary of breakpoints: type, option and admin-option names by
// prefix, the value parsers, options strings, and breakpoint names.
#include "tests/exec/test_bp.h"

#include <random>
#include <set>

#include "exec/bp_impl.h"

namespace {

// Checks how user text becomes the codes for types, options and values, then how names are judged
// within an admin, and last the set that holds record pointers. The lookups and parsers are free
// functions and need no admin; the tests on names in an admin use the BpTest fixture, which makes
// a new one each time. A short form takes the first table entry it fits, so the expected codes
// depend on the order of the tables, and moving an entry can change what an abbreviation means.
TEST(BpNames, TypesMatchByPrefixInTableOrder)
{
    // "s" fits both SEQUENCE and STACKFRAME and gives the first; "st" is needed for the other. An
    // empty text fits everything and gives CODE, while a text longer than the name, such as
    // "CODES", fits nothing.
    struct {
        const char *text;
        int type;
    } cases[] = {
        {"s", BP_TYPE_SEQUENCE},  {"st", BP_TYPE_STACKFRAME}, {"c", BP_TYPE_CODE},
        {"cy", BP_TYPE_CYCLES},   {"", BP_TYPE_CODE},         {"CODES", 0},
        {"data", BP_TYPE_DATA},   {"INSTR", BP_TYPE_INSTRUCTIONS}, {"STACKFRAMES", 0},
        {"x", 0},
    };
    for (auto &c : cases)
        EXPECT_EQ(bp_enumerate_type(c.text), c.type) << c.text;
    EXPECT_EQ(bp_enumerate_type(nullptr), 0);
    // The second argument chooses the short name; a type such as TIME reads the same in both
    // forms.
    EXPECT_STREQ(bp_type_name(BP_TYPE_CYCLES, 1), "CYC");
    EXPECT_STREQ(bp_type_name(BP_TYPE_TIME, 1), "TIME");
    EXPECT_STREQ(bp_type_name(BP_TYPE_STACKFRAME, 0), "STACKFRAME");
    EXPECT_STREQ(bp_type_name(0, 0), "INVALID");
    EXPECT_STREQ(bp_type_name(8, 1), "INVALID");
}

TEST(BpNames, OptionsMatchByPrefixInTableOrder)
{
    // The order decides the short forms here too: "end" is the end address and the end value needs
    // "end_v", while "e" alone means enabled.
    struct {
        const char *text;
        int option;
    } cases[] = {
        {"n", BP_OPT_NAME},          {"num", BP_OPT_NUMBER},
        {"co", BP_OPT_COUNT},        {"cu", BP_OPT_CURR_COUNT},
        {"ex", BP_OPT_EXTERNAL},     {"exp", BP_OPT_EXPANDED_COMMANDS},
        {"end_v", BP_OPT_END_VALUE}, {"end", BP_OPT_END_ADDR},
        {"t", BP_OPT_TYPE},          {"te", BP_OPT_TEMPORARY},
        {"com", BP_OPT_COMMANDS},    {"a", BP_OPT_ACCESS_TYPE},
        {"i", BP_OPT_INSTALLED},     {"int", BP_OPT_INTERNAL},
        {"e", BP_OPT_ENABLED},       {"", BP_OPT_NAME},
        {"fio", BP_OPT_FIO},         {"names", 0},
    };
    for (auto &c : cases)
        EXPECT_EQ(bp_enumerate_option(c.text), c.option) << c.text;
    // Null gives -1 and an unknown text 0, unlike the lookup of types, where both give 0.
    EXPECT_EQ(bp_enumerate_option(nullptr), -1);
}

TEST(BpNames, AdminOptionsNeedTheWholeLongerName)
{
    // The shorter name is a prefix of DEFAULT_BP_TYPE_ONLY, so any text that fits both means the
    // shorter one. An empty text matches nothing here, unlike in the tables above.
    EXPECT_EQ(enumerate_admin_option("DEFAULT"), DEFAULT_BP_TYPE);
    EXPECT_EQ(enumerate_admin_option("default_bp_type"), DEFAULT_BP_TYPE);
    EXPECT_EQ(enumerate_admin_option("DEFAULT_BP_TYPE_ONLY"), DEFAULT_BP_TYPE_ONLY);
    EXPECT_EQ(enumerate_admin_option("rep_e"), REP_ERRORS);
    EXPECT_EQ(enumerate_admin_option(""), 0);
    EXPECT_EQ(enumerate_admin_option(nullptr), 0);
    EXPECT_EQ(enumerate_admin_option("FOO"), 0);
}

TEST(BpNames, OptionClassesAndFlags)
{
    EXPECT_TRUE(bp_is_general_option(BP_OPT_TYPE));
    EXPECT_TRUE(bp_is_general_option(BP_OPT_TARGET_ID));
    EXPECT_FALSE(bp_is_general_option(BP_OPT_ADDR));
    EXPECT_TRUE(bp_is_code_option(BP_OPT_METHOD));
    EXPECT_FALSE(bp_is_data_option(BP_OPT_METHOD));
    EXPECT_TRUE(bp_is_data_option(BP_OPT_DATA_AUX));
    EXPECT_FALSE(bp_is_code_option(BP_OPT_VALUE));
    EXPECT_TRUE(bp_is_sequence_option(BP_OPT_VALUE));
    EXPECT_TRUE(bp_is_time_option(BP_OPT_TIMER_UNIT));
    EXPECT_FALSE(bp_is_cycles_option(BP_OPT_TIMER_UNIT));
    EXPECT_TRUE(bp_is_stackframe_option(BP_OPT_ON_ENTRY));
    EXPECT_FALSE(bp_is_stackframe_option(BP_OPT_ADDR));
    EXPECT_TRUE(bp_is_bool_option(BP_OPT_ABSOLUTE));
    EXPECT_FALSE(bp_is_bool_option(BP_OPT_DESCRIPTION));
    // The lookup returns 0 for an unknown option, so 0 must not fall into a class.
    EXPECT_FALSE(bp_is_general_option(0));
    EXPECT_FALSE(bp_is_general_option(30));
}

TEST(BpNames, BooleansMethodsAndTimerUnits)
{
    // The default of 7 is neither 0 nor 1, so a text that was not understood can be told from a
    // parsed one. "10" and "falsey" go beyond the accepted words, and an empty text gives the
    // default too.
    struct {
        const char *text;
        int result; // with the default 7
    } bools[] = {
        {"0", 0}, {"f", 0}, {"FAL", 0}, {"1", 1}, {"T", 1},  {"TRUE", 1},
        {"tRu", 1}, {"10", 7}, {"yes", 7}, {"", 7}, {"falsey", 7}, {nullptr, 7},
    };
    for (auto &c : bools)
        EXPECT_EQ(bp_parse_bool(c.text, 7), c.result) << (c.text ? c.text : "(none)");

    // An empty text counts as a prefix and gives 1, the same as "s"; only null and unknown words
    // fall back to the default.
    struct {
        const char *text;
        int method;
    } methods[] = {{"s", 1}, {"HARD", 0}, {"n", 2}, {"", 1}, {"x", 9}, {nullptr, 9}};
    for (auto &c : methods)
        EXPECT_EQ(bp_parse_method(c.text, 9), c.method) << (c.text ? c.text : "(none)");

    EXPECT_EQ(bp_parse_timer_unit("sec", 5), 1);
    EXPECT_EQ(bp_parse_timer_unit("", 5), 1);
    EXPECT_EQ(bp_parse_timer_unit("T", 5), 0);
    EXPECT_EQ(bp_parse_timer_unit("minutes", 5), 5);
    // Letters add up in either case and an unknown one between them is passed over. The default is
    // used when no letter is known, as with "x".
    EXPECT_EQ(bp_parse_access("rW?v", 0), BP_ACCESS_R | BP_ACCESS_W | BP_ACCESS_V);
    EXPECT_EQ(bp_parse_access("x", BP_ACCESS_W), BP_ACCESS_W);
    EXPECT_STREQ(bp_method_name(2), "NONE");
    // Past the last method the name is null, not the "INVALID" that bp_type_name gives.
    EXPECT_EQ(bp_method_name(3), nullptr);
}

std::string Pairs(const char *text)
{
    std::string s;
    bp_option_pair_t *pairs = bp_options_parse(text);
    // The bar is left out where the value is null, so an option without an equals sign shows as
    // "[a]".
    for (bp_option_pair_t *p = pairs; p; p = p->next)
        s += "[" + std::string(p->name) + (p->value ? "|" + std::string(p->value) : "") + "]";
    bp_option_pairs_free(pairs);
    return s;
}

TEST(BpNames, OptionsStringsSplitAtCommasAndTheFirstEqualsSign)
{
    EXPECT_EQ(Pairs("a,b=1"), "[a][b|1]");
    EXPECT_EQ(Pairs("a=1,b"), "[a|1][b]");
    // Blanks in front of an option are dropped, but those around the equals sign stay in the name
    // and the value.
    EXPECT_EQ(Pairs(" x = y"), "[x | y]");
    // A trailing comma yields one more pair with an empty name, whereas an empty string yields no
    // pair at all.
    EXPECT_EQ(Pairs("a,"), "[a][]");
    EXPECT_EQ(Pairs("\t!internal,type=code"), "[!internal][type|code]");
    EXPECT_EQ(Pairs("a=b=c"), "[a|b=c]");
    EXPECT_EQ(Pairs(""), "");
    EXPECT_EQ(Pairs(nullptr), "");
}

TEST(BpNames, ValidNamesCanBeTakenForNeitherNumbersNorAll)
{
    struct {
        const char *name;
        int valid;
    } cases[] = {
        {"loop_1", 1}, {"_x", 1}, {"", 1}, {nullptr, 1}, {"x9", 1},
        {"12", 0},     {"all", 0}, {"ALL", 0}, {"a-b", 0}, {"a b", 0}, {"\xc3\xa9", 0},
    };
    for (auto &c : cases)
        EXPECT_EQ(bp_correct_bp_name(c.name), c.valid) << (c.name ? c.name : "(none)");
}

using BpNamesInAdmin = BpTest;

TEST_F(BpNamesInAdmin, TheDuplicateIsTheFirstNamesakeOfTheFirstNamedWithOne)
{
    bp_breakpoint_t *b[4];
    // The names compare without regard to case, which makes two nested pairs: x with X around y
    // with Y. The answer is b[3], the namesake of the first breakpoint, although b[2] is the
    // earlier duplicate in the list.
    const char *names[] = {"name=x", "name=y", "name=Y", "name=X"};
    for (int i = 0; i < 4; i++)
        b[i] = Add("code", {names[i]});
    EXPECT_EQ(bp_admin_breakpoint_with_duplicate_name(admin), b[3]);
    Set(b[3], {"name=z"});
    EXPECT_EQ(bp_admin_breakpoint_with_duplicate_name(admin), b[2]);
    Set(b[2], {"name="});
    EXPECT_EQ(bp_admin_breakpoint_with_duplicate_name(admin), nullptr);
}

TEST_F(BpNamesInAdmin, TheFirstInvalidNameIsFound)
{
    Add("code", {"name=ok"});
    EXPECT_EQ(bp_admin_breakpoint_with_invalid_name(admin), nullptr);
    bp_breakpoint_t *bad = Add("code", {"name=7"});
    Add("code", {"name=all"});
    // "all" is invalid too, but "7" comes earlier in the list.
    EXPECT_EQ(bp_admin_breakpoint_with_invalid_name(admin), bad);
}

// The answer follows renames and list order, not the order names came in;
// a copy of the admin answers with its own record.
TEST_F(BpNamesInAdmin, TheFirstInvalidNameFollowsRenamesInListOrder)
{
    bp_breakpoint_t *b[4];
    for (int i = 0; i < 4; i++)
        b[i] = Add("code", {});
    EXPECT_EQ(bp_admin_breakpoint_with_invalid_name(admin), nullptr);
    // The bad names are given from the back of the list to the front, so each one must take over
    // the answer from the one before.
    Set(b[3], {"name=12"});
    EXPECT_EQ(bp_admin_breakpoint_with_invalid_name(admin), b[3]);
    Set(b[1], {"name=ALL"});
    EXPECT_EQ(bp_admin_breakpoint_with_invalid_name(admin), b[1]);
    Set(b[0], {"name=a-b"});
    EXPECT_EQ(bp_admin_breakpoint_with_invalid_name(admin), b[0]);
    bp_admin_t *copy = bp_admin_duplicate(admin, 2);
    ASSERT_NE(copy, nullptr);
    // The copy has records of its own, so the expected one is looked up in it by number.
    EXPECT_EQ(bp_admin_breakpoint_with_invalid_name(copy), bp_admin_get_breakpoint_by_number(copy, b[0]->number));
    bp_admin_destroy(copy);
    Set(b[0], {"name=fine"});
    Set(b[1], {"name="});
    // With b[0] renamed and b[1] cleared, the answer falls back to b[3], whose bad name was given
    // first.
    EXPECT_EQ(bp_admin_breakpoint_with_invalid_name(admin), b[3]);
    bp_admin_remove_breakpoint(admin, b[3]);
    EXPECT_EQ(bp_admin_breakpoint_with_invalid_name(admin), nullptr);
}

}  // namespace

// The set of live records against a plain set through random inserts and
// erases, with the table full enough that its runs wrap around its end and
// erasing must move entries back.
TEST(BpRecordSet, AgreesWithAPlainSetThroughRandomInsertsAndErases)
{
    // The seed is fixed, so a failing step comes up again in the next run.
    std::mt19937 rng(7);
    bp_record_set set;
    std::set<const bp_breakpoint_t *> model;
    // These are made-up addresses 8 bytes apart, for example 0x10018 for i = 3. Nothing may read
    // through them; the set can work with the pointer values only.
    auto record = [](size_t i) { return reinterpret_cast<const bp_breakpoint_t *>(0x10000 + 8 * i); };
    for (int step = 0; step < 60000; step++) {
        const bp_breakpoint_t *bp = record(rng() % 3000);
        // Two steps in three insert, so after many steps about 2000 of the 3000 keys are present.
        if (rng() % 3) {
            set.insert(bp);
            model.insert(bp);
        } else {
            set.erase(bp);
            model.erase(bp);
        }
        ASSERT_EQ(set.count(bp), model.count(bp) ? 1 : 0) << step;
        // An erase that moves entries could lose a key other than its own, which the check above
        // would miss; so every 5000 steps all keys are compared.
        if (step % 5000 == 0) {
            for (size_t i = 0; i < 3000; i++)
                ASSERT_EQ(set.count(record(i)), model.count(record(i)) ? 1 : 0) << step << " " << i;
        }
    }
    // Inserting a key twice or erasing an absent one must not change the count.
    EXPECT_EQ(set.used, model.size());
    EXPECT_EQ(set.count(nullptr), 0);
}
