// The task toolbar on the recording back end: which buttons a configuration
// text puts on it, the button texts and their settings, the bar container's
// layout and settings, the picture-button faces and the busy pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd/shell_hooks.h"
#include "gui/shell/app.h"
#include "gui/shell/pictbutton.h"
#include "gui/shell/toolbar.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_statbar.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvt_toolbar.h"
#include "platform/xvt/xvtcm.h"
#include "support/res.h"
#include "gui/testing/fake_interp.h"

namespace {

// Names the settings that the tests below store or cause to be stored. It runs before and after
// each test; a test that uses a further setting has to add it here, or the value leaks into the
// next one.
void ClearSettings() {
    for (int i = 1; i <= 5; i++)
        DeleteRes(("task_toolbar_config" + std::to_string(i)).c_str());
    for (const char *name : {"task_toolbar_hidden", "task_statbar_hidden", "task_toolbar_container",
                             "task_toolbar_container.rectangle", "button_tooltip_304", "button_description_304"})
        DeleteRes(name);
}

// Fixture around the global bars. A test that needs them calls CreateToolbar itself, so the pure
// text tests run with null window pointers.
class Toolbar : public ::testing::Test {
  protected:
    void SetUp() override {
        xvt_test_reset(true);
        ClearSettings();
        // The code under test reads and changes these flags, so each test starts with both bars
        // shown.
        task_toolbar_visible = task_statbar_visible = 1;
    }
    void TearDown() override {
        // Null when a test built no toolbar. The pointers to the two bars inside are cleared along
        // with the container's, so no later test sees a window that is gone.
        if (bar_container)
            xvt_vobj_destroy(bar_container);
        bar_container = nullptr;
        task_toolbar = task_statbar = nullptr;
        task_toolbar_visible = task_statbar_visible = 1;
        ClearSettings();
        xvt_test_reset(false);
    }
    // The ids of the task toolbar's buttons, in their order on the bar.
    static std::vector<int> Buttons() {
        std::vector<int> ids;
        // The limit of 1000 keeps the width limit out of the way. The order comes from the
        // configuration text, and the lookup then drops each id that has no control on the bar.
        for (int id : ToolbarButtonsFConfig(ToolbarConfigText().c_str(), 1000))
            if (toolbar_get_ctl_window(task_toolbar, id))
                ids.push_back(id);
        return ids;
    }
    // Client height of the container: 71 with both bars, 43 for the toolbar alone and 28 for the
    // status bar alone.
    static int Height() {
        RCT r;
        xvt_vobj_get_client_rect(bar_container, &r);
        return r.bottom - r.top;
    }
    static int StatbarTop() {
        RCT r;
        xvt_vobj_get_outer_rect(task_statbar, &r);
        return r.top;
    }
};

// The ids that the default text gives, in order. Its first entries are the indexes 27, 28, 21 and
// 0, which become 328, 329, 322 and 301.
const std::vector<int> kDefault = {328, 329, 322, 301, 302, 303, 304, 306, 307, 308,
                                   309, 325, 326, 327, 335, 334, 373, 372, 330, 341};

// A text is a row of pairs, index and flag, and only flag 1 adds a button: index 3 gives 304. A
// bad index or flag drops its own pair and reading goes on, so "3 0 4 2 5 x 6 1" leaves 307.
// Duplicates are kept, and a lone index gives nothing. An empty text counts as none stored and
// gives the default. Index 103 gives 403, so adding 301 does not hold for all indexes.
TEST_F(Toolbar, ConfigurationTextsGiveTheirButtons) {
    struct Case {
        const char *config;  // null: none stored
        std::vector<int> ids;
    };
    const Case cases[] = {
        {nullptr, kDefault},
        {"3 1 0 1", {304, 301}},
        {"  3   1    0 1  ", {304, 301}},
        {"90 1 89 1 103 1", {403}},
        {"3 0 4 2 5 x 6 1", {307}},
        {"3 1 3 1", {304, 304}},
        {"-1 1 3a 1 999999999999999999999999999999 1 2 1", {303}},
        {"000000000000000000000000000003 1", {304}},
        {"3", {}},
        {"3 ", {}},
        {"", kDefault},
    };
    for (const Case &c : cases) {
        if (c.config)
            SetRes("task_toolbar_config1", c.config);
        else
            DeleteRes("task_toolbar_config1");
        std::string text = ToolbarConfigText();
        EXPECT_EQ(ToolbarButtonsFConfig(text.c_str(), 27), c.ids) << (c.config ? c.config : "(none)");
    }
}

TEST_F(Toolbar, TheDefaultIsWrittenAsWidthThreeIndexesAndFlags) {
    const char *text = sbDefaultToolbar.c_str();
    // An entry takes six characters: three for the index, a space, the flag and a space. 104
    // entries therefore make 624, and the 24 compared below are the first four entries.
    EXPECT_EQ(std::strlen(text), 104u * 6);
    EXPECT_EQ(std::string(text, 24), " 27 1  28 1  21 1   0 1 ");
}

// The pieces are joined with nothing between them, and a cut may fall inside a pair: the result is
// "3 1 2 1 1 1". The space at the end of the first piece must survive, or the text would read "3
// 12 1 1 1".
TEST_F(Toolbar, ConfigurationPiecesAreJoinedInOrder) {
    SetRes("task_toolbar_config1", "3 1 ");
    SetRes("task_toolbar_config2", "2");
    SetRes("task_toolbar_config3", " 1 1 1");
    EXPECT_EQ(ToolbarButtonsFConfig(ToolbarConfigText().c_str(), 27), (std::vector<int>{304, 303, 302}));
}

TEST_F(Toolbar, TheDefaultToolbarHasTwentyButtonsInItsOrder) {
    CreateToolbar();
    ASSERT_NE(task_toolbar, nullptr);
    ASSERT_NE(task_statbar, nullptr);
    char title[32];
    EXPECT_STREQ(xvt_vobj_get_title(bar_container, title, sizeof title), "Tool/Status");
    EXPECT_EQ(Buttons(), kDefault);
    // The toolbar must also be found through its control id in the container, not just through the
    // global pointer.
    EXPECT_EQ(xvtcm_get_ctl_window(bar_container, TASK_TOOLBAR_ID), task_toolbar);
    // A rebuild clears the old buttons first.
    SetRes("task_toolbar_config1", "0 1 ");
    CreateToolbar();
    EXPECT_EQ(Buttons(), (std::vector<int>{301}));
    // Buttons() asks only for ids in the new configuration, so it would not notice an old button
    // left on the bar. This check does.
    EXPECT_EQ(toolbar_get_ctl_window(task_toolbar, 328), nullptr);
}

TEST_F(Toolbar, TheScreenWidthLimitsTheButtons) {
    // Indexes 0 to 39, all switched on, so there are more buttons than either limit below lets
    // through.
    std::string forty;
    for (int i = 0; i < 40; i++)
        forty += std::to_string(i) + " 1 ";
    // The limit is checked before each addition: one more than the limit.
    EXPECT_EQ(ToolbarButtonsFConfig(forty.c_str(), 1152 / 37).size(), 32u);
    SetRes("task_toolbar_config1", forty.c_str());
    CreateToolbar();
    // The count below rests on this width: 1024 / 37 is 27, so 28 of the 40 buttons are expected.
    ASSERT_EQ(xvt_vobj_get_attr(nullptr, ATTR_SCREEN_WIDTH), 1024);
    int n = 0;
    for (int i = 0; i < 40; i++)
        n += toolbar_get_ctl_window(task_toolbar, ToolbarIdFIndex(i)) != nullptr;
    EXPECT_EQ(n, 1024 / 37 + 1);
}

// The filled rows sit at the ends of id ranges, such as 900 and 919, and the empty rows just
// outside them, such as 920. An id without a text gives an empty string and not null, which the
// comparison would reject. The trailing spaces of 403 belong to the text.
TEST_F(Toolbar, ButtonTextsComeFromSettingsElseTheTables) {
    struct Case {
        int id;
        const char *description, *tooltip;
    };
    const Case cases[] = {
        {301, "Stop program or command", "Stop"},
        {403, "Setup terminal windows ", "Setup Terminal Windows "},
        {601, "Display code coverage", "Code Coverage"},
        {605, "Set reference", "Set Reference"},
        {800, "Set operating mode", "Set operating mode"},
        {866, "Show next item in list", "Next"},
        {900, "external 0", "External 0"},
        {919, "external 19", "External 19"},
        {300, "", ""}, {404, "", ""}, {606, "", ""}, {867, "", ""}, {920, "", ""}, {-5, "", ""}, {2000, "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(DescriptionFButtonID(c.id), c.description) << c.id;
        EXPECT_STREQ(TooltipFButtonID(c.id), c.tooltip) << c.id;
    }
    // A stored tooltip replaces only the tooltip; the description has its own setting and stays as
    // it was.
    SetRes("button_tooltip_304", "Go on");
    EXPECT_STREQ(TooltipFButtonID(304), "Go on");
    EXPECT_STREQ(DescriptionFButtonID(304), "Continue execution (F5)");
    // An empty setting counts as none, so the table's text returns.
    SetRes("button_tooltip_304", "");
    EXPECT_STREQ(TooltipFButtonID(304), "Continue (F5)");
}

// One registered text serves as both description and tooltip. Id 999 is below the range that takes
// such texts, so registering it has no effect on its description.
TEST_F(Toolbar, UserButtonsTakeTheirRegisteredHelpText) {
    pictbutton_register_help_text("My button", 1042);
    EXPECT_STREQ(DescriptionFButtonID(1042), "My button");
    EXPECT_STREQ(TooltipFButtonID(1042), "My button");
    EXPECT_STREQ(DescriptionFButtonID(1043), "");
    pictbutton_register_help_text("Outside", 999);
    EXPECT_STREQ(DescriptionFButtonID(999), "");
}

// A title names a button by a number after "#" or "$"; a bare number or a null title gives -1.
// With the last argument 0 the buffer gets the description, and with 1 the tooltip, which carries
// no "(disabled)" even in that state.
TEST_F(Toolbar, TitlesGiveTheIdAndTheDisabledDescription) {
    char buf[64];
    // A null buffer of size 0 is allowed when only the id is wanted.
    EXPECT_EQ(ButtonTextFTitle("#304", 0, nullptr, 0, 0), 304);
    EXPECT_EQ(ButtonTextFTitle("$307", 0, nullptr, 0, 0), 307);
    EXPECT_EQ(ButtonTextFTitle("304", 0, buf, sizeof buf, 0), -1);
    EXPECT_EQ(ButtonTextFTitle(nullptr, 0, buf, sizeof buf, 0), -1);
    EXPECT_EQ(ButtonTextFTitle("#304", TB_DISABLED, buf, sizeof buf, 0), 304);
    EXPECT_STREQ(buf, "Continue execution (F5) (disabled)");
    EXPECT_EQ(ButtonTextFTitle("#304", TB_DISABLED, buf, sizeof buf, 1), 304);
    EXPECT_STREQ(buf, "Continue (F5)");
    // Size 5 leaves room for four characters and the terminator.
    ButtonTextFTitle("#304", 0, buf, 5, 0);
    EXPECT_STREQ(buf, "Cont");
    // The mark shows that with size 0 not even a terminator is written.
    buf[0] = 'x';
    ButtonTextFTitle("#304", 0, buf, 0, 0);
    EXPECT_EQ(buf[0], 'x');
    // A long number is no wrap-around into a real id.
    EXPECT_GT(ButtonTextFTitle("#4294967597", 0, nullptr, 0, 0), 2000);
}

TEST_F(Toolbar, LayoutFollowsTheVisibleBars) {
    CreateToolbar();
    // The toolbar's 43 pixels plus the status bar's 28. The status bar starts right below the
    // toolbar, at 43.
    EXPECT_EQ(Height(), 71);
    EXPECT_EQ(StatbarTop(), 43);
    EXPECT_TRUE(GetBoolRes("task_toolbar_container"));
    // The toolbar spans the container, also after a rebuild.
    RCT bar, tb;
    // Measured before the rebuild, so the new toolbar is compared with the width the container
    // already had.
    xvt_vobj_get_client_rect(bar_container, &bar);
    CreateToolbar();
    xvt_vobj_get_outer_rect(task_toolbar, &tb);
    EXPECT_EQ(tb.right - tb.left, bar.right - bar.left);
    EXPECT_EQ(tb.bottom - tb.top, 43);
    // With the toolbar gone the status bar moves up to 0, and the container shrinks but stays on
    // screen.
    ToggleToolbar(nullptr);
    EXPECT_EQ(Height(), 28);
    EXPECT_EQ(StatbarTop(), 0);
    EXPECT_TRUE(GetBoolRes("task_toolbar_hidden"));
    EXPECT_TRUE(xvt_vobj_is_visible(bar_container));
    // Both bars are now hidden, so the container has to disappear as well. Showing either bar
    // again must bring it back, as the next toggle checks.
    ToggleStatbar(nullptr);
    EXPECT_TRUE(GetBoolRes("task_statbar_hidden"));
    EXPECT_FALSE(xvt_vobj_is_visible(bar_container));
    ToggleToolbar(nullptr);
    EXPECT_FALSE(GetBoolRes("task_toolbar_hidden"));
    EXPECT_EQ(Height(), 43);
    EXPECT_TRUE(xvt_vobj_is_visible(bar_container));
    ToggleStatbar(nullptr);
    EXPECT_FALSE(GetBoolRes("task_statbar_hidden"));
    EXPECT_EQ(Height(), 71);
}

TEST_F(Toolbar, HiddenBarsAtTheStartAreStoredAndLaidOut) {
    // Set before the bars exist, so CreateToolbar itself has to apply the hidden state and store
    // it.
    task_toolbar_visible = 0;
    CreateToolbar();
    EXPECT_EQ(Height(), 28);
    EXPECT_TRUE(GetBoolRes("task_toolbar_hidden"));
    // Either no stored value or a stored false is accepted for the bar that stayed visible.
    EXPECT_FALSE(ResHasValue("task_statbar_hidden") && GetBoolRes("task_statbar_hidden"));
}

TEST_F(Toolbar, StatbarMessageShowsTextOnlyWithABar) {
    // No status bar exists yet and task_statbar is null; the call must simply return.
    StatbarMessage("nothing to show it");
    CreateToolbar();
    StatbarMessage("Loaded");
    char buf[32];
    EXPECT_STREQ(statbar_get_title(task_statbar, buf, sizeof buf), "Loaded");
    StatbarMessage(nullptr);
    EXPECT_STREQ(statbar_get_title(task_statbar, buf, sizeof buf), "");
}

TEST_F(Toolbar, PointerMovesShowTheDescriptionAndTheBackgroundClearsIt) {
    SetRes("task_toolbar_config1", "3 1 0 1");
    CreateToolbar();
    WINDOW cont = toolbar_get_ctl_window(task_toolbar, 304);
    ASSERT_NE(cont, nullptr);
    // The state is set by hand so that the description comes without the "(disabled)" suffix.
    toglbutn_set_state(cont, TB_UP);
    EVENT move{};
    move.type = E_MOUSE_MOVE;
    xvt_win_dispatch_event(cont, &move);
    char buf[64];
    EXPECT_STREQ(statbar_get_title(task_statbar, buf, sizeof buf), "Continue execution (F5)");
    EXPECT_EQ(last_res_id, 304);
    toglbutn_set_state(cont, TB_DISABLED);
    // Cleared so that the second move starts from the same state as the first.
    last_res_id = 0;
    xvt_win_dispatch_event(cont, &move);
    EXPECT_STREQ(statbar_get_title(task_statbar, buf, sizeof buf), "Continue execution (F5) (disabled)");
    // A move over the bar between its buttons empties the text and sets last_res_id to 0.
    xvt_win_dispatch_event(task_toolbar, &move);
    EXPECT_EQ(last_res_id, 0);
    EXPECT_STREQ(statbar_get_title(task_statbar, buf, sizeof buf), "");
}

// The face's drawing calls: the image's rectangle and the frame's lines.
struct Face {
    std::vector<std::string> images;
    int lines = 0;
};
// Draws one face and returns what it added to the log. The first take throws away older entries,
// which would otherwise count as part of this face.
Face Draw(WINDOW button, int id, int state, int hot) {
    xvt_test_log_take();
    draw_picture_button(button, id, state, hot);
    Face f;
    for (const std::string &l : xvt_test_log_take()) {
        // Keeps the text from the bracket on, which is the rectangle alone. An image entry without
        // a bracket would make substr throw.
        if (l.rfind("image ", 0) == 0)
            f.images.push_back(l.substr(l.find('(')));
        if (l.rfind("line ", 0) == 0)
            f.lines++;
    }
    return f;
}

// Draws one push button in each state, passing state and hot straight to the drawing call, so the
// control's own state plays no part. Relief means that at least one frame line was drawn.
TEST_F(Toolbar, FacesFollowTheStateTable) {
    WINDOW parent = xvt_win_create(W_DOC, "parent", nullptr, nullptr, 0);
    XVT_IMAGE small = xvt_image_create(XVT_IMAGE_RGB, 20, 20, 0);
    ASSERT_EQ(pictbutton_register_image(small, 1500), 1);
    XVT_IMAGE big = xvt_image_create(XVT_IMAGE_RGB, 40, 40, 0);
    ASSERT_EQ(pictbutton_register_image(big, 1501), 1);
    WINDOW push = CreatePictureButton(parent, 0, 1, 1500, 0);
    ASSERT_NE(push, nullptr);
    ASSERT_FALSE(toglbutn_is_toggle(push));
    struct Case {
        int state, hot;
        bool relief;
        const char *image;
    };
    // A 20-pixel image in a 37-pixel button: (37 - 20) / 2 = 8, plus 1 flat
    // or raised, plus 2 sunken.
    const Case cases[] = {
        {TB_UP, 0, false, "(9,9,29,29)"},      {TB_UP, 1, true, "(9,9,29,29)"},
        {TB_PRESSED, 0, true, "(10,10,30,30)"}, {TB_DOWN, 0, false, "(9,9,29,29)"},
        {TB_DOWN, 1, true, "(10,10,30,30)"},    {TB_DISABLED, 1, false, "(9,9,29,29)"},
        {TB_DOWN_DISABLED, 0, false, "(9,9,29,29)"},
    };
    for (const Case &c : cases) {
        // Pressed, for example, starts at 8 + 2 = 10 and ends at 10 + 20 = 30. An up button that
        // is hot is raised: it gains lines but keeps the image at 9.
        Face f = Draw(push, 1500, c.state, c.hot);
        EXPECT_EQ(f.lines > 0, c.relief) << c.state << " " << c.hot;
        ASSERT_EQ(f.images.size(), 1u) << c.state;
        EXPECT_EQ(f.images[0], c.image) << c.state << " " << c.hot;
    }
    // The greyed copy is made once and drawn in place of the image.
    XVT_IMAGE greyed = PictureButtonImage(1500, 1);
    // The greyed copy must be a separate image, and asking for it again must return the same
    // handle and not a new copy.
    EXPECT_NE(greyed, nullptr);
    EXPECT_NE(greyed, small);
    EXPECT_EQ(PictureButtonImage(1500, 1), greyed);
    // The 40-pixel image does not fit into the button, so it is not centred: it starts at 0 and is
    // cut to 29 pixels each way.
    EXPECT_EQ(Draw(push, 1501, TB_UP, 0).images, (std::vector<std::string>{"(0,0,29,29)"}));
    // Without an image only the relief; a negative id only the frame.
    EXPECT_TRUE(Draw(push, 1502, TB_PRESSED, 0).images.empty());
    EXPECT_GT(Draw(push, 1502, TB_PRESSED, 0).lines, 0);
    EXPECT_TRUE(Draw(push, -1, TB_UP, 1).images.empty());
    // A null window has to be accepted; there is nothing to compare, the call must only return.
    draw_picture_button(nullptr, 1500, TB_UP, 0);
    xvt_vobj_destroy(parent);
}

TEST_F(Toolbar, TheBusyPointerSparesStop) {
    // Index 0 is Stop (301) and index 3 is Continue (304), one button of each kind.
    SetRes("task_toolbar_config1", "0 1 3 1");
    CreateToolbar();
    xvt_test_log_take();
    suspend_toolbar_mouse_ptr(bar_container);
    std::vector<std::string> log = xvt_test_log_take();
    auto has = [&](const char *prefix) {
        for (const std::string &l : log)
            if (l.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(has("win_cursor"));
    int waits = 0;
    for (const std::string &l : log)
        waits += l.size() > 2 && l.compare(l.size() - 2, 2, " 4") == 0;
    // The toolbar and Continue, not Stop.
    EXPECT_EQ(waits, 2);
    // Undoes the change made above. The call after it checks that a null container is accepted.
    activate_toolbar_mouse_ptr(bar_container);
    suspend_toolbar_mouse_ptr(nullptr);
}

}  // namespace

namespace {

TEST_F(Toolbar, APressOfAButtonReachesTheDispatcher) {
    // The fixture has no interpreter of its own, so the fake must be in place before the button
    // issues its command.
    fake_interp::Scope fake;
    SetRes("task_toolbar_config1", "3 1");
    CreateToolbar();
    WINDOW cont = toolbar_get_ctl_window(task_toolbar, 304);
    ASSERT_NE(cont, nullptr);
    toglbutn_set_state(cont, TB_UP);
    EVENT ev{};
    ev.type = E_MOUSE_DOWN;
    ev.v.mouse.where = PNT{10, 10};
    ev.v.mouse.button = XVT_BUTTON_LEFT;
    // Press and release go to the same point inside the button, which makes a full click: 304
    // issues "C" as in the dispatcher's table.
    xvt_win_dispatch_event(cont, &ev);
    ev.type = E_MOUSE_UP;
    xvt_win_dispatch_event(cont, &ev);
    EXPECT_EQ(fake.interp.lines, std::vector<std::string>{"C"});
}

TEST_F(Toolbar, ARightClickOpensTheToolbarMenuOnTheRelease) {
    SetRes("task_toolbar_config1", "3 1");
    CreateToolbar();
    WINDOW cont = toolbar_get_ctl_window(task_toolbar, 304);
    ASSERT_NE(cont, nullptr);
    // Takes the log as it counts, so each call reports only the popups since the one before.
    auto popups = [] {
        int n = 0;
        for (const std::string &l : xvt_test_log_take())
            n += l.rfind("menu_popup", 0) == 0;
        return n;
    };
    xvt_test_log_take();
    EVENT ev{};
    ev.type = E_MOUSE_DOWN;
    ev.v.mouse.where = PNT{10, 10};
    ev.v.mouse.button = XVT_BUTTON_RIGHT;
    xvt_win_dispatch_event(cont, &ev);
    // The press alone must not open the menu; only after the release does the count become one.
    EXPECT_EQ(popups(), 0);
    ev.type = E_MOUSE_UP;
    xvt_win_dispatch_event(cont, &ev);
    EXPECT_EQ(popups(), 1);
}

}  // namespace
