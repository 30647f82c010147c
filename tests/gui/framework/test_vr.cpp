// The named-variable registry: when listeners run and in which order, what
// a pass survives (drops, additions, deletions, nested sets), the indexed
// values, prefix deletion, and the text forms of values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/framework/vr.h"

namespace {

// A listener's identity (its data word) and what it does when called.
struct Probe {
    std::string tag;
    // May be empty, in which case Hear only records the call.
    std::function<void(const char *name, str_t *value)> act;
};

std::vector<std::string> heard;
std::vector<std::string> names;

// Records the call before running act, so whatever a nested set or deletion inside act causes
// lands after this entry. A null value, which listeners get when their variable is destroyed, is
// written as <null>; act gets it too and has to check for it before using it.
void Hear(const char *name, str_t *value, void *data) {
    Probe *p = (Probe *)data;
    heard.push_back(p->tag + ":" + (value ? str(value) : "<null>"));
    names.push_back(name ? name : "<null>");
    if (p->act)
        p->act(name, value);
}

// The swap leaves the transcript empty, so an expectation sees just the calls made since the
// previous Take.
std::vector<std::string> Take() {
    std::vector<std::string> h;
    h.swap(heard);
    names.clear();
    return h;
}

typedef std::vector<std::string> Heard;

// The registry outlives a single test, so variables are deleted on both sides of it, and the Take
// that follows throws away the <null> calls those deletions cause. The probes are fixture members
// because the registry keeps bare pointers to them until the variables are gone.
class Vr : public ::testing::Test {
protected:
    void SetUp() override {
        vr_delete(nullptr);
        Take();
    }
    void TearDown() override {
        // Must come before the deletion: it calls the remaining listeners once more, and the
        // lambdas hold references to locals of a test body that has already returned.
        a.act = b.act = c.act = nullptr;
        vr_delete(nullptr);
        Take();
    }
    Probe a{"a", nullptr}, b{"b", nullptr}, c{"c", nullptr};
};

// A plain set is heard if the text changes: x over x is silent, y over x gives a:y and b:y. A
// forced set is heard even for x over x, but clearing the value, by an empty text or by null, is
// silent with either setter.
TEST_F(Vr, ListenersRunOnChangesAndOnForcedSetsOfNonEmptyTexts) {
    struct Row {
        const char *(*set)(const char *, const char *);
        const char *value;
        Heard heard;
        const char *after;
    } rows[] = {
        {vr_set, "x", {}, "x"},
        {vr_set, "y", {"a:y", "b:y"}, "y"},
        {vr_setf, "x", {"a:x", "b:x"}, "x"},
        {vr_setf, "", {}, ""},
        {vr_setf, nullptr, {}, ""},
        {vr_set, nullptr, {}, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value ? row.value : "<null>");
        vr_delete(nullptr);
        // Sets the starting value before anyone listens; each row then begins with the same x and
        // the same two listeners.
        vr_set("v", "x");
        vr_listen("v", Hear, &a);
        vr_listen("v", Hear, &b);
        Take();
        row.set("v", row.value);
        EXPECT_EQ(Take(), row.heard);
        EXPECT_STREQ(str(vr_get("v")), row.after);
    }
}

TEST_F(Vr, ANewVariableTakesItsValueSilentlyAndAnswersWithItsOwnName) {
    // An array of the test's own, so that its address differs from the registry's copy of the
    // name. The first set creates the variable and returns that copy; the second finds it and
    // returns the caller's pointer.
    char name[] = "fresh";
    const char *r = vr_set(name, "1");
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r, name);
    EXPECT_STREQ(r, "fresh");
    EXPECT_EQ(vr_set(name, "2"), name);
    EXPECT_STREQ(str(vr_get("fresh")), "2");
    EXPECT_EQ(vr_get("other"), nullptr);
}

// A listener is identified by call-back and data together, so a2 is separate from a although both
// use Hear. Registering a again moves it to the end: a, b, a2 becomes b, a2, a.
TEST_F(Vr, AListenerRegisteredTwiceIsCalledOnceAtItsLatestPosition) {
    Probe a2{"a2", nullptr};
    vr_listen("v", Hear, &a);
    vr_listen("v", Hear, &b);
    vr_listen("v", Hear, &a2); // the same call-back with other data
    vr_listen("v", Hear, &a);
    vr_setf("v", "1");
    EXPECT_EQ(Take(), (Heard{"b:1", "a2:1", "a:1"}));
    // Also needed for cleanup: a2 is a local, and TearDown's deletion would otherwise call Hear
    // with a pointer to a dead probe.
    vr_drop("v", Hear, &a2);
    vr_drop("v", Hear, &a2); // gone already
    vr_setf("v", "2");
    EXPECT_EQ(Take(), (Heard{"b:2", "a:2"}));
}

TEST_F(Vr, APassOutlivesDropsAndCallsListenersAddedDuringItFromTheNextPass) {
    // During the first pass a removes itself and adds c. That pass still reaches b but not c, and
    // the second one calls b and then c.
    a.act = [&](const char *, str_t *) {
        vr_drop("v", Hear, &a);
        vr_listen("v", Hear, &c);
    };
    vr_listen("v", Hear, &a);
    vr_listen("v", Hear, &b);
    vr_setf("v", "1");
    EXPECT_EQ(Take(), (Heard{"a:1", "b:1"}));
    vr_setf("v", "2");
    EXPECT_EQ(Take(), (Heard{"b:2", "c:2"}));
}

TEST_F(Vr, AListenerDeletingItsVariableLetsThePassEndThenAllHearTheDestruction) {
    // Starts as a non-null dummy that is never dereferenced, so the null expected later can only
    // come from the vr_get inside the listener.
    str_t *inside = (str_t *)1;
    a.act = [&](const char *, str_t *value) {
        if (!value)
            return;
        // The name stops resolving at once, yet b still hears the value 1. Only when the pass is
        // over do the listeners get null, in reverse order of registration.
        vr_delete("v");
        inside = vr_get("v");
    };
    vr_listen("v", Hear, &a);
    vr_listen("v", Hear, &b);
    vr_setf("v", "1");
    EXPECT_EQ(inside, nullptr);
    EXPECT_EQ(Take(), (Heard{"a:1", "b:1", "b:<null>", "a:<null>"}));
    EXPECT_EQ(vr_get("v"), nullptr);
}

// The record lives until the outermost pass on it has ended, however deep
// the pass that deleted it (the sanitizers see a use after free otherwise).
TEST_F(Vr, ADeletionFromANestedPassFreesTheRecordAfterTheOutermostPass) {
    // Setting 1 calls a, which sets 2 and so starts a nested pass. There a:2 deletes the variable
    // and b:2 follows; the outer pass then resumes at b, which hears 2 a second time. The
    // destruction calls come last.
    a.act = [&](const char *, str_t *value) {
        if (!value)
            return;
        if (std::string(str(value)) == "1")
            vr_set("n", "2");
        else
            vr_delete("n");
    };
    vr_listen("n", Hear, &a);
    vr_listen("n", Hear, &b);
    vr_setf("n", "1");
    // The outer pass goes on with the value the nested set left.
    EXPECT_EQ(Take(), (Heard{"a:1", "a:2", "b:2", "b:2", "b:<null>", "a:<null>"}));
    EXPECT_EQ(vr_get("n"), nullptr);
    // A variable of that name made meanwhile is a new one.
    vr_set("n", "3");
    EXPECT_STREQ(str(vr_get("n")), "3");
    EXPECT_TRUE(Take().empty());
}

// A name the setter joined lives in the joining buffer, which a listener's
// own joining overwrites (and may move when it grows).
TEST_F(Vr, ListenersReceiveTheVariablesOwnNameWhateverTheSettersTextBecomes) {
    std::vector<std::string> got;
    a.act = [&](const char *name, str_t *) {
        // Copies the text before the join below can overwrite the buffer. Since b runs after that
        // join, its entry shows whether the name passed on was independent of the buffer.
        got.push_back(name);
        vr_concat("gui.window.another-window-with-a-rather-long-title-to-grow-the-buffer",
                  "~and-a-long-variable-name-as-well");
    };
    b.act = [&](const char *name, str_t *) { got.push_back(name); };
    vr_listen("gui.window.W.x", Hear, &a);
    vr_listen("gui.window.W.x", Hear, &b);
    vr_setf(vr_concat("gui.window.W", "~x"), "1");
    EXPECT_EQ(got, (std::vector<std::string>{"gui.window.W.x", "gui.window.W.x"}));
}

// Dots have no special meaning in the match: deleting gui.window.A also takes gui.window.AB.x,
// while gui.window.B stays. The empty prefix matches every name.
TEST_F(Vr, APrefixDeletionIsAPlainPrefixMatch) {
    for (const char *n : {"gui.window.A", "gui.window.A.x", "gui.window.AB.x", "gui.window.B", "gui.windox"})
        vr_set(n, "1");
    vr_listen("gui.window.AB.x", Hear, &a);
    vr_delete("gui.window.A");
    EXPECT_EQ(Take(), (Heard{"a:<null>"}));
    for (const char *n : {"gui.window.A", "gui.window.A.x", "gui.window.AB.x"})
        EXPECT_EQ(vr_get(n), nullptr) << n;
    for (const char *n : {"gui.window.B", "gui.windox"})
        EXPECT_NE(vr_get(n), nullptr) << n;
    vr_delete("");
    EXPECT_EQ(vr_get("gui.window.B"), nullptr);
    EXPECT_EQ(vr_get("gui.windox"), nullptr);
}

TEST_F(Vr, IndexedValuesAreCreatedOnDemandAndTheirListenersGetTheMainValue) {
    // Creates the variable through index 3 alone: slot 0, the main value, then reads as an empty
    // text, while the untouched slot 2 reads as null.
    vr_seti("v", 3, "three");
    EXPECT_EQ(vr_geti("v", 2), nullptr);
    EXPECT_STREQ(str(vr_geti("v", 3)), "three");
    EXPECT_STREQ(str(vr_geti("v", 0)), "");
    vr_set("v", "main");
    vr_listen("v", Hear, &a);
    vr_seti("v", 2, "two");
    vr_seti("v", 2, "two"); // no change
    vr_setif("v", 2, "two");
    // Three sets but two calls: the first changes slot 2, the repeat is silent, and the forced one
    // is heard although nothing changed. The listener gets main, not two.
    EXPECT_EQ(Take(), (Heard{"a:main", "a:main"}));
    vr_seti("v", 0, "zero");
    EXPECT_EQ(Take(), (Heard{"a:zero"}));
    vct_t *all = vr_geti_all("v");
    ASSERT_NE(all, nullptr);
    // Compares pointers: slot 0 is the very string that vr_get returns, not a copy of it.
    EXPECT_EQ(vct_get(all, 0), vr_get("v"));
    EXPECT_STREQ(str((str_t *)vct_get(all, 2)), "two");
    EXPECT_EQ(vr_geti_all("nothing-indexed"), nullptr);
    EXPECT_EQ(vr_seti("v", -1, "x"), nullptr);
    EXPECT_EQ(vr_geti("v", -1), nullptr);
}

TEST_F(Vr, ReplacingAllIndexedValuesForceSetsTheMainValueFromSlotZero) {
    vr_listen("v", Hear, &a);
    // The vector and its strings pass to the registry with vr_seti_all, so the test does not free
    // them.
    vct_t *values = vct_new(0);
    vct_set(values, 0, str_newset("m"));
    vct_set(values, 1, str_newset("one"));
    vr_seti_all("v", values);
    EXPECT_EQ(Take(), (Heard{"a:m"}));
    EXPECT_STREQ(str(vr_geti("v", 1)), "one");
    // The variable's own vector, changed in place.
    vct_t *own = vr_geti_all("v");
    // The old string is freed by hand before its slot is overwritten. The vector handed back is
    // the one the variable already holds, so the call must keep it rather than delete it as the
    // old one.
    str_delete((str_t *)vct_get(own, 1));
    vct_set(own, 1, str_newset("uno"));
    vr_seti_all("v", own);
    EXPECT_EQ(Take(), (Heard{"a:m"}));
    EXPECT_STREQ(str(vr_geti("v", 1)), "uno");
    // A new vector with slot 0 empty clears the main value: nobody hears.
    vct_t *other = vct_new(0);
    vct_set(other, 2, str_newset("two"));
    vr_seti_all("v", other);
    EXPECT_TRUE(Take().empty());
    EXPECT_STREQ(str(vr_get("v")), "");
    // Slot 1 held uno before; the new vector replaces the old one as a whole instead of being
    // merged into it.
    EXPECT_EQ(vr_geti("v", 1), nullptr);
    EXPECT_STREQ(str(vr_geti("v", 2)), "two");
    vr_seti_all("v", nullptr);
    EXPECT_EQ(vr_geti_all("v"), nullptr);
}

TEST_F(Vr, NullNamesAndValuesAreNoOps) {
    EXPECT_EQ(vr_set(nullptr, "x"), nullptr);
    EXPECT_EQ(vr_setf(nullptr, "x"), nullptr);
    EXPECT_EQ(vr_seti(nullptr, 1, "x"), nullptr);
    EXPECT_EQ(vr_seti_all(nullptr, nullptr), nullptr);
    EXPECT_EQ(vr_get(nullptr), nullptr);
    EXPECT_EQ(vr_geti(nullptr, 0), nullptr);
    EXPECT_EQ(vr_geti_all(nullptr), nullptr);
    vr_listen(nullptr, Hear, &a);
    vr_drop(nullptr, Hear, &a);
    vr_drop("absent", Hear, &a);
    EXPECT_EQ(vr_get("absent"), nullptr);
    // A listener without a call-back is skipped.
    vr_listen("v", nullptr, &a);
    vr_listen("v", Hear, &b);
    vr_setf("v", "1");
    EXPECT_EQ(Take(), (Heard{"b:1"}));
    EXPECT_EQ(vr_init(42), 42);
}

// A leading ~ in the name is dropped, and a dot goes in only between two non-empty parts and only
// if the prefix does not already end in one, as with p. and x.
TEST(VrText, NamesJoinWithOneDot) {
    struct Row {
        const char *prefix, *name, *joined;
    } rows[] = {
        {"gui.window.W", "~x", "gui.window.W.x"},
        {"p.", "x", "p.x"},
        {"", "~x", "x"},
        {nullptr, "x", "x"},
        {"p", "", "p"},
        {"p", nullptr, "p"},
        {"p", "~", "p"},
    };
    for (const Row &row : rows)
        EXPECT_STREQ(vr_concat(row.prefix, row.name), row.joined) << row.prefix << " " << row.name;
    // With nothing to join the result is null, not an empty text.
    EXPECT_EQ(vr_concat("", nullptr), nullptr);
    // A joined name joined again.
    const char *inner = vr_concat("gui.window.W", "a");
    // Here an argument is itself the result of an earlier join, first as the prefix and then as
    // the name, so joining must not destroy its input while writing.
    EXPECT_STREQ(vr_concat(inner, "b"), "gui.window.W.a.b");
    EXPECT_STREQ(vr_concat("p", vr_concat("q", "r")), "p.q.r");
}

// Case is ignored but the whole text must match, so a trailing space disqualifies. Texts such as
// yes and 1 are neither true nor false.
TEST(VrText, TruthValuesReadTrueOnlyForTheTrueForms) {
    struct Row {
        const char *text;
        int isTrue, isFalse;
    } rows[] = {
        {"TRUE", 1, 0}, {"#T", 1, 0}, {"#t", 1, 0}, {"true", 1, 0}, {"FaLsE", 0, 1}, {"#F", 0, 1},
        {"yes", 0, 0},  {"1", 0, 0},  {"", 0, 0},   {"true ", 0, 0},
    };
    for (const Row &row : rows) {
        str_t *s = str_newset(row.text);
        EXPECT_EQ(vr_to_bool(s), row.isTrue) << row.text;
        EXPECT_EQ(vr_is_boolean_asciiz_true_string(row.text), row.isTrue) << row.text;
        EXPECT_EQ(vr_is_boolean_asciiz_false_string(row.text), row.isFalse) << row.text;
        EXPECT_EQ(vr_is_boolean_asciiz_string(row.text), row.isTrue | row.isFalse) << row.text;
        str_delete(s);
    }
    EXPECT_EQ(vr_to_bool(nullptr), 0);
    EXPECT_EQ(vr_is_boolean_asciiz_string(nullptr), 0);
}

// Without an opening parenthesis everything reads as zero. An unreadable part counts as zero but
// keeps its place, so in (-5, 7 ,x,9) the 9 is still the bottom. Parts after the fourth are
// ignored, and 99999 is clamped to the 16-bit limit 32767.
TEST(VrText, RectanglesAndPointsReadZerosForWhatIsMissing) {
    struct Row {
        const char *text;
        int left, top, right, bottom;
    } rows[] = {
        {"(10,20,30,40)", 10, 20, 30, 40},
        {" (1,2)", 1, 2, 0, 0},
        {"1,2,3,4", 0, 0, 0, 0},
        {"(-5, 7 ,x,9)", -5, 7, 0, 9},
        {"(", 0, 0, 0, 0},
        {"(1,2,3,4,5,6)", 1, 2, 3, 4},
        {"(99999,-99999,0,0)", 32767, -32768, 0, 0},
        {"", 0, 0, 0, 0},
    };
    for (const Row &row : rows) {
        str_t *s = str_newset(row.text);
        RCT r = vr_to_rect(s);
        EXPECT_EQ(r.left, row.left) << row.text;
        EXPECT_EQ(r.top, row.top) << row.text;
        EXPECT_EQ(r.right, row.right) << row.text;
        EXPECT_EQ(r.bottom, row.bottom) << row.text;
        PNT p = vr_to_point(s);
        EXPECT_EQ(p.h, row.left) << row.text;
        EXPECT_EQ(p.v, row.top) << row.text;
        str_delete(s);
    }
    RCT zero = vr_to_rect(nullptr);
    // The bitwise or is zero only if all four sides are.
    EXPECT_EQ(zero.left | zero.top | zero.right | zero.bottom, 0);
    PNT none = vr_to_point(nullptr);
    EXPECT_EQ(none.h | none.v, 0);
}

TEST(VrText, ValuesWriteInTheirFixedFormsAndReadBack) {
    RCT r;
    r.left = 10;
    r.top = 20;
    r.right = 30;
    r.bottom = 40;
    PNT p;
    p.h = 5;
    p.v = 7;
    // With a null target the text is returned in a static buffer; with a string it is stored
    // there, as the read-backs below rely on.
    EXPECT_STREQ(vr_from_rect(r, nullptr), "(10,20,30,40)");
    EXPECT_STREQ(vr_from_point(p, nullptr), "(5,7)");
    str_t *s = str_new(0);
    vr_from_rect(r, s);
    RCT back = vr_to_rect(s);
    EXPECT_EQ(std::string(vr_from_rect(back, nullptr)), "(10,20,30,40)");
    vr_from_point(p, s);
    PNT pback = vr_to_point(s);
    EXPECT_EQ(pback.h, 5);
    EXPECT_EQ(pback.v, 7);
    EXPECT_STREQ(vr_from_bool(1, nullptr), "#t");
    EXPECT_STREQ(vr_from_bool(0, s), "#f");
    EXPECT_STREQ(str(s), "#f");
    EXPECT_STREQ(vr_from_double(0.5, nullptr), "5.0000000000e-01");
    vr_from_long(-12345, s);
    EXPECT_EQ(vr_to_long(s), -12345);
    vr_from_double(-2.25, s);
    // Exact comparison works because -2.25 has a finite binary form and its decimal digits fit the
    // written format.
    EXPECT_EQ(vr_to_double(s), -2.25);
    // Each kind has a buffer of its own.
    const char *number = vr_from_long(42, nullptr);
    vr_from_point(p, nullptr);
    vr_from_double(1.0, nullptr);
    EXPECT_STREQ(number, "42");
    EXPECT_EQ(vr_to_long(nullptr), 0);
    EXPECT_EQ(vr_to_double(nullptr), 0.0);
    str_delete(s);
}

} // namespace
