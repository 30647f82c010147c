// The window-definition language: the tokens the scanner makes, what the
// store holds after a text and what wd_define answers, who holds references
// and what the last release takes apart (command ids, attached menus), the
// nesting limit, an exhausted command-id pool, the indented printer, and the
// built-in test texts.
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/framework/containers.h"
#include "gui/framework/wd.h"

namespace {

// --- helpers ---------------------------------------------------------------------

struct Token {
    // Punctuation carries its own character code, '[' for example, with an empty text. Keywords,
    // names, numbers and strings have codes from 256 up: 272 is a name, 273 a number, 274 a
    // string.
    int code;
    std::string text;
    bool operator==(const Token &o) const { return code == o.code && text == o.text; }
};

std::ostream &operator<<(std::ostream &os, const Token &t) { return os << "{" << t.code << ",'" << t.text << "'}"; }

// Copies each token's text into a std::string before asking for the next token, so the result does
// not depend on the scanner's storage and can be compared after wd_scan_end.
std::vector<Token> Scan(const std::string &text) {
    wd_scanner_t s;
    wd_scan_begin(&s, text.c_str());
    std::vector<Token> out;
    for (int t = wd_scan_next(&s); t != WD_T_END; t = wd_scan_next(&s))
        out.push_back({t, wd_scan_text(&s)});
    // The loop above has already consumed one WD_T_END, so this second request checks that a
    // parser may keep asking at the end of the text.
    EXPECT_EQ(wd_scan_next(&s), WD_T_END) << "the end of the text stays the end";
    wd_scan_end(&s);
    return out;
}

// The child list lives in a member that belongs to the kind, so the kind is tested before the
// member is read. Null and the kinds without children give a null list.
vct_t *Children(wd_def_t *d) {
    if (!d)
        return nullptr;
    if (d->kind == WD_WINDOW)
        return d->window.children;
    if (d->kind == WD_FRAME)
        return d->frame.children;
    if (d->kind == WD_MENU)
        return d->menu.children;
    return nullptr;
}

int Count(wd_def_t *d) { return vct_size(Children(d)); }

// Windows and frames hold placements, which in turn point to the child. There is no check of the
// kind here, so calling this on a menu would read a definition as a placement.
wd_placement_t *Place(wd_def_t *d, int i) { return (wd_placement_t *)vct_get(Children(d), (unsigned)i); }

// The counterpart of Place for menus, whose list holds the item definitions directly, with no
// placement between.
wd_def_t *Item(wd_def_t *d, int i) { return (wd_def_t *)vct_get(Children(d), (unsigned)i); }

// Gives a null text a visible form, so a missing attribute differs from an empty one and can be
// joined into one string with its neighbours.
std::string S(const char *text) { return text ? text : "<none>"; }

// Reads the name from the store's entry instead of the definition, because the entry is what keeps
// the spelling, and a definition can be shared by several entries.
const char *StoredName(const char *name) {
    wd_entry_t *e = (wd_entry_t *)htb_lookup(wd_store(), name);
    return e ? e->name : nullptr;
}

// The id the next menu gets (the menu is made and released again).
int NextMenuId() {
    // Redefining the probe as a label drops the menu's only reference, which gives the id back. As
    // the smallest free id is handed out first, two calls give the same number only if the ids
    // taken between them were returned.
    EXPECT_EQ(wd_define("probe.next-id = menu"), 1);
    int id = wd_get("probe.next-id")->menu.id;
    wd_define("probe.next-id = label");
    return id;
}

// Standard output of fn, read through a pipe while fn writes.
std::string CaptureStdout(const std::function<void()> &fn) {
    // Swaps descriptor 1 itself, not just the stdio stream, so it catches whatever fn writes to
    // standard output by either route. The order of flushing, closing and joining below matters.
    int fds[2];
    if (pipe(fds) != 0)
        return "<no pipe>";
    // Text buffered before the swap would otherwise be written into the pipe later and show up as
    // output of fn.
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    dup2(fds[1], STDOUT_FILENO);
    // The reader sees the end of the pipe only when no write end is open. This closes one; the
    // copy on descriptor 1 is closed by the dup2 that restores stdout.
    close(fds[1]);
    std::string got;
    // A pipe holds a limited amount, so fn would block for good on a long output if nobody read
    // until it had returned.
    std::thread reader([&] {
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            got.append(buf, (size_t)n);
    });
    fn();
    // Pushes what stdio still buffers into the pipe while descriptor 1 points there; after the
    // restore it would go to the real output and be missing from the result.
    std::fflush(stdout);
    // Replacing descriptor 1 also closes the last write end, which ends the reader's loop. Joining
    // before this line would wait forever.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    reader.join();
    close(fds[0]);
    return got;
}

// A count of zero gives an empty string, which the nesting test relies on for a single level.
std::string Repeat(const std::string &s, int n) {
    std::string r;
    for (int i = 0; i < n; i++)
        r += s;
    return r;
}

// --- scanner ---------------------------------------------------------------------

TEST(WdScan, EveryKeywordInAnyCaseAndNamesBesideThem) {
    // The codes are written as numbers, not taken from the header's names, so a renumbering of the
    // tokens fails here.
    const std::pair<const char *, int> words[] = {
        {"button", 259}, {"checkbox", 262},      {"entry", 269},       {"false", 275},  {"frame", 266},
        {"hscroll", 263}, {"image", 267},        {"label", 258},       {"label-box", 270}, {"menu", 271},
        {"module", 256}, {"progress-bar", 265}, {"radiobutton", 261}, {"text", 268},   {"toggle-button", 260},
        {"true", 276},   {"vscroll", 264},      {"window", 257},
    };
    for (const auto &w : words) {
        // Keywords are matched without regard to case, but the token text must come back as it was
        // written, so each spelling is also the expected text.
        std::string upper = w.first, mixed = w.first;
        for (char &c : upper)
            c = (char)toupper((unsigned char)c);
        mixed[0] = (char)toupper((unsigned char)mixed[0]);
        for (const std::string &spelling : {std::string(w.first), upper, mixed})
            EXPECT_EQ(Scan(spelling), (std::vector<Token>{{w.second, spelling}})) << spelling;
    }
    // A keyword counts only as a whole word, so "labels" is a name. A "-" may continue a name but
    // not start one, and a number is a run of digits only: "12ab" splits into 12 and ab, and
    // "0042" keeps its zeros.
    struct Row {
        const char *text;
        std::vector<Token> want;
    } rows[] = {
        {"labels label-boxes menu-bar", {{272, "labels"}, {272, "label-boxes"}, {272, "menu-bar"}}},
        {"a.b_c-d9 .x _y", {{272, "a.b_c-d9"}, {272, ".x"}, {272, "_y"}}},
        {"-x 9-", {{'-', ""}, {272, "x"}, {273, "9"}, {'-', ""}}},
        {"0042 12ab", {{273, "0042"}, {273, "12"}, {272, "ab"}}},
        {"=[](),;+", {{'=', ""}, {'[', ""}, {']', ""}, {'(', ""}, {')', ""}, {',', ""}, {';', ""}, {'+', ""}}},
        {"/ x", {{'/', ""}, {272, "x"}}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Scan(r.text), r.want) << r.text;
}

TEST(WdScan, StringsCommentsAndOtherBytes) {
    // The texts pass through two rounds of escapes, first C++ and then the scanner. '\\\\n' in the
    // source reaches the scanner as two backslashes and an n, and comes out as one backslash and
    // an n.
    struct Row {
        const char *what;
        // Some literals are split in two because a C++ hex escape takes in every hex digit after
        // it: "\x01b" would be one byte, while "\x01" "b" is two.
        std::string text;
        // The rows with "#" pin down one rule: it starts a comment only directly after a newline
        // or at the start of the text. A newline inside a block comment counts for this, one
        // inside a string does not, and a skipped blank or control byte already moves past column
        // one.
        std::vector<Token> want;
    } rows[] = {
        {"doubled backslash then n: four characters", "'a\\\\nb'", {{274, "a\\nb"}}},
        {"escapes", "'\\n\\r\\t\\f\\v\\q\\''", {{274, "\n\r\t\f\vq'"}}},
        {"backslash newline continues the line", "\"ab\\\ncd\"", {{274, "abcd"}}},
        {"the other quote inside", "\"it's\" 'say \"x\"'", {{274, "it's"}, {274, "say \"x\""}}},
        {"unterminated string ends at the end", "'abc", {{274, "abc"}}},
        {"a lone backslash at the end", "'ab\\", {{274, "ab"}}},
        {"empty string", "''x", {{274, ""}, {272, "x"}}},
        {"block comment", "a/* b\n c */d", {{272, "a"}, {272, "d"}}},
        {"unterminated block comment ends at the end", "a /* b c", {{272, "a"}}},
        {"\"/*/\" does not close", "/*/ x */y", {{272, "y"}}},
        {"line comment", "a // b c\nd", {{272, "a"}, {272, "d"}}},
        {"# in column one", "# a b\nc", {{272, "c"}}},
        {"# in column one of a later line", "a\n#b\nc", {{272, "a"}, {272, "c"}}},
        {"# after blanks is punctuation", "  # b", {{'#', ""}, {272, "b"}}},
        {"# after a token is punctuation", "a #b", {{272, "a"}, {'#', ""}, {272, "b"}}},
        {"a newline in a block comment moves the line start", "/*\n*/\n#b\nc", {{272, "c"}}},
        {"... but \"*/\" is not the line start", "/*\n*/#b", {{'#', ""}, {272, "b"}}},
        {"a newline in a string does not", "'x\n'#b", {{274, "x\n"}, {'#', ""}, {272, "b"}}},
        {"control bytes and bytes above 127 are white space", "a\x01" "b\x7f" "c\xc3\xa9" "d\v\fe",
         {{272, "a"}, {272, "b"}, {272, "c"}, {272, "d"}, {272, "e"}}},
        {"a control byte before # leaves it punctuation", "\x01#b", {{'#', ""}, {272, "b"}}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Scan(r.text), r.want) << r.what;
}

// --- the language ----------------------------------------------------------------

// One behaviour: texts defined in order (each by its own call, with the
// results wanted), then checks on the store.
struct Case {
    const char *what;
    std::vector<std::pair<std::string, int>> calls;
    // Runs after all the calls of the case, so it sees the final state of the store, not the state
    // between two calls.
    std::function<void()> check;
};

// The store is not cleared between cases, so a new case needs names of its own or must expect
// older definitions. An ASSERT inside a check leaves only that check; the cases after it still
// run.
void RunCases(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &call : c.calls)
            EXPECT_EQ(wd_define(call.first.c_str()), call.second) << call.first;
        c.check();
    }
}

TEST(WdDefine, DefinitionLanguageTable) {
    // Stays in the store for the whole table, because the placement cases refer to it and compare
    // their child pointers with this very definition.
    wd_define("ok = button [ title 'OK' ]");
    wd_def_t *ok = wd_get("ok");
    ASSERT_NE(ok, nullptr);
    RunCases({
        {"keywords in any case; attribute names are exact",
         {{"kw.w = Window [ title 'w', TITLE 'W' ]  kw.b = BUTTON  kw.m = mEnU  kw.l = LABEL-box", 1}},
         [] {
             EXPECT_EQ(wd_get("kw.w")->kind, WD_WINDOW);
             EXPECT_EQ(S(wd_get("kw.w")->title), "w");
             EXPECT_EQ(wd_get("kw.b")->kind, WD_BUTTON);
             EXPECT_EQ(wd_get("kw.m")->kind, WD_MENU);
             EXPECT_EQ(wd_get("kw.l")->kind, WD_PLAIN);
         }},
        {"every kind from its keyword; anything else is plain",
         {{"k1 = window k2 = frame k3 = button k4 = toggle-button k5 = checkbox k6 = radiobutton k7 = entry "
           "k8 = text k9 = hscroll k10 = vscroll k11 = image k12 = progress-bar k13 = menu k0 = label "
           "k14 = 5 k15 = 'str'",
           1},
          {"k16 = [ title 'x' ]", 0}},
         [] {
             // The statements are numbered by the numeric value of the kind, so the index is also
             // the expected result: k7 is an entry and must have kind 7. A new kind has to keep
             // this order or the texts must change.
             for (int k = 1; k <= 13; k++)
                 EXPECT_EQ(wd_get(("k" + std::to_string(k)).c_str())->kind, k);
             EXPECT_EQ(wd_get("k0")->kind, WD_PLAIN);
             EXPECT_EQ(wd_get("k14")->kind, WD_PLAIN);
             EXPECT_EQ(wd_get("k15")->kind, WD_PLAIN);
             // With "[" used up as the type, the rest of the line is left over as a broken
             // statement. That is why the call answers 0 although k16 is stored.
             EXPECT_EQ(wd_get("k16")->title, nullptr) << "the \"[\" was its type token";
         }},
        {"a keyword names no definition and no attribute",
         {{"text = label", 0}, {"img = button [ image 'x', title 't' ]", 0}},
         [] {
             // The scanner returns text as a keyword token, not as a name, so no statement can
             // begin with it.
             EXPECT_EQ(wd_get("text"), nullptr);
             ASSERT_NE(wd_get("img"), nullptr);
             EXPECT_EQ(wd_get("img")->title, nullptr) << "the list ended at image";
         }},
        {"one entry in any letter case, keeping the new spelling",
         {{"test-win = label [ title 'a' ]", 1}, {"Test-Win = label [ title 'b' ]", 1},
          {"TEST-WIN = label [ title 'c' ]", 1}},
         [] {
             EXPECT_EQ(S(wd_get("test-win")->title), "c");
             EXPECT_EQ(wd_get("Test-WIN"), wd_get("test-win"));
             EXPECT_EQ(S(StoredName("test-win")), "TEST-WIN");
             EXPECT_EQ(wd_get("test-win")->refs, 1) << "the old ones were released";
         }},
        {"a module's references: qualified, then plain; mfk again in the next call",
         {{"mfk.ns-a = label [ title 'mfk' ]  ns-a = label [ title 'plain' ]  ns-b = label [ title 'b' ]", 1},
          {"module x  x.ns-a = label [ title 'x' ]  ns.r = frame [] [ ([top], ns-a), ([top], ns-b) ]", 1},
          {"ns.r2 = frame [] [ ([top], ns-a) ]", 1},
          {"module 5 ns.r3 = label", 0}},
         [] {
             EXPECT_EQ(S(wd_get("x.ns-a")->title), "x") << "stored under the name as written";
             EXPECT_EQ(S(wd_get("ns-a")->title), "plain");
             // With module x in force, ns-a is tried as x.ns-a first, which exists. There is no
             // x.ns-b, so ns-b falls back to the plain name.
             EXPECT_EQ(S(Place(wd_get("ns.r"), 0)->child->title), "x");
             EXPECT_EQ(S(Place(wd_get("ns.r"), 1)->child->title), "b");
             // The module statement does not last beyond its call, so here ns-a is tried as
             // mfk.ns-a and finds that one before the plain definition.
             EXPECT_EQ(S(Place(wd_get("ns.r2"), 0)->child->title), "mfk");
             EXPECT_NE(wd_get("ns.r3"), nullptr) << "a bad module statement skips only itself";
         }},
        {"a = b shares b; redefining b leaves a",
         {{"share.b = label [ title 'one' ]", 1}, {"share.a = share.b", 1}},
         [] {
             EXPECT_EQ(wd_get("share.a"), wd_get("share.b"));
             // Both entries point to one definition, one reference each. Redefining share.b swaps
             // only that entry's pointer and drops its reference, so the count goes from 2 to 1
             // and share.a still sees the old title.
             EXPECT_EQ(wd_get("share.a")->refs, 2);
             EXPECT_EQ(wd_define("share.b = label [ title 'two' ]"), 1);
             EXPECT_EQ(S(wd_get("share.a")->title), "one");
             EXPECT_EQ(wd_get("share.a")->refs, 1);
             EXPECT_EQ(S(wd_get("share.b")->title), "two");
         }},
        {"a reference to nothing fails its statement",
         {{"dangling = no-such-thing", 0}},
         [] { EXPECT_EQ(wd_get("dangling"), nullptr); }},
        {"window flags: present, true, or not at all; a missing comma makes iconize resize's value",
         {{"fl.1 = window [ resize iconize, title 't' ]", 1},
          {"fl.2 = window [ resize, iconize, modal true, close false, floating 1, count 'x' ]", 1},
          {"fl.3 = window [ modal, close, iconize, resize, floating, count ]", 1}},
         [] {
             // Here iconize is read as the value of resize. It is not true, so resize is not set,
             // and as a value it is no longer an attribute of its own. The comma after it puts the
             // list back in step, so title is still found.
             EXPECT_EQ(wd_get("fl.1")->window.flags, 0u);
             EXPECT_EQ(S(wd_get("fl.1")->title), "t");
             // Only a bare name or the value true sets a flag: the number 1, a string and false
             // leave floating, count and close unset.
             EXPECT_EQ(wd_get("fl.2")->window.flags, WD_RESIZE | WD_ICONIZE | WD_MODAL);
             // Six names given bare, six flags: the top six bits of the word.
             EXPECT_EQ(wd_get("fl.3")->window.flags, 0xfc000000u);
         }},
        {"a number is no text and a string no number; the first of a name counts",
         {{"nt = label [ title 5, min-x '40', min-y 7, max-x 8, max-y 99999999999, min-y 9, tooltip tip ]", 1}},
         [] {
             wd_def_t *d = wd_get("nt");
             EXPECT_EQ(d->title, nullptr);
             // The string '40' is not converted to a number, so the field keeps its zero.
             EXPECT_EQ(d->min_x, 0);
             // min-y is given twice, as 7 and then 9, and the earlier one wins.
             EXPECT_EQ(d->min_y, 7);
             EXPECT_EQ(d->max_x, 8);
             EXPECT_EQ(d->max_y, 2147483647) << "held at the largest int";
             EXPECT_EQ(S(d->tooltip), "tip") << "a name is a text value";
         }},
        {"attributes by kind; names other kinds use are ignored",
         {{"ak.t = toggle-button [ var v, up-value u, down-value d, up-image ui, down-image di, down-title dt, "
           "flat, value ignored ]  ak.s = vscroll [ low l, high h, position p, thumb-size t ]  "
           "ak.i = image [ id 2101, x 1, y 2, dx 3, dy 4, title 'i' ]  ak.p = progress-bar [ low l, high h, "
           "position p, var ignored ]  ak.m = menu [ var v, value 3, check c, help_id 12, enable '#t' ]  "
           "ak.w = window [ style s, icon i, menubar '#100', relief ignored ]  ak.f = frame [ relief groove ]",
           1}},
         [] {
             wd_def_t *t = wd_get("ak.t");
             EXPECT_EQ(S(t->toggle.var) + S(t->toggle.up_value) + S(t->toggle.down_value) + S(t->toggle.up_image) +
                           S(t->toggle.down_image) + S(t->toggle.down_title),
                       "vudui" "didt");
             EXPECT_EQ(t->toggle.flat, 1);
             wd_def_t *s = wd_get("ak.s");
             EXPECT_EQ(S(s->scroll.low) + S(s->scroll.high) + S(s->scroll.position) + S(s->scroll.thumb_size), "lhpt");
             wd_def_t *i = wd_get("ak.i");
             EXPECT_EQ(std::vector<int>({i->image.id, i->image.x, i->image.y, i->image.dx, i->image.dy}),
                       std::vector<int>({2101, 1, 2, 3, 4}));
             EXPECT_EQ(S(i->title), "i");
             wd_def_t *p = wd_get("ak.p");
             EXPECT_EQ(S(p->progress.low) + S(p->progress.high) + S(p->progress.position), "lhp");
             wd_def_t *m = wd_get("ak.m");
             EXPECT_EQ(S(m->menu.var) + S(m->menu.value) + S(m->menu.check) + S(m->enable), "v<none>c#t");
             EXPECT_EQ(m->help_id, 12);
             wd_def_t *w = wd_get("ak.w");
             EXPECT_EQ(S(w->window.style) + S(w->window.icon) + S(w->window.menubar), "si#100");
             EXPECT_EQ(S(wd_get("ak.f")->frame.relief), "groove");
         }},
        {"placement options, their numbers and weights",
         {{"pl.1 = window [] [ ([top, expand-x 50], ok), ([EXPAND, Fill, anchor-se, pad-x 2, pad-y 3, ipad-x 4, "
           "ipad-y 5, min-x 6, min-y 7, max-x 8, max-y 9, hide, unknown 3], ok), ([expand 7, expand-y, left, right, "
           "bottom, fill-x, anchor-center], ok), ([anchor-w, anchor-e, anchor-n, anchor-s, anchor-nw, anchor-ne, "
           "anchor-sw, fill-y, expand-xy], ok), ([fill-xy], ok) ]",
           1}},
         [] {
             wd_def_t *w = wd_get("pl.1");
             ASSERT_EQ(Count(w), 5);
             wd_placement_t *a = Place(w, 0), *b = Place(w, 1), *c = Place(w, 2), *d = Place(w, 3);
             // Options are bits that are combined with OR: 0x2000 for top and 0x10000 for
             // expand-x. The number after expand-x goes into weight_x, and weight_y stays 0
             // because that direction does not expand.
             EXPECT_EQ(a->flags, 0x2000u | 0x10000u);
             EXPECT_EQ(a->weight_x, 50);
             EXPECT_EQ(a->weight_y, 0);
             // Expand sets the bits of both directions and fill those of both axes. Without a
             // number each expanding direction gets the weight 100, as the last two values below
             // show. Option names, unlike attribute names, match in any letter case.
             EXPECT_EQ(b->flags, 0x30000u | 0x600u | 0x80u | 0x8000u);
             EXPECT_EQ(std::vector<int>({b->pad_x, b->pad_y, b->ipad_x, b->ipad_y, b->min_x, b->min_y, b->max_x,
                                         b->max_y, b->weight_x, b->weight_y}),
                       std::vector<int>({2, 3, 4, 5, 6, 7, 8, 9, 100, 100}));
             // Left, right and bottom are all kept, so the parser does not reject or resolve
             // options that contradict each other.
             EXPECT_EQ(c->flags, 0x30000u | 0x800u | 0x1000u | 0x4000u | 0x200u | 0x100u);
             EXPECT_EQ(c->weight_x, 100) << "expand selects no weight for its number";
             EXPECT_EQ(d->flags, 0x7fu | 0x400u | 0x30000u);
             EXPECT_EQ(Place(w, 4)->flags, 0x600u);
             for (int i = 0; i < 5; i++)
                 EXPECT_EQ(Place(w, i)->child, wd_get("ok"));
         }},
        {"[pad-x -2] ends the placement list; the window keeps what came before",
         {{"neg.w = window [] [ ([top], ok), ([pad-x -2], ok), ([left], ok) ]", 0}},
         [] {
             wd_def_t *w = wd_get("neg.w");
             // "-" is a punctuation token, so -2 is not a number and parsing stops there. The
             // placement being read is already in the list, with pad_x still 0 and no child, and
             // the third one is never reached.
             ASSERT_EQ(Count(w), 2);
             EXPECT_EQ(Place(w, 0)->child, wd_get("ok"));
             EXPECT_EQ(Place(w, 1)->pad_x, 0);
             EXPECT_EQ(Place(w, 1)->child, nullptr);
         }},
        {"children without a placement are dropped; a placement without a child is kept",
         {{"cp.1 = window [] [ (ok) ]", 0}, {"cp.2 = window [] [ ([top]) ]", 1},
          {"cp.3 = frame [] [ (, ok), ([left], ok) ]", 1}},
         [] {
             // (ok) and (, ok) both lose their child, but only the form without the comma makes
             // the call answer 0.
             EXPECT_EQ(Count(wd_get("cp.1")), 0);
             ASSERT_EQ(Count(wd_get("cp.2")), 1);
             EXPECT_EQ(Place(wd_get("cp.2"), 0)->flags, 0x2000u);
             // A stored placement can have a null child, so code that walks the list has to test
             // for it.
             EXPECT_EQ(Place(wd_get("cp.2"), 0)->child, nullptr);
             ASSERT_EQ(Count(wd_get("cp.3")), 1);
             EXPECT_EQ(Place(wd_get("cp.3"), 0)->flags, 0x800u);
         }},
        {"menu items are menus; ('Item', 1) ends the items",
         {{"mi.1 = menu [ title 'M' ] [ menu [ title 'a' ], label, menu [ title '-' ] [ menu [ title 's' ] ] ]", 1},
          {"mi.2 = menu [ title 'M' ] [ menu [ title 'a' ], ('Item', 1), menu [ title 'b' ] ]", 0}},
         [] {
             wd_def_t *m = wd_get("mi.1");
             // Three items are written and two are kept: the label is parsed but left out because
             // it is not a menu.
             ASSERT_EQ(Count(m), 2);
             EXPECT_EQ(S(Item(m, 0)->title), "a");
             EXPECT_EQ(S(Item(m, 1)->title), "-");
             ASSERT_EQ(Count(Item(m, 1)), 1);
             EXPECT_EQ(S(Item(Item(m, 1), 0)->title), "s");
             // The menu is stored with the items read before the parenthesis, even though the call
             // answers 0.
             ASSERT_EQ(Count(wd_get("mi.2")), 1);
             EXPECT_EQ(S(Item(wd_get("mi.2"), 0)->title), "a");
         }},
        {"\"#\" in column one is a comment; after blanks the words after it are read",
         {{"# cm.1 = label\ncm.2 = label", 1}, {"cm.3 = label\n  # cm.4 = label", 0}},
         [] {
             EXPECT_EQ(wd_get("cm.1"), nullptr);
             EXPECT_NE(wd_get("cm.2"), nullptr);
             // The "#" after blanks breaks the statement, which gives the 0, and parsing resumes
             // at the next name, which is cm.4.
             EXPECT_NE(wd_get("cm.4"), nullptr);
         }},
        {"'a\\\\nb' is four characters",
         {{"bs = label [ title 'a\\\\nb' ]", 1}},
         [] { EXPECT_EQ(S(wd_get("bs")->title), "a\\nb"); }},
        {"an unterminated string or comment ends at the end",
         {{"ut.1 = label [ title 'abc", 1}, {"ut.2 = label /* ut.3 = label", 1}},
         [] {
             // The closing "]" is missing as well, yet the call answers 1: the end of the text
             // also ends an open attribute list without a fault.
             EXPECT_EQ(S(wd_get("ut.1")->title), "abc");
             EXPECT_NE(wd_get("ut.2"), nullptr);
             EXPECT_EQ(wd_get("ut.3"), nullptr);
         }},
        {"a bad statement is skipped token by token up to the next name",
         {{"] , = 5 'x' sk.1 sk.2 = label sk.3 =", 0}},
         [] {
             EXPECT_EQ(wd_get("sk.1"), nullptr);
             // An answer of 0 means that something in the text failed, not that nothing was
             // stored. sk.1 fails because no "=" follows, sk.2 is defined, and sk.3 fails for lack
             // of a type.
             EXPECT_NE(wd_get("sk.2"), nullptr);
         }},
        {"no text, an empty text, control bytes as white space",
         {{"", 1}, {"\x01" "cb\x02=\x7f" "label", 1}},
         [] {
             EXPECT_EQ(wd_define(nullptr), 1);
             EXPECT_NE(wd_get("cb"), nullptr);
             EXPECT_EQ(wd_get(nullptr), nullptr);
         }},
    });
}

TEST(WdDefine, DestroyedMenuReturnsItsCommandIdAndLeavesTheMap) {
    ASSERT_EQ(wd_define("ret.m = menu [ title 'r' ]"), 1);
    wd_def_t *m = wd_get("ret.m");
    // The id is saved now because the redefinition below destroys the menu, after which m must not
    // be read.
    int id = m->menu.id;
    EXPECT_GE(id, WD_FIRST_COMMAND_ID);
    EXPECT_LE(id, WD_LAST_COMMAND_ID);
    EXPECT_EQ(mn_lookup(id), m);
    ASSERT_EQ(wd_define("ret.m = label"), 1);
    EXPECT_EQ(mn_lookup(id), nullptr);
    EXPECT_EQ(NextMenuId(), id) << "the smallest free id again";
    // Children take their ids before their menu.
    ASSERT_EQ(wd_define("ret.p = menu [] [ menu, menu ]"), 1);
    wd_def_t *p = wd_get("ret.p");
    // Items are parsed before their menu takes its own id, so ids grow from the first item to the
    // last and then to the parent.
    EXPECT_LT(Item(p, 0)->menu.id, Item(p, 1)->menu.id);
    EXPECT_LT(Item(p, 1)->menu.id, p->menu.id);
    EXPECT_EQ(mn_lookup(Item(p, 1)->menu.id), Item(p, 1));
    wd_define("ret.p = label");
}

TEST(WdMenuMap, AttachKeepsTheFirstDetachRemoves) {
    wd_define("map.a = label  map.b = label");
    wd_def_t *a = wd_get("map.a"), *b = wd_get("map.b");
    // Negative keys keep this test away from the ids that real menus take. The return value is the
    // key in every call here, even when the pair was refused or absent, so it says nothing about
    // success.
    EXPECT_EQ(mn_attach(-5, a), -5);
    EXPECT_EQ(mn_attach(-5, b), -5);
    EXPECT_EQ(mn_attach(-6, nullptr), -6);
    EXPECT_EQ(mn_lookup(-5), a);
    EXPECT_EQ(mn_lookup(-6), nullptr);
    EXPECT_EQ(mn_detach(-5), -5);
    EXPECT_EQ(mn_lookup(-5), nullptr);
    EXPECT_EQ(mn_detach(-5), -5);
    // Since the map does not keep a definition alive, a pair must be removed before its definition
    // is destroyed.
    EXPECT_EQ(a->refs, 1) << "a pair holds no reference";
}

// --- references ------------------------------------------------------------------

TEST(WdRefs, EveryHolderHoldsOneAndTheLastReleaseDestroys) {
    ASSERT_EQ(wd_define("rc.ok = button  rc.item = menu [ title 'i' ]"), 1);
    wd_def_t *ok = wd_get("rc.ok"), *item = wd_get("rc.item");
    EXPECT_EQ(ok->refs, 1) << "the store";
    ASSERT_EQ(wd_define("rc.w = window [] [ ([top], rc.ok), ([left], rc.ok), (, rc.ok) ]  "
                        "rc.f = frame [] [ ([top], rc.ok) ]  rc.m = menu [] [ rc.item, rc.item ]"),
              1);
    // One for the store, two from rc.w and one from rc.f. The third child of rc.w has no
    // placement, so the reference taken for it has to be given back.
    EXPECT_EQ(ok->refs, 4) << "store and three placements; the dropped child let go";
    EXPECT_EQ(item->refs, 3) << "store and the parent menu twice";
    EXPECT_EQ(wd_ref(ok), ok);
    EXPECT_EQ(ok->refs, 5);
    wd_unref(ok);
    // Null is accepted by both calls, so a caller may pass on an optional child without a test.
    EXPECT_EQ(wd_ref(nullptr), nullptr);
    wd_unref(nullptr);

    ASSERT_EQ(wd_define("rc.w = label  rc.f = label"), 1);
    // Redefining rc.w and rc.f destroys both containers, and their three placements give back
    // their references: 4 - 3 = 1.
    EXPECT_EQ(ok->refs, 1) << "the placements went with their window and frame";

    // A menu outlives its store entry while someone holds it, and leaves
    // the map with its last reference.
    int id = item->menu.id;
    // Raises the count to 4. The statement below then takes away the store's reference and the two
    // of rc.m, which leaves ours alone.
    wd_ref(item);
    ASSERT_EQ(wd_define("rc.item = label  rc.m = label"), 1);
    EXPECT_EQ(item->refs, 1);
    EXPECT_EQ(mn_lookup(id), item);
    wd_unref(item);
    // The last release has destroyed the item, so only the saved id may be used here.
    EXPECT_EQ(mn_lookup(id), nullptr);
}

// Runs fn on a thread with a small stack, as a deep caller would leave it.
void OnSmallStack(void (*fn)(void *), void *arg) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    struct Call {
        void (*fn)(void *);
        void *arg;
    } call{fn, arg};
    pthread_t t;
    // A lambda without captures converts to the plain function pointer that pthread_create takes,
    // so fn and arg travel through the record instead.
    ASSERT_EQ(pthread_create(
                  &t, &attr,
                  [](void *c) -> void * {
                      ((Call *)c)->fn(((Call *)c)->arg);
                      return nullptr;
                  },
                  &call),
              0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(WdRefs, ReleasingALongChainOfReferencesDoesNotRecurse) {
    // 256 KiB shared among 20000 levels is about 13 bytes for each, far less than a stack frame
    // needs, so a release that recursed through the chain would overflow.
    const int n = 20000;
    std::string text = "chain.0 = label";
    for (int i = 1; i <= n; i++)
        text += " chain." + std::to_string(i) + " = frame [] [([top], chain." + std::to_string(i - 1) + ")]";
    ASSERT_EQ(wd_define(text.c_str()), 1);
    std::string again;
    for (int i = 0; i <= n; i++)
        again += " chain." + std::to_string(i) + " = label";
    wd_def_t *last = wd_get(("chain." + std::to_string(n)).c_str());
    // Without this reference the redefinition below would drop the last holder of the chain's end
    // and take the chain apart inside wd_define, on the normal stack, where the test would prove
    // less.
    wd_ref(last);
    ASSERT_EQ(wd_define(again.c_str()), 1);
    EXPECT_EQ(last->refs, 1) << "only ours is left; it holds the whole chain";
    // Releases the end of the chain. Each frame destroyed gives up the sole reference to the one
    // before it, down to the label.
    OnSmallStack([](void *d) { wd_unref((wd_def_t *)d); }, last);
}

// --- faults ----------------------------------------------------------------------

TEST(WdFaults, NestingStopsAtTheLimitAndFailsOnlyItsStatement) {
    // The innermost menu counts as a level: menus(3) is "menu [] [ menu [] [ menu ] ]". In frames
    // the label at the bottom is the last level.
    auto menus = [](int levels) { return Repeat("menu [] [ ", levels - 1) + "menu" + Repeat(" ]", levels - 1); };
    auto frames = [](int levels) {
        return Repeat("frame [] [ ([top], ", levels - 1) + "label" + Repeat(") ]", levels - 1);
    };
    // The baseline for the check at the end of each row. A menu that a failed statement left alive
    // would still hold its id and move this number.
    int before = NextMenuId();
    struct Row {
        const char *what;
        std::string body;
        int result;
    } rows[] = {
        {"menus at the limit", menus(WD_MAX_NESTING), 1},
        {"menus one deeper", menus(WD_MAX_NESTING + 1), 0},
        {"frames at the limit", frames(WD_MAX_NESTING), 1},
        {"frames one deeper", frames(WD_MAX_NESTING + 1), 0},
        {"menus with items beside the deep one", "menu [] [ menu, menu, " + menus(WD_MAX_NESTING) + " ]", 0},
        {"a text of \"[\" that would run the stack out", menus(200000), 0},
        {"... and of child lists", Repeat("window [ [ ( , ", 200000), 0},
    };
    // In the row with items beside the deep one, the outer menu adds a level to a body already at
    // the limit. The two plain items have taken their ids by then, so the failure must release
    // them too.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        std::string text = "deep = " + r.body + " after.deep = label";
        // Sets both names to kinds that the text would change: deep turns from plain into a menu
        // or frame only on success, and after.deep turns from button into plain only if the second
        // statement was read.
        wd_define("deep = label  after.deep = button");
        EXPECT_EQ(wd_define(text.c_str()), r.result);
        EXPECT_EQ(wd_get("deep")->kind != WD_PLAIN, r.result == 1) << "a failed statement stores nothing";
        EXPECT_EQ(wd_get("after.deep")->kind, WD_PLAIN) << "the next statement is parsed";
        // Releases a successfully stored menu first, since the ids it still holds would change the
        // next probe.
        wd_define("deep = label");
        EXPECT_EQ(NextMenuId(), before) << "every command id came back";
    }
}

TEST(WdFaults, ExhaustedPoolGivesNoIdAndTakesNothingBack) {
    // The range includes both of its ends, hence the + 1.
    const int ids = WD_LAST_COMMAND_ID - WD_FIRST_COMMAND_ID + 1;
    // Asks for ids + 101 items, more than the pool can serve whatever other menus are alive.
    std::string text = "big = menu [] [ " + Repeat("menu, ", ids + 100) + "menu ]";
    int kept = -1;
    // The second round repeats the first on a pool that has been emptied and refilled, so an id
    // lost on release shows as a smaller count.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        ASSERT_EQ(wd_define(text.c_str()), 1);
        wd_def_t *big = wd_get("big");
        // The items take their ids before the parent, so by its turn the pool is empty. The parent
        // is still stored, with 0 meaning no id.
        EXPECT_EQ(big->menu.id, 0);
        EXPECT_EQ(mn_lookup(0), nullptr) << "a menu without an id is not attached";
        std::set<int> seen;
        int withoutId = 0, unattached = 0;
        for (int i = 0; i < Count(big); i++) {
            wd_def_t *item = Item(big, i);
            withoutId += item->menu.id == 0;
            unattached += mn_lookup(item->menu.id) != item;
            seen.insert(item->menu.id);
        }
        EXPECT_EQ(withoutId, 0) << "items without an id are left out";
        EXPECT_EQ(unattached, 0);
        // A set drops duplicates, so equal sizes mean that no id was given out twice.
        EXPECT_EQ((int)seen.size(), Count(big));
        // Leaves room for ids held by menus that other tests left in the store, which makes an
        // exact number impossible here.
        EXPECT_GT(Count(big), ids - 1000);
        if (round == 0)
            kept = Count(big);
        else
            EXPECT_EQ(Count(big), kept) << "every id came back";
        wd_define("big = label");
        // Destroying big released a menu whose id was 0. Had that 0 been returned, it would be the
        // smallest free id and the probe would get it.
        EXPECT_GE(NextMenuId(), WD_FIRST_COMMAND_ID) << "no 0 went into the pool";
    }
}

// --- printer ---------------------------------------------------------------------

TEST(WdPrint, IndentedRendering) {
    struct Row {
        const char *text;
        // The second row shows that an unmatched "]" is reported and does not take the depth below
        // zero: the "[" after it stands at the margin and its x one tab in. Comments are not
        // printed, and 'it''s' comes out as two strings because a doubled quote is no escape.
        std::string want;
    } rows[] = {
        {"]", "\n*** unbalanced ']'\n\n]\n"},
        {"] [ x", "\n*** unbalanced ']'\n\n]\n\n[\n\tx "},
        {"a = menu [ title 'x', n 5 ]",
         "a =\t\n\tmenu \n\t[\n\t\ttitle 'x' , n 5 \n\t]\n\t"},
        {"a = b c = MENU", "a =\tb c =\t\t\n\t\tMENU "},
        {"/* gone */ 'it''s' # x", "'it' 's' # x "},
        {"", ""},
    };
    for (const Row &r : rows) {
        const char *back = nullptr;
        std::string got = CaptureStdout([&] { back = wd_pp_menu(r.text); });
        EXPECT_EQ(got, r.want) << r.text;
        // For two const char pointers this compares addresses, not characters: the printer must
        // hand back the very pointer it was given.
        EXPECT_EQ(back, r.text);
    }
    EXPECT_EQ(wd_pp_menu(nullptr), nullptr);
}

TEST(WdPrint, IndentationStopsAtTheNestingLimit) {
    // The temporary string lives until the end of the full expression, so its c_str stays valid
    // during the whole call.
    std::string got = CaptureStdout([] { wd_pp_menu(Repeat("[", WD_MAX_NESTING + 50).c_str()); });
    size_t lastLine = got.rfind('\n');
    ASSERT_NE(lastLine, std::string::npos);
    // There are 50 more brackets than the limit, but the last line has only WD_MAX_NESTING tabs
    // and nothing after them.
    EXPECT_EQ(got.substr(lastLine + 1), std::string(WD_MAX_NESTING, '\t'));
}

// --- the built-in test texts -----------------------------------------------------

std::vector<std::string> BuiltInTexts() {
    std::ifstream in(QPK_SOURCE_DIR "/tests/gui/framework/fixtures/gui_test.def");
    std::vector<std::string> texts;
    std::string line;
    bool started = false;
    while (std::getline(in, line)) {
        if (line == "%%") {
            texts.emplace_back();
            started = true;
        } else if (started) {
            // Puts back the newline that getline removed, but only between lines: "a" and "b"
            // become "a\nb". The newlines matter to the language, as "#" is a comment only in
            // column one. Blank lines at the start of a text are lost.
            if (!texts.back().empty())
                texts.back() += '\n';
            texts.back() += line;
        }
    }
    return texts;
}

TEST(WdBuiltIn, TheFiveTestTexts) {
    std::vector<std::string> texts = BuiltInTexts();
    ASSERT_EQ(texts.size(), 5u);
    // One answer for each text, in file order. The texts go into the same store one after another,
    // and the definitions of all five are examined afterwards.
    const int results[] = {0, 0, 1, 1, 1};
    for (size_t i = 0; i < texts.size(); i++)
        EXPECT_EQ(wd_define(texts[i].c_str()), results[i]) << texts[i];

    for (const char *name : {"popup", "popup2"}) {
        wd_def_t *m = wd_get(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->kind, WD_MENU);
        EXPECT_EQ(S(m->title), "Popup Menu");
        EXPECT_EQ(Count(m), 0) << "the parenthesised items are not menus";
        // A menu that lost its items still has its own id and its place in the map.
        EXPECT_EQ(mn_lookup(m->menu.id), m);
    }
    wd_def_t *ok = wd_get("ok-button");
    EXPECT_EQ(ok->kind, WD_BUTTON);
    EXPECT_EQ(S(ok->title) + S(ok->button.var) + S(ok->button.value), "OKok1");

    wd_def_t *rf = wd_get("radio_frame");
    EXPECT_EQ(rf->kind, WD_FRAME);
    EXPECT_EQ(S(rf->frame.relief) + S(rf->visible), "groovecheck");
    ASSERT_EQ(Count(rf), 3);
    EXPECT_EQ(Place(rf, 0)->flags, 0x2000u | 0x10000u | 0x600u);
    // The same as the first placement plus 0x1, one of the seven anchor bits that make up 0x7f in
    // the placement case above.
    EXPECT_EQ(Place(rf, 1)->flags, 0x2000u | 0x10000u | 0x600u | 0x1u);
    EXPECT_EQ(Place(rf, 0)->child->kind, WD_CHECKBOX);
    wd_def_t *radio = Place(rf, 2)->child;
    EXPECT_EQ(radio->kind, WD_RADIOBUTTON);
    EXPECT_EQ(S(radio->title) + "|" + S(radio->check.var) + S(radio->check.value) + S(radio->enable),
              "This is also a radiobutton|radio#fcheck2");

    wd_def_t *w = wd_get("test-win");
    EXPECT_EQ(w->kind, WD_WINDOW);
    EXPECT_EQ(std::vector<int>({w->min_x, w->min_y, w->max_x, w->max_y}), std::vector<int>({40, 50, 500, 400}));
    EXPECT_EQ(w->window.flags, WD_RESIZE | WD_ICONIZE);
    EXPECT_EQ(S(w->title) + "|" + S(w->context_id), "Test window|popup");
    ASSERT_EQ(Count(w), 9);
    // One row for each placement, in the order written. The first, for example, is left (0x800),
    // expand-y (0x20000) and fill (0x600) around a vertical scroll bar.
    const struct {
        uint32_t flags;
        int kind;
    } want[] = {
        {0x800 | 0x20000 | 0x600, WD_VSCROLL},     {0x10000 | 0x4000 | 0x80, WD_TOGGLE_BUTTON},
        {0x20000 | 0x800 | 0x600 | 0x100, WD_BUTTON}, {0x2000 | 0x10000 | 0x600, WD_CHECKBOX},
        {0x2000 | 0x10000 | 0x600, WD_FRAME},      {0x2000 | 0x10000 | 0x600, WD_TEXT},
        {0x2000 | 0x10000 | 0x600, WD_ENTRY},      {0x4000 | 0x10000 | 0x600, WD_PROGRESS_BAR},
        {0x4000 | 0x30000 | 0x100, WD_BUTTON},
    };
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(Place(w, i)->flags, want[i].flags) << i;
        EXPECT_EQ(Place(w, i)->child->kind, want[i].kind) << i;
    }
    EXPECT_EQ(Place(w, 1)->pad_x, 2);
    EXPECT_EQ(Place(w, 1)->pad_y, 2);
    EXPECT_EQ(S(Place(w, 1)->child->context_id), "popup2");
    // Compares pointers: a placement that names a definition shares it and does not copy it, which
    // is also what the reference count at the end relies on.
    EXPECT_EQ(Place(w, 2)->child, ok);
    EXPECT_EQ(Place(w, 4)->child, rf);
    wd_def_t *image = Place(w, 8)->child;
    EXPECT_EQ(S(image->button.up_image) + S(image->button.down_image) + S(image->button.var), "#2101#2111on-off");
    EXPECT_EQ(image->button.flat, 1);
    EXPECT_EQ(ok->refs, 2) << "the store and test-win's placement";
}

} // namespace
