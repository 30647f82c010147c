// The custom controls' property strings: each known property read into its
// field, malformed and out-of-range values ignored with a warning to the
// error-message handler, foreign properties passed over in silence.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/xvt/xvt_props.h"

namespace {

// Texts of the bad-property warnings that Catch has accepted, in order of arrival. A test reads
// its size as the number of warnings since the last clear.
std::vector<std::string> msgs;

// Counts a message only if both its id and its severity match. It returns true for the rest as
// well, which claims them as handled, so they add nothing to msgs.
bool Catch(XVT_ERRMSG msg, void *) {
    if (xvt_errmsg_get_msg_id(msg) == XVT_MSG_BAD_PROPERTY && xvt_errmsg_get_sev_id(msg) == SEV_WARNING)
        msgs.push_back(xvt_errmsg_get_text(msg));
    return true;
}

class XvtProps_ : public ::testing::Test {
protected:
    void SetUp() override {
        msgs.clear();
        xvt_errmsg_push_handler(Catch, nullptr);
    }
    void TearDown() override { xvt_errmsg_pop_handler(); }
    // The false says that the list has no title, so its single entry is read as a property. With
    // true, that entry would become the title.
    static XvtProps One(const char *prop) {
        const char *list[] = {prop};
        XvtProps p;
        xvt_props_parse(list, 1, false, &p);
        return p;
    }
};

struct Case {
    const char *prop;
    std::function<bool(const XvtProps &)> holds;
    int warnings;
};

TEST_F(XvtProps_, EachPropertyIsReadOrIgnoredWithAWarning) {
    // HEIGHT=32768 is one more than a 16-bit signed value holds, and the row of nines exceeds 64
    // bits, so the overflow must be noticed and not wrapped. A refused value leaves the default:
    // black for the text colour, TOGGLE for the state. The last three rows have a predicate that
    // is true for any result, so there the zero warnings are the real check.
    const Case cases[] = {
        {"TEXT_COLOR=255,0,0", [](const XvtProps &p) { return p.hasTextColor && p.textColor == COLOR_RED; }, 0},
        {"TEXT_COLOR=red", [](const XvtProps &p) { return p.hasTextColor && p.textColor == COLOR_RED; }, 0},
        {"FILL_COLOR=LTGRAY", [](const XvtProps &p) { return p.fillColor == COLOR_LTGRAY; }, 0},
        {"BACK_COLOR= 1, 2 ,3", [](const XvtProps &p) { return p.backColor == XVT_MAKE_COLOR(1, 2, 3); }, 0},
        {"TEXT_COLOR=256,0,0", [](const XvtProps &p) { return !p.hasTextColor && p.textColor == COLOR_BLACK; }, 1},
        {"TEXT_COLOR=255,0", [](const XvtProps &p) { return !p.hasTextColor; }, 1},
        {"TEXT_COLOR=255,0,0,0", [](const XvtProps &p) { return !p.hasTextColor; }, 1},
        {"TEXT_COLOR=purple", [](const XvtProps &p) { return !p.hasTextColor; }, 1},
        {"HEIGHT=28", [](const XvtProps &p) { return p.hasHeight && p.barHeight == 28; }, 0},
        {"HEIGHT=32768", [](const XvtProps &p) { return !p.hasHeight; }, 1},
        {"HEIGHT=99999999999999999999999", [](const XvtProps &p) { return !p.hasHeight; }, 1},
        {"HEIGHT=-1", [](const XvtProps &p) { return !p.hasHeight; }, 1},
        {"HEIGHT=", [](const XvtProps &p) { return !p.hasHeight; }, 1},
        {"HEIGHT=28px", [](const XvtProps &p) { return !p.hasHeight; }, 1},
        {"LEFT_START=6", [](const XvtProps &p) { return p.leftStart == 6; }, 0},
        {"SIZE=37x37", [](const XvtProps &p) { return p.hasSize && p.width == 37 && p.height == 37; }, 0},
        {"SIZE=\"AUTO\"", [](const XvtProps &p) { return !p.hasSize; }, 0},
        {"SIZE=0x37", [](const XvtProps &p) { return !p.hasSize; }, 1},
        {"SIZE=37x99999999999", [](const XvtProps &p) { return !p.hasSize; }, 1},
        {"SIZE=37", [](const XvtProps &p) { return !p.hasSize; }, 1},
        {"STATE=PUSH", [](const XvtProps &p) { return p.state == XVT_STATE_PUSH; }, 0},
        {"STATE=WOBBLE", [](const XvtProps &p) { return p.state == XVT_STATE_TOGGLE; }, 1},
        {"INVISIBLE=TRUE", [](const XvtProps &p) { return p.invisible; }, 0},
        {"INVISIBLE", [](const XvtProps &p) { return p.invisible; }, 0},
        {"HORIZONTAL=false", [](const XvtProps &p) { return !p.horizontal; }, 0},
        {"INVISIBLE=yes", [](const XvtProps &p) { return !p.invisible; }, 1},
        {"DEFAULT_TEXT=\"\"", [](const XvtProps &p) { return p.hasDefaultText && p.defaultText.empty(); }, 0},
        {"DEFAULT_TEXT=Ready", [](const XvtProps &p) { return p.defaultText == "Ready"; }, 0},
        {"DEBUG=FALSE", [](const XvtProps &) { return true; }, 0},
        {"POS=\"AUTO\"", [](const XvtProps &) { return true; }, 0},
        {"none", [](const XvtProps &) { return true; }, 0},
    };
    for (const Case &c : cases) {
        // Without this the counts would add up over the rows: TEXT_COLOR=255,0 would see two
        // warnings, its own and that of 256,0,0.
        msgs.clear();
        XvtProps p = One(c.prop);
        EXPECT_TRUE(c.holds(p)) << c.prop;
        EXPECT_EQ((int)msgs.size(), c.warnings) << c.prop;
        if (!msgs.empty()) {
            // The warning must quote the property as it was written, such as HEIGHT=28px, so that
            // its reader can find it.
            EXPECT_NE(msgs[0].find(c.prop), std::string::npos) << msgs[0];
        }
    }
}

TEST_F(XvtProps_, ListsKeepTheirTitleAndTheTextFormSplitsAtBlanks) {
    const char *list[] = {"Task toolbar", "HEIGHT=43", "TOP_OFFSET=3", "HEIGHT=oops"};
    XvtProps p;
    // With true, entry 0 is taken as the title and properties start at entry 1.
    xvt_props_parse(list, 4, true, &p);
    EXPECT_EQ(p.title, "Task toolbar");
    EXPECT_EQ(p.barHeight, 43);  // the bad one later leaves the good one
    EXPECT_EQ(p.topOffset, 3);
    EXPECT_EQ(msgs.size(), 1u);

    // The double blank must be passed over, while the blank between the quotes must not split the
    // value.
    xvt_props_parse_text("INVISIBLE  EMPTY DEFAULT_TEXT=\"two words\"", &p);
    EXPECT_TRUE(p.invisible);
    EXPECT_TRUE(p.empty);
    EXPECT_EQ(p.defaultText, "two words");

    // A null list is read as empty whatever the count says.
    xvt_props_parse(nullptr, 3, true, &p);
    EXPECT_EQ(p.title, "");
    const char *holes[] = {nullptr, nullptr};
    xvt_props_parse(holes, 2, true, &p);
    // The text form above had set this to true, so a later parse starts from the defaults and does
    // not add to what the struct held.
    EXPECT_FALSE(p.invisible);
}

}  // namespace
