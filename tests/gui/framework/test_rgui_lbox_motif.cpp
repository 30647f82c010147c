// The dialog layer's list boxes on the browse list of the test dialog under
// the tests' Xvfb: inserting, selecting without call-backs, texts and
// vectors, deleting the selection with the view kept filled, and moving the
// selection as one block.
#include "tests/gui/framework/rgui_motif_util.h"

#include <Xm/List.h>

#include <cstdlib>
#include <string>

namespace {

using namespace rgui_test;

// Each test gets a new modeless dialog 185 and works on its control 7, a list that starts empty.
class RguiLbox : public RguiMotif {
protected:
    void SetUp() override {
        // The base set-up has to run first, because it provides the owner the dialog is created
        // on.
        RguiMotif::SetUp();
        d = rgui_dialog_create_modeless(owner, 185, Handler, 0);
        ASSERT_NE(d, nullptr);
        list = rgui_window_get_child(d, 7);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        // The reverse of SetUp: the dialog goes while the base fixture is still in place.
        rgui_dialog_destroy(d);
        RguiMotif::TearDown();
    }

    // Replaces the contents with the texts "1" to n, so the item at index i reads i + 1. The
    // vector is deleted right after the call, so the list must not depend on it.
    void Fill(int n, int visible) {
        XtVaSetValues(list, XmNvisibleItemCount, visible, nullptr);
        vcts_t *v = vct_new(n);
        for (int i = 1; i <= n; i++)
            vcts_append(v, std::to_string(i).c_str(), 0);
        EXPECT_EQ(rgui_lbox_set_vct(list, v), 1);
        vcts_delete(v);
    }

    // The items as one text, "a b c".
    std::string Items() {
        std::string out;
        vcts_t *v = rgui_lbox_get_vct(list);
        for (int i = 0; i < vct_size(v); i++)
            out += (i ? " " : "") + std::string(vcts_get(v, (unsigned)i));
        vcts_delete(v);
        return out;
    }

    // Goes to Motif directly, because rgui_lbox_set_sel clears the old selection and cannot build
    // one of several items. The policy has to allow many; Motif positions count from 1, hence i +
    // 1, and False keeps the call-backs quiet.
    void Select(std::initializer_list<int> indices) {
        XmListDeselectAllItems(list);
        XtVaSetValues(list, XmNselectionPolicy, XmMULTIPLE_SELECT, nullptr);
        for (int i : indices)
            XmListSelectPos(list, i + 1, False);
    }

    Widget d = nullptr, list = nullptr;
};

// Index 2 puts x before the old item 2; both -1 and the count, 3, append. The checks after the
// loop go on with the list of the last case, a b c x.
TEST_F(RguiLbox, InsertPutsTheTextAtItsIndex) {
    struct {
        int index;
        const char *items;
    } cases[] = {{0, "x a b c"}, {-1, "a b c x"}, {2, "a b x c"}, {3, "a b c x"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        rgui_lbox_clear(list);
        for (const char *t : {"a", "b", "c"})
            rgui_lbox_insert_text(list, -1, t);
        EXPECT_EQ(rgui_lbox_insert_text(list, c.index, "x"), 1);
        EXPECT_EQ(Items(), c.items);
    }
    EXPECT_EQ(rgui_lbox_insert_text(list, 0, nullptr), 0);
    EXPECT_EQ(rgui_lbox_get_count(list), 4);
    EXPECT_EQ(rgui_lbox_delete(list, -1), 0);
    EXPECT_EQ(rgui_lbox_delete(list, 0), 1);
    EXPECT_EQ(Items(), "b c x");
}

TEST_F(RguiLbox, SelectingClearsFirstAndCallsNoCallBack) {
    Fill(6, 5);
    EXPECT_EQ(rgui_lbox_set_sel(list, 1, 1), 0);
    EXPECT_EQ(rgui_lbox_get_first_sel(list), 1);
    EXPECT_EQ(rgui_lbox_set_sel(list, 3, 0), 0);  // only clears
    EXPECT_EQ(rgui_lbox_get_sel_count(list), 0);
    EXPECT_EQ(rgui_lbox_get_first_sel(list), -1);
    rgui_lbox_set_sel(list, 3, 1);
    EXPECT_EQ(rgui_lbox_get_first_sel(list), 3);
    EXPECT_EQ(rgui_lbox_get_last_sel(list), 3);
    xvt_test_run_for(5);
    EXPECT_EQ(Count(M_CONTROL), 0);
    int *pos = nullptr;
    EXPECT_EQ(rgui_lbox_get_sel_positions(list, &pos), 1);
    ASSERT_NE(pos, nullptr);
    // These are Motif positions, counted from 1, so index 3 shows as 4. The caller frees the
    // array.
    EXPECT_EQ(pos[0], 4);
    XtFree((char *)pos);
    EXPECT_EQ(rgui_lbox_get_sel_positions(list, nullptr), -1);
    vcts_t *sel = rgui_lbox_get_sel_vct(list);
    ASSERT_EQ(vct_size(sel), 1);
    EXPECT_STREQ(vcts_get(sel, 0), "4");
    vcts_delete(sel);
}

TEST_F(RguiLbox, TextsAndVectorsAtTheEdges) {
    EXPECT_EQ(rgui_lbox_get_vct(list), nullptr);  // empty: no vector at all
    EXPECT_EQ(rgui_lbox_get_sel_vct(list), nullptr);
    Fill(3, 5);
    char *t = rgui_lbox_get_text(list, 2);
    EXPECT_STREQ(t, "3");
    XtFree(t);
    EXPECT_EQ(rgui_lbox_get_text(list, 3), nullptr);  // at the count
    EXPECT_EQ(rgui_lbox_get_text(list, -1), nullptr);
    vcts_t *more = vct_new(1);
    vcts_append(more, "4", 0);
    EXPECT_EQ(rgui_lbox_add_vct(list, more), 1);
    vcts_delete(more);
    EXPECT_EQ(Items(), "1 2 3 4");
    // Visible means rows of the list, 5, and not the 4 items in it.
    EXPECT_EQ(rgui_lbox_get_visible_count(list), 5);
    EXPECT_EQ(rgui_lbox_get_sel_count(list), 0);
}

TEST_F(RguiLbox, DeletingTheSelectionKeepsTheViewFilled) {
    Fill(20, 10);
    rgui_lbox_set_top_index(list, 11);  // items 12 to 20 show
    EXPECT_EQ(rgui_lbox_get_top_index(list), 11);
    Select({12, 13, 14});  // items 13 to 15
    EXPECT_EQ(rgui_lbox_delete_sel(list), 1);
    EXPECT_EQ(rgui_lbox_get_count(list), 17);
    // 17 items are left and 10 rows are visible, so the last full view starts at index 17 - 10 =
    // 7, which is item 8. Keeping the old top of 11 would show 6 items above 4 blank rows.
    int top = rgui_lbox_get_top_index(list);
    char *t = rgui_lbox_get_text(list, top);
    EXPECT_STREQ(t, "8");  // items 8 to 17 show
    XtFree(t);
    EXPECT_EQ(rgui_lbox_delete_sel(list), 1);  // nothing selected
    EXPECT_EQ(rgui_lbox_get_count(list), 17);
}

// Here up is 1 for up and 0 for down, and first and newTop are the expected first selected index
// and top index. In the gap case items 2 and 4 are selected, and the unselected 3 between them
// travels along: item 1 jumps below the whole block, giving 2 3 4 1 5 6.
TEST_F(RguiLbox, MovingTheSelectionAsOneBlock) {
    struct {
        const char *what;
        int n, visible, top;
        std::initializer_list<int> sel;
        int up;
        const char *items;
        int first, newTop;
    } cases[] = {
        {"up from the first does nothing", 5, 5, 0, {0}, 1, "1 2 3 4 5", 0, 0},
        {"down from the last does nothing", 5, 5, 0, {4}, 0, "1 2 3 4 5", 4, 0},
        {"all selected does nothing", 3, 5, 0, {0, 1, 2}, 1, "1 2 3", 0, 0},
        {"down 5 of 8, top 1, 5 rows", 8, 5, 0, {4}, 0, "1 2 3 4 6 5 7 8", 5, 1},
        {"down inside the view keeps the top", 8, 5, 0, {1}, 0, "1 3 2 4 5 6 7 8", 2, 0},
        {"up at the top row scrolls", 8, 5, 2, {2}, 1, "1 3 2 4 5 6 7 8", 1, 1},
        {"a block with a gap", 6, 6, 0, {1, 3}, 1, "2 3 4 1 5 6", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.n, c.visible);
        rgui_lbox_set_top_index(list, c.top);
        Select(c.sel);
        EXPECT_EQ(rgui_lbox_move_sel(list, c.up), list);
        EXPECT_EQ(Items(), c.items);
        // The selection has to follow its items. Moving index 4 down gives 5, and as the 5 rows
        // from top 0 end at index 4, the top becomes 1.
        EXPECT_EQ(rgui_lbox_get_first_sel(list), c.first);
        EXPECT_EQ(rgui_lbox_get_top_index(list), c.newTop);
    }
}

}  // namespace
