// The test library builds a KDI window through the call-backs it was
// handed, on real cell windows of the recording back end, and hears the
// user's side through its own functions: a click, Return and Tab in the
// edit field, a popup item's state and action, a toolbar button, and the
// window's end through KdiWindowDestroy.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "gui/shell/cell/alive.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/cellpopup.h"
#include "gui/windows/kdi_win.h"
#include "platform/xvt/xvt_test.h"
#include "rtos/kdi.h"
#include "rtos/kdi_cb.h"
#include "rtos/ksm.h"
#include "support/dblavl.h"
#include "support/dll.h"
#include "support/res.h"
#include "tests/rtos/kdi_stub.h"

namespace {

// A fixture loads the test library with dlopen, gives it the debugger's call-back table, and the
// test then acts as both the library and the user. Build makes the window through the pointers the
// library holds, Press and EditKey play the user, and Last reads the newest record the library
// made. The report function and the window-destroy entry are process-wide, so SetUp saves them and
// TearDown puts them back while the library is still mapped.
int Quiet(int level, const char *) { return level == KDI_LEVEL_NOTICE ? 0 : 1; }

struct KdiWinStub : ::testing::Test {
    void *lib = nullptr;
    KdiStub *stub = nullptr;
    int (*saved)(int, const char *) = nullptr;
    KdiWindowDestroyFn savedDestroy = nullptr;
    void SetUp() override {
        xvt_test_reset(true);
        SetIntRes("desktop_fontsize", 10);
        kdi_install_window_hooks();
        lib = dlopen(KDISTUB_FULL, RTLD_NOW);
        ASSERT_NE(lib, nullptr);
        stub = reinterpret_cast<KdiStubControlFn>(dlsym(lib, "kdistub_control"))();
        stub->nCalls = 0;
        auto set = reinterpret_cast<KdiSetCallbackFn>(dlsym(lib, "KdiSetCallback"));
        // The bound is inclusive: KDI_CB_COMMAND is itself the last number handed over.
        for (uint32_t n = 0; n <= KDI_CB_COMMAND; n++)
            set(n, kdi_callback_table_entry(n));
        // Counting starts over once the table is set, because the test expects the first click to
        // be record number 1.
        stub->nCalls = 0;
        saved = kdi_report;
        kdi_report = Quiet;
        savedDestroy = vkdiEntry.pKdiWindowDestroy;
        // No binder runs in this fixture, so the entry is pointed straight at the library's own
        // export; closing the window is then recorded there.
        vkdiEntry.pKdiWindowDestroy = reinterpret_cast<KdiWindowDestroyFn>(dlsym(lib, "KdiWindowDestroy"));
    }
    void TearDown() override {
        // This pointer leads into the library, so it has to be replaced before dlclose can unmap
        // the code behind it.
        vkdiEntry.pKdiWindowDestroy = savedDestroy;
        kdi_report = saved;
        if (lib)
            dlclose(lib);
    }
    // The cast is unchecked, so F must spell out the exact signature of call-back n.
    template <typename F> F Cb(uint32_t n) { return reinterpret_cast<F>(stub->callbacks[n]); }
    void *Fn(const char *name) { return dlsym(lib, name); }
    // As the library builds it: columns 1 and 2, rows 1 and 2; cell (1, 1)
    // editable "abc" with the edit function, cell (2, 2) clickable; a
    // popup item and a picture button; opened as kind 4.
    void *Build() {
        void *c = Cb<void *(*)(void)>(KDI_CB_NEW_WINDOW_DATA)();
        auto column = Cb<uint32_t (*)(void *, const char *, const char *, uint32_t)>(KDI_CB_ADD_COLUMN);
        auto row = Cb<uint32_t (*)(void *, uint32_t)>(KDI_CB_ADD_ROW);
        auto cell = Cb<void *(*)(void *, uint32_t, uint32_t)>(KDI_CB_GET_CELL);
        auto attr = Cb<uint32_t (*)(void *, uint32_t, intptr_t)>(KDI_CB_SET_CELL_ATTRIBUTE);
        column(c, "A", "XXXXXX", 1);
        column(c, "B", "XXXXXX", 2);
        row(c, 1);
        row(c, 2);
        // Attribute values travel as intptr_t: a string or function goes in as its address, a flag
        // such as the 1 below as itself.
        attr(cell(c, 1, 1), 0, reinterpret_cast<intptr_t>("abc"));
        attr(cell(c, 1, 1), 5, 1);
        attr(cell(c, 1, 1), 6, reinterpret_cast<intptr_t>(Fn("kdistub_on_edit")));
        attr(cell(c, 2, 2), 7, reinterpret_cast<intptr_t>(Fn("kdistub_on_click")));
        // The 33 is the library's own argument; it must come back in both the state and the action
        // call.
        Cb<uint32_t (*)(void *, const char *, intptr_t, void *, void *)>(KDI_CB_ADD_POPUP_ITEM)(
            c, "Item", 33, Fn("kdistub_popup_state"), Fn("kdistub_popup_action"));
        Cb<uint32_t (*)(void *, uint32_t, uint32_t, uint32_t, void *)>(KDI_CB_ADD_PICTURE_BUTTON)(
            c, 1001, 0, 1, Fn("kdistub_button"));
        Cb<uint32_t (*)(void *, int32_t, int32_t, int32_t, int32_t)>(KDI_CB_SET_WINDOW_RECT)(c, 0, 0, 300, 200);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and Build has to return
        // c.
        EXPECT_EQ(Cb<uint32_t (*)(uint32_t, void *)>(KDI_CB_OPEN_WINDOW)(4, c), 0u);
        return c;
    }
    WINDOW Win(void *c) { return alive_window_from_window_id(static_cast<CellData *>(c)->window_id); }
    // Columns count from 0 here while the library counts from 1: Press(c, 1, 2) is reported as
    // column 2, row 2. A failed ASSERT leaves only this helper, and the test goes on.
    void Press(void *c, int column, int row) {
        CellData *cd = static_cast<CellData *>(c);
        RCT r{};
        // Cells sit at odd area indices: column 1 and row 2 become 3 and 5.
        ASSERT_TRUE(cell_get_rectangle_from_area_indices(cd->area, &r, 2 * column + 1, 2 * row + 1));
        EVENT ev{};
        ev.type = E_MOUSE_DOWN;
        // The vertical coordinate comes first in PNT. The casts are needed because braces refuse
        // narrowing from int to short.
        ev.v.mouse.where = PNT{(short)((r.top + r.bottom) / 2), (short)((r.left + r.right) / 2)};
        xvt_win_dispatch_event(Win(c), &ev);
    }
    // Calls the handler in the slot directly instead of sending a key event. The position comes
    // from the cell being edited, so a Press must have opened the field first.
    void EditKey(void *c, int type, const char *text) {
        CellData *cd = static_cast<CellData *>(c);
        CellCallback *s = cell_call_back_slot(cd, type);
        reinterpret_cast<void (*)(WINDOW, int, int, const char *, void *)>(s->function)(
            Win(c), cd->edit_column, cd->edit_row, text, s->data);
    }
    // Needs at least one record; with nCalls at 0 the index would be -1.
    const KdiStubCall &Last() { return stub->calls[stub->nCalls - 1]; }
};

TEST_F(KdiWinStub, TheLibraryHearsTheUsersSide) {
    void *c = Build();
    ASSERT_NE(Win(c), nullptr);
    EXPECT_EQ(Cb<intptr_t (*)(void *, uint32_t)>(KDI_CB_GET_WINDOW_ATTRIBUTE)(c, 3), 4);
    Press(c, 1, 2);
    ASSERT_EQ(stub->nCalls, 1);
    EXPECT_STREQ(Last().name, "click");
    EXPECT_EQ(Last().a, 2u);
    EXPECT_EQ(Last().b, 2u);
    EXPECT_EQ(Last().p, reinterpret_cast<uintptr_t>(c));
    // Cell (1, 1) is the editable one, so this press opens the field that EditKey relies on.
    Press(c, 0, 1);
    ASSERT_NE(static_cast<CellData *>(c)->edit_field, nullptr);
    const struct {
        int slot;
        uint32_t movingOn;
    } keys[] = {{CELL_CB_EDIT_RETURN, 0}, {CELL_CB_EDIT_TAB, 1}};
    // The same text is sent twice and only the last argument differs: 0 after Return, 1 after Tab.
    for (const auto &k : keys) {
        EditKey(c, k.slot, "typed");
        EXPECT_STREQ(Last().name, "edit");
        EXPECT_EQ(Last().a, 1u);
        EXPECT_EQ(Last().b, 1u);
        EXPECT_EQ(Last().c, k.movingOn);
        EXPECT_STREQ(Last().text, "typed");
    }
    // The popup item: its state asked with the library's argument, its
    // action run with the Shift and Control flags.
    stub->stateAnswer = 4;
    CellData *cd = static_cast<CellData *>(c);
    // Build added a single popup item, so the head of the list is that item.
    auto *first = static_cast<dbl_avl_generic_t *>(DLL_get_head(list_from_dbl_avl(cd->popup_items)));
    void *item = static_cast<CellPopupItem *>(dbl_avl_get_value_from_generic(first))->data;
    EXPECT_EQ(kdi_popup_state(Win(c), 1, item), CELL_ITEM_CHECKED);
    EXPECT_STREQ(Last().name, "state");
    EXPECT_EQ(Last().a, 33u);
    EXPECT_EQ(cell_preprocess_menu_item(Win(c), 0, 1, 1), 1);
    EXPECT_STREQ(Last().name, "action");
    EXPECT_EQ(Last().a, 0u);
    EXPECT_EQ(Last().b, 1u);
    EXPECT_EQ(Last().c, 33u);
    kdi_button_dispatch(Win(c), nullptr, 1001);
    EXPECT_STREQ(Last().name, "button");
    EXPECT_EQ(Last().a, 1001u);
    // Closed through its call-back: KdiWindowDestroy with the handle.
    EXPECT_EQ(Cb<uint32_t (*)(void *)>(KDI_CB_CLOSE_WINDOW)(c), 0u);
    EXPECT_STREQ(Last().name, "KdiWindowDestroy");
    // Compared as integers, so c is not dereferenced after the close.
    EXPECT_EQ(Last().p, reinterpret_cast<uintptr_t>(c));
    EXPECT_EQ(Last().a, 0u);
}

}  // namespace
