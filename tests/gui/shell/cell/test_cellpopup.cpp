// Local popup menus of cell windows (the menu built from the items' states,
// separators, refused tags, menu commands taken or passed on) and the copy
// of all cells to the clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cell_testing.h"
#include "gui/framework/popup.h"
#include "gui/shell/cell/cellpopup.h"
#include "platform/xvt/xvt_test.h"

using namespace celltest;

namespace {

std::map<int, int> vStates;       // tag -> state the callback answers
std::vector<int> vStateAsked;     // tags the state callback was asked for
std::vector<std::string> vActions;

// Notes the tag before it answers, so a test can tell an item whose state was asked from one that
// was passed over.
int State(WINDOW, int tag, void *) {
    vStateAsked.push_back(tag);
    // A tag the test did not set is inserted here with state 0, and state 0 leaves the item out of
    // the menu, as tag 107 shows.
    return vStates[tag];
}

// The text holds tag, shift, control and the name of the item's data, so "401 1 0 data" is tag 401
// with shift held and control not.
void Action(WINDOW, int shift, int control, int tag, void *data) {
    vActions.push_back(std::to_string(tag) + " " + std::to_string(shift) + " " + std::to_string(control) + " " +
                       static_cast<Watched *>(data)->name);
}

class CellPopup : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(true);
        vStates.clear();
        vStateAsked.clear();
        vActions.clear();
        // The fixture holds its own reference for the length of the test. A test that gives it
        // back early must set rec to null, or TearDown would release the same record twice.
        rec = static_cast<CellData *>(increment_reference_count(new_cell_data()));
        win = OpenWindow(rec, false);
    }
    void TearDown() override {
        // The window still carries the record as its data, so it is closed before the record's
        // reference is given back.
        CloseWindow(win);
        release_reference(rec);
    }
    // The menu's entries as text: "tag title flags" or "-".
    std::vector<std::string> Menu() {
        std::vector<std::string> out;
        // The popup belongs to the caller. Its titles are copied into strings before popup_delete
        // ends it below.
        popup_t *p = cell_make_local_popup(win, rec);
        for (int i = 0; i < vct_size(p->items); i++) {
            popup_item_t *it = static_cast<popup_item_t *>(vct_get(p->items, (unsigned)i));
            if (it->kind == POPUP_SEPARATOR) {
                out.push_back("-");
                continue;
            }
            // The letters are added in a fixed order, so an enabled, checkable and checked item
            // always reads "ecx" and the expected texts can be compared as they are.
            std::string flags;
            flags += (it->flags & POPUP_ENABLED) ? "e" : "";
            flags += (it->flags & POPUP_CHECKABLE) ? "c" : "";
            flags += (it->flags & POPUP_CHECKED) ? "x" : "";
            out.push_back(std::to_string(it->id) + " " + str(it->title) + " " + flags);
        }
        popup_delete(p);
        return out;
    }
    std::vector<std::string> freed;  // outlives the record
    CellData *rec = nullptr;
    WINDOW win = nullptr;
};

// States 1 to 4 are enabled, disabled, enabled and checkable, and enabled, checkable and checked;
// 5 and 6 repeat the last two without the enabled flag. State 0 and the out-of-range 7 both drop
// the item.
TEST_F(CellPopup, ItemsShowByTheStateTheirCallbackAnswers) {
    struct {
        int tag, state;
        const char *shown;  // null: left out
    } cases[] = {
        {101, 1, "101 one e"},   {102, 2, "102 two "},     {103, 3, "103 three ec"}, {104, 4, "104 four ecx"},
        {105, 5, "105 five c"},  {106, 6, "106 six cx"},   {107, 0, nullptr},        {108, 7, nullptr},
    };
    const char *names[] = {"one", "two", "three", "four", "five", "six", "seven", "eight"};
    std::vector<std::string> expected;
    int i = 0;
    for (const auto &c : cases) {
        vStates[c.tag] = c.state;
        // The names are taken in step with the cases, so a new case needs a new name at the same
        // position.
        cell_add_popup_item(rec, c.tag, names[i++], State, nullptr, nullptr);
        if (c.shown)
            expected.push_back(c.shown);
    }
    EXPECT_EQ(Menu(), expected);
}

TEST_F(CellPopup, ASeparatorAsksNoCallbackAndAnItemWithoutStateIsEnabled) {
    cell_add_popup_item(rec, 201, "first", nullptr, nullptr, nullptr);
    // The null title makes this entry a separator. It is given the State callback on purpose: tag
    // 202 must still be missing from vStateAsked.
    cell_add_popup_item(rec, 202, nullptr, State, nullptr, nullptr);
    cell_add_popup_item(rec, 203, "last", State, nullptr, nullptr);
    // Setting the state after the item was added is enough, because the callback is asked when the
    // menu is built.
    vStates[203] = 1;
    EXPECT_EQ(Menu(), (std::vector<std::string>{"201 first e", "-", "203 last e"}));
    EXPECT_EQ(vStateAsked, std::vector<int>{203});
}

TEST_F(CellPopup, ATagPresentAlreadyIsRefusedAndTheNewItemFreed) {
    cell_add_popup_item(rec, 301, "kept", nullptr, nullptr, NewWatched("kept", &freed));
    cell_add_popup_item(rec, 301, "refused", nullptr, nullptr, NewWatched("refused", &freed));
    // The refused item's data is freed during the call, while the data of the first item lives on
    // until the record goes.
    EXPECT_EQ(freed, std::vector<std::string>{"refused"});
    EXPECT_EQ(Menu(), std::vector<std::string>{"301 kept e"});
    cell_add_popup_item(nullptr, 302, "ignored", nullptr, nullptr, nullptr);
    // The window must let go of the record before the last reference is released, or TearDown
    // would close a window that points to freed memory.
    xvt_vobj_set_data(win, 0);
    release_reference(rec);
    rec = nullptr;
    EXPECT_EQ(freed, (std::vector<std::string>{"refused", "kept"}));
}

// A result of 1 means the command was taken and 0 that the caller should pass it on. Tag 402 is
// taken although it has no action, 403 is not in the record, and the last window has no record at
// all.
TEST_F(CellPopup, MenuCommandsOfLocalItemsAreTakenAndOthersPassOn) {
    cell_add_popup_item(rec, 401, "act", nullptr, Action, NewWatched("data", &freed));
    cell_add_popup_item(rec, 402, "inert", nullptr, nullptr, nullptr);
    EXPECT_EQ(cell_preprocess_menu_item(win, 1, 0, 401), 1);
    EXPECT_EQ(vActions, std::vector<std::string>{"401 1 0 data"});
    EXPECT_EQ(cell_preprocess_menu_item(win, 0, 0, 402), 1);  // consumed all the same
    EXPECT_EQ(cell_preprocess_menu_item(win, 0, 0, 403), 0);
    EXPECT_EQ(vActions.size(), 1u);
    EXPECT_EQ(cell_preprocess_menu_item(OpenWindow(nullptr, false), 0, 0, 401), 0);
}

TEST_F(CellPopup, ThePopupShowsAtTheMousePoint) {
    cell_add_popup_item(rec, 501, "one", nullptr, nullptr, nullptr);
    EVENT ev{};
    ev.type = E_MOUSE_DOWN;
    ev.v.mouse.where.h = 17;
    ev.v.mouse.where.v = 23;
    ev.v.mouse.button = XVT_BUTTON_RIGHT;
    // Empties the log, so the search below sees only what the popup itself writes.
    xvt_test_log_take();
    cell_do_local_popup(win, &ev);
    bool shown = false;
    for (const std::string &l : xvt_test_log_take())
        shown |= l.rfind("menu_popup ", 0) == 0 && l.find("(17,23)") != std::string::npos;
    EXPECT_TRUE(shown);
}

// --- Copy of all cells -------------------------------------------------------------------

std::string Clipboard() {
    xvt_cb_open(false);
    long size = 0;
    char *data = xvt_cb_get_data(CB_TEXT, nullptr, &size);
    std::string text = data ? std::string(data, (size_t)size) : "<none>";
    xvt_cb_close();
    return text;
}

void PutClipboard(const char *text) {
    xvt_cb_open(true);
    // Only the characters are stored, without a terminator: "before" takes 6 bytes.
    char *d = xvt_cb_alloc_data((long)strlen(text));
    memcpy(d, text, strlen(text));
    xvt_cb_put_data(CB_TEXT, nullptr, (long)strlen(text), d);
    xvt_cb_close();
}

class CellCopy : public CellPopup {
protected:
    // Builds the area for columns x rows text cells. The closing descriptions of size 0 add
    // nothing to the copied text: Grid(2, 3) gives three lines of two texts.
    void Grid(int columns, int rows) {
        cell_add_width_description(rec, columns, 1, 20, nullptr);
        cell_add_width_description(rec, 1, 1, 0, nullptr);
        cell_add_height_description(rec, rows, 1, 1);
        cell_add_height_description(rec, 1, 1, 0);
        rec->area = static_cast<CellArea *>(increment_reference_count(BuildArea(win, rec, 10)));
    }
};

void Letters(int c, int r, char *b, void *) { snprintf(b, CELL_TEXT_MAX, "%c%d", 'a' + c, r); }

TEST_F(CellCopy, RowsBecomeLinesOfTabSeparatedTexts) {
    Grid(2, 3);
    cell_set_call_back(rec, CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(Letters), nullptr);
    cell_copy_all_cells_to_clipboard(win, rec);
    // Tabs stand only between the texts of a row, while a newline ends each row, the last one
    // included.
    EXPECT_EQ(Clipboard(), "a0\tb0\na1\tb1\na2\tb2\n");
}

TEST_F(CellCopy, JoinedCellsGiveTheirFirstTextOnly) {
    Grid(4, 2);
    cell_set_call_back(rec, CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(Letters), nullptr);
    // The unary plus turns the lambda into a plain function pointer, which the cast needs. Cells 1
    // and 2 of row 0 answer as joined, so they vanish together with their tabs and "a0" is
    // followed directly by "d0".
    cell_set_call_back(rec, CELL_CB_JOINED, reinterpret_cast<CellCallbackFn>(+[](int c, int r, void *) {
                           return r == 0 && (c == 1 || c == 2) ? 1 : 0;
                       }),
                       nullptr);
    cell_copy_all_cells_to_clipboard(win, rec);
    EXPECT_EQ(Clipboard(), "a0\td0\na1\tb1\tc1\td1\n");
}

TEST_F(CellCopy, WithoutCellTextsTheClipboardStaysAsItWas) {
    Grid(2, 2);
    PutClipboard("before");
    cell_copy_all_cells_to_clipboard(win, rec);
    EXPECT_EQ(Clipboard(), "before");
}

// An owner that fills the whole buffer without ending it gets its text cut
// at the buffer's last byte.
TEST_F(CellCopy, ATextThatFillsTheBufferIsEndedInsideIt) {
    Grid(1, 1);
    cell_set_call_back(rec, CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(+[](int, int, char *b, void *) {
                           memset(b, 'x', CELL_TEXT_MAX);
                       }),
                       nullptr);
    cell_copy_all_cells_to_clipboard(win, rec);
    EXPECT_EQ(Clipboard(), std::string(CELL_TEXT_MAX - 1, 'x') + "\n");
}

}  // namespace
