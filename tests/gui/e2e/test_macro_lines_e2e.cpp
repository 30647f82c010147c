// The macro editor's command field takes several lines, by real keys in qpk
// on the demo: three lines typed with Return between them make one macro
// whose body holds all three (the line ends sent as blanks), and the macro
// typed into the command window runs each of them.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace {

using namespace gui_e2e;

enum { kOptions = 7, kMacros = 5 };
constexpr At kOk{55, 24};
constexpr At kMacroNew{55, 324};
constexpr At kEditName{100, 144}, kEditCommands{100, 174};

class MacroLinesE2e : public DialogE2e {
protected:
    size_t Count(const std::string &text, const std::string &what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    }
};

TEST_F(MacroLinesE2e, ThreeLinesTypedIntoTheCommandFieldMakeOneMacro) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kMacros}));
    Window macros = Dialog("User-Defined Functions");
    ASSERT_NE(macros, 0u);
    Press(macros, kMacroNew);
    Window editor = Dialog("New Macro");
    ASSERT_NE(editor, 0u);
    TypeInto(editor, kEditName, "thrice");
    // Return in the field starts a new line; it neither closes the editor
    // nor is dropped.
    ASSERT_EQ(Xdo("mousemove " + Point(editor, kEditCommands) + " click 1"), 0);
    for (const char *keys : {"type 's;'", "key Return", "type 's;'", "key Return", "type 's'"})
        ASSERT_EQ(Xdo(keys), 0) << keys;
    Press(editor, kOk);
    ASSERT_TRUE(WaitGone(run, "New Macro")) << "the editor stayed open";
    Press(macros, kOk);
    ASSERT_TRUE(WaitGone(run, "User-Defined Functions"));
    const std::string set = "set thrice \"s; s; s\"";
    std::vector<std::string> got = WaitLine(set);
    ASSERT_NE(std::find(got.begin(), got.end(), set), got.end()) << (got.empty() ? "nothing" : got.back());
    // Run, the macro steps three times.
    size_t steps = Count(Stdout(run), "_P:0x");
    ASSERT_TRUE(TypeCommand(run, command, "thrice"));
    EXPECT_TRUE(WaitFor(run, [&] { return Count(Stdout(run), "_P:0x") >= steps + 3; })) << Stdout(run);
}

}  // namespace
