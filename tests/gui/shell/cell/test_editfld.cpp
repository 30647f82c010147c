// The edit field on the recording back end: the key table (text, selection
// and the notices the parent hears), the mouse, the clipboard, scrolling of
// a text wider than the field, colours, and the 4,096-character limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/shell/cell/editfld.h"
#include "gui/shell/clipboard.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

namespace {

// Codes of the notices the parent hears, in order of arrival. SetUp, Open and Set empty it, so a
// test that compares the whole list sees only what its own events caused.
std::vector<int> vNotices;

// The id 11 tested here has to match the one given to editfld_create; with another id the notices
// would be dropped silently and the lists would stay empty.
long Parent(WINDOW, EVENT *ev) {
    if (ev->type == E_USER && ev->v.user.id == 11 && ev->v.user.ptr) {
        const XVTCM_NOTICE *n = static_cast<const XVTCM_NOTICE *>(ev->v.user.ptr);
        EXPECT_EQ(XVTCM_KIND, n->kind);
        EXPECT_STREQ("edit_fld", n->name);
        vNotices.push_back(n->code);
    }
    return 0;
}

// One key press. Press marks a code above 255 as a virtual key, so 200 in the key table goes out
// as a plain character.
struct Key {
    int ch;
    bool shift;
};

class EditField : public ::testing::Test {
protected:
    // The font has to exist before Open, which hands it to the new field.
    void SetUp() override {
        xvt_test_reset(true);
        vNotices.clear();
        RCT r;
        xvt_rect_set(&r, 0, 0, 400, 300);
        parent = xvt_win_create(W_DOC, &r, "parent", 0, nullptr, 0, EM_ALL, Parent, 0);
        font = xvt_font_create();
        xvt_font_set_family(font, "fixed");
        xvt_font_set_size(font, 12);  // 8 pixels a character on this back end
        Open(100);
    }
    // The field gets no destroy call of its own: it was created as a child of the parent window.
    void TearDown() override {
        xvt_font_destroy(font);
        xvt_vobj_destroy(parent);
    }
    // Replaces the current field, so a test must fetch its model again after calling this. The
    // rectangle runs from 10 to 10 + width, which leaves exactly width pixels for the field. A
    // failed ASSERT_NE leaves only this helper, not the test that called it.
    void Open(int width, std::vector<const char *> props = {"NOBORDER"}) {
        if (fld)
            xvt_vobj_destroy(fld);
        RCT r;
        xvt_rect_set(&r, 10, 10, 10 + width, 30);
        fld = editfld_create(11, &r, (int)props.size(), props.data(), parent, 525, 0, "WINDOW", nullptr, 0);
        ASSERT_NE(nullptr, fld);
        editfld_set_font(fld, font);
        // The size event is sent by hand once the font is set, and the notices are cleared last so
        // that creation leaves none behind.
        EVENT ev{};
        ev.type = E_SIZE;
        xvt_win_dispatch_event(fld, &ev);
        vNotices.clear();
    }
    // The text goes in first because a selection is clamped to the length of the text present at
    // that moment.
    void Set(const char *text, int s, int e) {
        editfld_set_text(fld, text);
        editfld_set_sel(fld, s, e);
        vNotices.clear();
    }
    void Press(Key k) {
        EVENT ev{};
        ev.type = E_CHAR;
        ev.v.chr.ch = k.ch;
        ev.v.chr.shift = k.shift;
        ev.v.chr.virtual_key = k.ch > 255;
        xvt_win_dispatch_event(fld, &ev);
    }
    void Mouse(int type, int x, int button = XVT_BUTTON_LEFT) {
        EVENT ev{};
        ev.type = type;
        // PNT takes the vertical coordinate first: 10 is halfway down the field's 20 pixels, and x
        // counts from the field's left edge.
        ev.v.mouse.where = PNT{10, (short)x};
        ev.v.mouse.button = button;
        xvt_win_dispatch_event(fld, &ev);
    }
    std::string Text() {
        char *t = editfld_get_text(fld);
        // The returned text belongs to the caller and is released with free. A null becomes
        // "(null)", because building a std::string from a null pointer is undefined.
        std::string s = t ? t : "(null)";
        free(t);
        return s;
    }
    std::pair<int, int> Sel() {
        // -9 is no valid position, so a getter that left its outputs untouched would show up in
        // the comparison.
        int s = -9, e = -9;
        editfld_get_sel(fld, &s, &e);
        return {s, e};
    }
    WINDOW parent = nullptr, fld = nullptr;
    XVT_FNTID font = nullptr;
};

// s and e are the selection before the keys, ws and we the one expected after the last key.
// wantNotices is the exact sequence, so order and repeats count.
struct KeyCase {
    const char *name;
    const char *text;
    int s, e;
    std::vector<Key> keys;
    const char *wantText;
    int ws, we;
    std::vector<int> wantNotices;
};

TEST_F(EditField, KeyTable) {
    const int SEL = EDITFLD_SEL_CHANGED, TXT = EDITFLD_TEXT_CHANGED;
    // Plain arrows step beyond the selection instead of collapsing to its edge: from 2..5 right
    // gives 6 and left gives 1. With shift, right moves the end and left moves the start.
    // Replacing "ell" in "hello" by X gives two selection notices and then a single text notice.
    // Backspace at 0 and delete at the end change nothing, yet still send a text notice.
    const KeyCase cases[] = {
        {"type a b", "", 0, 0, {{'a', false}, {'b', false}}, "ab", 2, 2, {SEL, TXT, SEL, TXT}},
        {"typing replaces the selection", "hello", 1, 4, {{'X', false}}, "hXo", 2, 2, {SEL, SEL, TXT}},
        {"backspace at 0", "abc", 0, 0, {{8, false}}, "abc", 0, 0, {TXT}},
        {"backspace", "abc", 2, 2, {{8, false}}, "ac", 1, 1, {SEL, SEL, TXT}},
        {"delete at the end", "abc", 3, 3, {{K_DEL, false}}, "abc", 3, 3, {TXT}},
        {"delete", "abc", 0, 0, {{K_DEL, false}}, "bc", 0, 0, {SEL, SEL, TXT}},
        {"clear deletes the selection", "abcdef", 1, 3, {{K_CLEAR, false}}, "adef", 1, 1, {SEL, TXT}},
        {"right", "abcdefgh", 2, 5, {{K_RIGHT, false}}, "abcdefgh", 6, 6, {SEL}},
        {"shift right", "abcdefgh", 2, 5, {{K_RIGHT, true}}, "abcdefgh", 2, 6, {SEL}},
        {"shift left", "abcdefgh", 2, 5, {{K_LEFT, true}}, "abcdefgh", 1, 5, {SEL}},
        {"left", "abcdefgh", 2, 5, {{K_LEFT, false}}, "abcdefgh", 1, 1, {SEL}},
        {"word right moves one", "abcdefgh", 3, 3, {{K_WRIGHT, false}}, "abcdefgh", 4, 4, {SEL}},
        {"left at 0 stays", "abc", 0, 0, {{K_LEFT, false}}, "abc", 0, 0, {}},
        {"home", "abcdefgh", 3, 5, {{K_LHOME, false}}, "abcdefgh", 0, 0, {SEL}},
        {"shift home", "abcdefgh", 3, 5, {{K_LHOME, true}}, "abcdefgh", 0, 5, {SEL}},
        {"end", "abcdefgh", 3, 5, {{K_LEND, false}}, "abcdefgh", 8, 8, {SEL}},
        {"shift end", "abcdefgh", 3, 5, {{K_LEND, true}}, "abcdefgh", 3, 8, {SEL}},
        {"tab, return, escape, up, high characters do nothing", "abc", 1, 1,
         {{'\t', false}, {'\r', false}, {27, false}, {K_UP, false}, {200, false}, {K_HELP, false}}, "abc", 1, 1, {}},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one field, so text, selection and notices are set afresh for each.
        Set(c.text, c.s, c.e);
        for (Key k : c.keys)
            Press(k);
        EXPECT_EQ(c.wantText, Text());
        EXPECT_EQ(std::make_pair(c.ws, c.we), Sel());
        EXPECT_EQ(c.wantNotices, vNotices);
    }
}

TEST_F(EditField, SetSelClampsWithoutSwapping) {
    Set("abcdefgh", 0, 0);
    // The start is pulled down to the end, giving 2,2 and not 2,5.
    editfld_set_sel(fld, 5, 2);
    EXPECT_EQ(std::make_pair(2, 2), Sel());
    editfld_set_sel(fld, -1, 10000);
    EXPECT_EQ(std::make_pair(0, 8), Sel());
    vNotices.clear();
    editfld_set_sel(fld, 0, 8);  // unchanged: no notice
    EXPECT_TRUE(vNotices.empty());
}

TEST_F(EditField, Mouse) {
    Set("abcdefgh", 0, 0);  // characters 8 pixels wide from x 0
    xvt_test_log_take();
    // The right button neither moves the caret nor sends a notice.
    Mouse(E_MOUSE_DOWN, 4 * 8 + 2, XVT_BUTTON_RIGHT);
    EXPECT_EQ(std::make_pair(0, 0), Sel());
    EXPECT_TRUE(vNotices.empty());

    // x is 42, or 5.25 characters, which rounds to boundary 5. This press also sets the anchor for
    // the moves below.
    Mouse(E_MOUSE_DOWN, 5 * 8 + 2);  // nearer the boundary before 'f'
    EXPECT_EQ(std::make_pair(5, 5), Sel());
    // x is 14, or 1.75 characters, so boundary 2. The anchor stays at 5 and the pair is reported
    // in ascending order.
    Mouse(E_MOUSE_MOVE, 2 * 8 - 2);  // left of the anchor: nearer 2
    EXPECT_EQ(std::make_pair(2, 5), Sel());
    // x 55 rounds to boundary 7. The selection now lies right of the anchor, which shows that the
    // earlier move did not shift it.
    Mouse(E_MOUSE_MOVE, 7 * 8 - 1);
    EXPECT_EQ(std::make_pair(5, 7), Sel());
    Mouse(E_MOUSE_UP, 7 * 8 - 1);
    // Were the drag still active, x 0 would give 0,5.
    Mouse(E_MOUSE_MOVE, 0);  // not tracking any more
    EXPECT_EQ(std::make_pair(5, 7), Sel());
    std::vector<std::string> log = xvt_test_log_take();
    auto has = [&](const std::string &prefix) {
        for (const std::string &l : log)
            if (l.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(has("trap_pointer"));
    EXPECT_TRUE(has("release_pointer"));

    Mouse(E_MOUSE_DBL, 3);
    EXPECT_EQ(std::make_pair(0, 8), Sel());
}

TEST_F(EditField, Clipboard) {
    Set("hello world", 0, 5);
    Press({24, false});  // Ctrl-X
    EXPECT_EQ(" world", Text());
    char *got = clipboard_get_text_data(0);
    ASSERT_NE(nullptr, got);
    EXPECT_STREQ("hello", got);
    clipboard_free_gotten_data(got);

    // The tab is pasted as a space and the line end is dropped, so three characters go in at 1 and
    // the caret ends at 4.
    const char *lines[] = {"x\ty\r\n", nullptr};
    clipboard_put_text(lines, 0, 0);
    Set("ab", 1, 1);
    // Discards what Set logged, so that only the paste's own drawing is counted below.
    xvt_test_log_take();
    Press({22, false});  // Ctrl-V
    EXPECT_EQ("ax yb", Text());
    EXPECT_EQ(std::make_pair(4, 4), Sel());
    // One notice per character, the text notice once at the end.
    EXPECT_EQ((std::vector<int>{EDITFLD_SEL_CHANGED, EDITFLD_SEL_CHANGED, EDITFLD_SEL_CHANGED,
                                EDITFLD_TEXT_CHANGED}),
              vNotices);
    // Drawn once: each of the three runs (before, selection, after) at most once.
    int texts = 0;
    for (const std::string &l : xvt_test_log_take())
        texts += l.rfind("text ", 0) == 0;
    // The selection is empty after the paste, which leaves at most the runs before and after the
    // caret.
    EXPECT_LE(texts, 2);
    EXPECT_GE(texts, 1);

    Set("copy me", 0, 4);
    Press({3, false});  // Ctrl-C leaves the text alone
    EXPECT_EQ("copy me", Text());
    got = clipboard_get_text_data(0);
    ASSERT_NE(nullptr, got);
    EXPECT_STREQ("copy", got);
    clipboard_free_gotten_data(got);
}

TEST_F(EditField, LongPasteStopsAtTheLimit) {
    // 1,048,576 characters, far above the limit of 4,096. The tab at 10 lies in the part that is
    // kept, so its conversion can be checked too.
    std::string big(1 << 20, 'q');
    big[10] = '\t';
    const char *lines[] = {big.c_str(), nullptr};
    clipboard_put_text(lines, 0, 0);
    Set("", 0, 0);
    xvt_test_log_take();
    Press({K_PASTE, false});
    std::string t = Text();
    EXPECT_EQ((size_t)EDITFLD_MAX_CHARS, t.size());
    EXPECT_EQ(' ', t[10]);
    EXPECT_EQ(std::make_pair((int)EDITFLD_MAX_CHARS, (int)EDITFLD_MAX_CHARS), Sel());
    int beeps = 0;
    for (const std::string &l : xvt_test_log_take())
        beeps += l == "beep";
    // One beep for the whole paste, not one for each refused character.
    EXPECT_EQ(1, beeps);
    EditFieldModel *m = editfld_model(fld);
    ASSERT_NE(nullptr, m);
    // The extra one is room for the terminator: the buffer must not grow to the size of the
    // clipboard text.
    EXPECT_LE(m->capacity, EDITFLD_MAX_CHARS + 1);
    // Scrolled once at the end so that the caret is in view.
    EXPECT_TRUE(m->caret_shown);
    // A width of 100 holds 12 whole characters of 8 pixels, so the first visible one must lie
    // beyond 4096 - 12 - 2 = 4082.
    EXPECT_GT(m->first_visible, EDITFLD_MAX_CHARS - 100 / 8 - 2);
    EXPECT_LE(m->caret_x, m->text_rect.right);
    Press({'z', false});  // full: refused
    EXPECT_EQ((size_t)EDITFLD_MAX_CHARS, Text().size());
}

TEST_F(EditField, SetTextGrowsAndCuts) {
    // The pointer is fetched once and read after each change, so the test relies on the model
    // staying in place while its text buffer grows.
    EditFieldModel *m = editfld_model(fld);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(100, m->capacity);
    editfld_set_text(fld, std::string(150, 'a').c_str());
    // 150 characters and a terminator need 151, and the capacity goes from 100 to 200. The 10,000
    // below are cut to 4,096, with a capacity of 4,097.
    EXPECT_EQ(200, m->capacity);
    editfld_set_text(fld, std::string(10000, 'b').c_str());
    EXPECT_EQ((size_t)EDITFLD_MAX_CHARS, Text().size());
    EXPECT_EQ(EDITFLD_MAX_CHARS + 1, m->capacity);
    // The selection is clamped to a shorter text.
    editfld_set_sel(fld, 3, 9000);
    editfld_set_text(fld, "abcde");
    EXPECT_EQ(std::make_pair(3, 5), Sel());
}

TEST_F(EditField, ScrollsToKeepTheCaretInside) {
    Set("0123456789abcdefghijklmnop", 0, 0);  // 26 characters, 208 pixels, the field 100
    EditFieldModel *m = editfld_model(fld);
    ASSERT_NE(nullptr, m);
    // The caret's place after the last character is 208 pixels into the text, so a field of 100
    // has to scroll to show it.
    Press({K_LEND, false});
    EXPECT_GT(m->first_visible, 0);
    EXPECT_TRUE(m->caret_shown);
    EXPECT_GE(m->caret_x, m->text_rect.left);
    EXPECT_LE(m->caret_x, m->text_rect.right);
    Press({K_LHOME, false});
    EXPECT_EQ(0, m->first_visible);
    EXPECT_EQ(m->text_rect.left, m->caret_x);
    // The first character is drawn at the text rectangle's left edge.
    xvt_test_log_take();
    EVENT ev{};
    ev.type = E_UPDATE;
    xvt_rect_set(&ev.v.update.rct, 0, 0, 100, 20);
    xvt_win_dispatch_event(fld, &ev);
    bool first = false;
    // Both parts must occur in the same log entry. With NOBORDER the text rectangle starts at 0,
    // hence "(0,".
    for (const std::string &l : xvt_test_log_take())
        first |= l.find("(0,") != std::string::npos && l.find("\"0123") != std::string::npos;
    EXPECT_TRUE(first);
}

TEST_F(EditField, SelectionColoursFollowTheDisplay) {
    struct {
        long colorDisplay;
        COLOR text, back;
    } cases[] = {{1, COLOR_BLACK, XVT_MAKE_COLOR(128, 128, 128)}, {0, COLOR_WHITE, COLOR_BLACK}};
    for (const auto &c : cases) {
        // Set before Open, so that the field is created under the display kind being tested. Only
        // the selection's colours differ between the two cases.
        xvt_vobj_set_attr(NULL_WIN, ATTR_COLOR_DISPLAY, c.colorDisplay);
        Open(100);
        EditFieldModel *m = editfld_model(fld);
        ASSERT_NE(nullptr, m);
        EXPECT_EQ(c.text, m->sel_text_color);
        EXPECT_EQ(c.back, m->sel_back_color);
        EXPECT_EQ(COLOR_BLACK, m->text_color);
        EXPECT_EQ(COLOR_WHITE, m->back_color);
    }
    xvt_vobj_set_attr(NULL_WIN, ATTR_COLOR_DISPLAY, 0);
}

TEST_F(EditField, Properties) {
    // An empty list gives no border, whereas INVISIBLE alone gives one. With a border the text
    // starts 2 pixels in, otherwise at 0.
    struct {
        std::vector<const char *> props;
        int border;
        bool visible;
    } cases[] = {{{}, 0, true}, {{"NOBORDER"}, 0, true}, {{"INVISIBLE"}, 1, false}, {{"INVISIBLE", "NOBORDER"}, 0, false}};
    for (const auto &c : cases) {
        Open(100, c.props);
        EditFieldModel *m = editfld_model(fld);
        ASSERT_NE(nullptr, m);
        EXPECT_EQ(c.border, m->border);
        EXPECT_EQ(c.visible, xvt_vobj_is_visible(fld));
        EXPECT_EQ(c.border ? 2 : 0, m->text_rect.left);
    }
}

TEST_F(EditField, OwnerSeesEventsFirst) {
    static int seen;
    static long data;
    seen = 0;
    // The lambda captures nothing so that it can be passed as a plain function, which is why its
    // results go to static variables. Returning 0 keeps the event from the field; 1 lets it
    // through.
    auto owner = [](WINDOW, EVENT *ev, long d) -> long {
        data = d;
        if (ev->type == E_CHAR) {
            seen++;
            return ev->v.chr.ch == 'x' ? 0 : 1;  // takes 'x' itself
        }
        return 1;
    };
    RCT r;
    xvt_rect_set(&r, 10, 40, 110, 60);
    WINDOW f = editfld_create(11, &r, 0, nullptr, parent, 525, 0, "WINDOW", owner, 77);
    ASSERT_NE(nullptr, f);
    // Press and Text work on fld, so the second field takes its place for a while. Swapping back
    // before the destroy keeps fld pointing at the fixture's own field.
    std::swap(f, fld);
    Press({'x', false});
    Press({'y', false});
    EXPECT_EQ(2, seen);
    EXPECT_EQ(77, data);
    // The owner saw both keys, but only 'y' reached the text.
    EXPECT_EQ("y", Text());
    std::swap(f, fld);
    xvt_vobj_destroy(f);
}

TEST_F(EditField, FocusNotices) {
    EVENT ev{};
    ev.type = E_FOCUS;
    ev.v.active = true;
    xvt_win_dispatch_event(fld, &ev);
    ev.v.active = false;
    xvt_win_dispatch_event(fld, &ev);
    EXPECT_EQ((std::vector<int>{EDITFLD_FOCUS_GAINED, EDITFLD_FOCUS_LOST}), vNotices);
}

TEST_F(EditField, NotAFieldIsIgnored) {
    // The parent is a real window but no edit field: the setters leave it alone and the getters
    // return null.
    editfld_set_sel(parent, 1, 2);
    editfld_set_text(parent, "x");
    EXPECT_EQ(nullptr, editfld_get_text(parent));
    EXPECT_EQ(nullptr, editfld_model(parent));
    // Starting from 5 proves that the outputs are written even for a null window.
    int s = 5, e = 5;
    editfld_get_sel(nullptr, &s, &e);
    EXPECT_EQ(0, s);
    EXPECT_EQ(0, e);
}

}  // namespace
