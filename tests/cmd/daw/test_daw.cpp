// The data-analysis windows' settings: slots, the template set, the stored
// update-command lists and the commands generated from the settings, and
// the command-language entries that use them.
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/daw_settings.h"
#include "expr/macro.h"
#include "frame_testing.h"
#include "support/res.h"

namespace {

using Lines = std::vector<std::string>;

// Copies the value, so the result does not depend on later changes to the settings. Where a
// setting must be absent, the tests ask ResHasValue instead.
std::string Res(const std::string &name) { return GetRes(name.c_str()); }
// A null value deletes the setting.
void Set(const std::string &name, const char *value) {
    if (value)
        SetRes(name.c_str(), value);
    else
        DeleteRes(name.c_str());
}

// The stored count rules: commands numbered n_commands or higher are ignored even if they are set,
// and a missing entry below the count is still read.
Lines Commands(const std::string &prefix) {
    Lines out;
    int n = GetIntRes((prefix + ".update_command.n_commands").c_str());
    for (int i = 0; i < n; i++)
        out.push_back(Res(prefix + ".update_command." + std::to_string(i)));
    return out;
}

// Every setting under the prefix, "name=value" in name order.
Lines Settings(const std::string &prefix) {
    // The walk takes a plain callback and a void pointer, so the lambda captures nothing and gets
    // its state through this struct. The dot added to the prefix keeps "daw.2" from matching
    // "daw.20.index".
    struct Ctx {
        std::string prefix;
        Lines out;
    } ctx{prefix + ".", {}};
    ResWalk(
        [](const ResEntry *e, void *p) {
            auto *c = static_cast<Ctx *>(p);
            // rfind from position 0 can match only at the start of the name. With the prefix
            // "daw.0.", the entry "daw.0.index" holding 1 is listed as "index=1".
            if (std::string(e->name).rfind(c->prefix, 0) == 0)
                c->out.push_back(std::string(e->name).substr(c->prefix.size()) + "=" + e->value);
            return 1;
        },
        &ctx);
    return ctx.out;
}

class Daw : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The window tests name slot 0 outright, which is right only when no window is left in the
        // settings.
        DeleteAllRes();
        Output();
    }
    void TearDown() override {
        DeleteAllRes();
        FrameTest::TearDown();
    }
    std::string Run(const char *line) {
        HandleCmdInputWoLockingGdi(line);
        return Output();
    }
    // Window "w" at slot 0, index 1, with defaults and the given settings.
    void Window(std::initializer_list<std::pair<const char *, const char *>> settings) {
        // The name must be new, since adding an existing window returns 0. A test that calls this
        // more than once therefore has to delete all settings in between.
        ASSERT_EQ(daw_add_new_window_resources("w"), 1);
        for (auto &s : settings)
            Set(std::string("daw.0.") + s.first, s.second);
    }
};

const char kDefaultXT0[] = "graphmn \"w\",\"show_x_t.qel\",0.0,0.0,0.0,0.0";
// Reads 100 ints from address 0 in steps of 1. The target variable is named after the window's
// index and then the source: source 2 of this window fills $_in_1_2, and a window with index 2
// would fill $_in_2_1.
const char kDefaultRead[] = "rawmemget 0,int,100,$_in_1_1,1";

TEST_F(Daw, DefaultsGiveTheTimePlotOfOneHundredIntsAtZero) {
    Window({});
    EXPECT_EQ(daw_generate_update_commands("daw.0"), "");
    // The order matters: the display is set up, the samples are read, and then the graph command
    // uses the variable that the read has filled.
    EXPECT_EQ(Commands("daw.0"),
              (Lines{kDefaultXT0, kDefaultRead, "graph \"w\",\"x_t.qel\",$_in_1_1,0,1"}));
    EXPECT_EQ(Res("daw.0.defined_by_setup"), "0");
    EXPECT_EQ(Res("daw.0.data_source.2.address_expression"), "((int []) 0)[$i]");
    EXPECT_FALSE(ResHasValue("daw.0.window.rectangle"));
}

// Each row changes a few settings of a fresh default window and compares the complete command
// list, so an extra command or a different order fails as well.
TEST_F(Daw, EveryModeAndFlavourGeneratesItsCommands) {
    // With history on, the samples go into $_tmp_2_1 first and bufa adds them to $_in_2_1 with a
    // limit of 1024. The graph command thus names the same variable with or without history. The
    // names follow the index setting, here 2, although the window sits in slot 0.
    struct Case {
        const char *what;
        // A null value deletes the setting. This matters for the eye diagram, where a stored
        // default and the fallback for a missing setting differ: the default display size is 100,
        // but without the setting the command gets 1000. Turning on zero-cross detection appends
        // the level and the delay, which fall back to 0.0 and 0.
        std::vector<std::pair<const char *, const char *>> settings;
        // The FFT window goes in as its place in the name table: rectangular 0, triangular 1,
        // Hanning 2, Blackman-Harris 3. The match is exact, so "hanning" is unknown and gives 0.
        // An unknown multi.type likewise falls back to bars. An overlap is evaluated for its range
        // check only: "-(16-8)" is -8, which fits a frame of 16, and the command receives the
        // expression as written.
        Lines commands;
    } cases[] = {
        {"history keeps the latest samples",
         {{"index", "2"}, {"history_enabled", "1"}, {"history_size", "1024"}},
         {kDefaultXT0, "rawmemget 0,int,100,$_tmp_2_1,1", "bufa $_in_2_1,$_tmp_2_1,1024",
          "bufd $_tmp_2_1", "graph \"w\",\"x_t.qel\",$_in_2_1,0,1"}},
        {"symbolic source",
         {{"data_source.1.flavour", "1"}, {"data_source.1.address_expression", "g_table[$i]"},
          {"data_source.1.n_elements", "64"}},
         {kDefaultXT0, "memget g_table[$i],64,$_in_1_1", "graph \"w\",\"x_t.qel\",$_in_1_1,0,1"}},
        {"symbolic source by default",
         {{"data_source.1.flavour", "1"}},
         {kDefaultXT0, "memget ((int []) 0)[$i],100,$_in_1_1",
          "graph \"w\",\"x_t.qel\",$_in_1_1,0,1"}},
        {"x-t takes offset before increment, fixed ranges",
         {{"x-t.offset", "5"}, {"x-t.increment", "2"}, {"display.autoscale_x", "0"},
          {"display.min_x", "-1"}, {"display.max_x", "9"}, {"display.style", "cross"}},
         {"graphmn \"w\",\"show_cross.qel\",-1,9,0.0,0.0", kDefaultRead,
          "graph \"w\",\"x_t.qel\",$_in_1_1,5,2"}},
        {"x-y reads both sources, plus uses show_plus",
         {{"processing_mode", "X-Y plot"}, {"display.style", "plus"},
          {"data_source.2.address", "0x40"}},
         {"graphmn \"w\",\"show_plus.qel\",0.0,0.0,0.0,0.0", kDefaultRead,
          "rawmemget 0x40,int,100,$_in_1_2,1", "graph \"w\",\"x_y.qel\",$_in_1_1,$_in_1_2"}},
        {"x-y with line style",
         {{"processing_mode", "X-Y plot"}},
         {"graphmn \"w\",\"show_x_y.qel\",0.0,0.0,0.0,0.0", kDefaultRead,
          "rawmemget 0,int,100,$_in_1_2,1", "graph \"w\",\"x_y.qel\",$_in_1_1,$_in_1_2"}},
        {"eye takes increment before offset",
         {{"processing_mode", "Eye diagram"}, {"eye.offset", "3"}, {"eye.increment", "7"}},
         {kDefaultXT0, kDefaultRead, "graph \"w\",\"eye.qel\",$_in_1_1,100,7,3"}},
        {"eye falls back when its settings are missing",
         {{"processing_mode", "Eye diagram"}, {"eye.zero_cross_detection_enabled", "1"},
          {"eye.display_size", nullptr}, {"eye.offset", nullptr}, {"eye.increment", nullptr},
          {"eye.zero_cross_level", nullptr}, {"eye.zero_cross_delay", nullptr}},
         {kDefaultXT0, kDefaultRead, "graph \"w\",\"eye.qel\",$_in_1_1,1000,1,0,0.0,0"}},
        {"FFT with Hanning",
         {{"processing_mode", "FFT analysis"}},
         {"graphmn \"w\",\"show_bars.qel\",0.0,0.0,0,0", kDefaultRead,
          "graph \"w\",\"fft.qel\",$_in_1_1,2,1.0//(1000),0"}},
        {"FFT with phase, rectangular, fixed power",
         {{"processing_mode", "FFT analysis"}, {"FFT.show_phase_enabled", "1"},
          {"FFT.window", "rectangular"}, {"display.min_power", "-90"}, {"display.max_power", "10"}},
         {"graphmn \"w\",\"show_fft_pairs.qel\",-90,10", kDefaultRead,
          "graph \"w\",\"fft_pairs.qel\",$_in_1_1,0,1.0//(1000),0"}},
        {"FFT with an unknown window and autoscaled power",
         {{"processing_mode", "FFT analysis"}, {"FFT.window", "hanning"},
          {"display.autoscale_power", "1"}, {"display.min_power", "-90"}},
         {"graphmn \"w\",\"show_bars.qel\",0.0,0.0,0.0,0.0", kDefaultRead,
          "graph \"w\",\"fft.qel\",$_in_1_1,0,1.0//(1000),0"}},
        {"complex FFT reads the imaginary parts",
         {{"processing_mode", "FFT analysis Complex"}, {"FFT.window", "Blackman-Harris"},
          {"data_source.1.address_imag", "0x200"}, {"data_source.1.interleave_imag", "2"}},
         {"graphmn \"w\",\"show_bars.qel\",0.0,0.0,0,0", kDefaultRead,
          "rawmemget 0x200,int,100,$_in_1_1_imag,2",
          "graph \"w\",\"complex_fft.qel\",$_in_1_1,$_in_1_1_imag,3,1.0//(1000),0"}},
        {"complex FFT drops a bad imaginary read silently",
         {{"processing_mode", "FFT analysis Complex"}, {"data_source.1.address_imag", "1+"}},
         {"graphmn \"w\",\"show_bars.qel\",0.0,0.0,0,0", kDefaultRead,
          "graph \"w\",\"complex_fft.qel\",$_in_1_1,$_in_1_1_imag,2,1.0//(1000),0"}},
        {"waterfall",
         {{"processing_mode", "FFT waterfall"}, {"multi.type", "Grid"},
          {"multi.framesize", "64"}, {"multi.overlap", "-64"}, {"FFT.window", "triangular"}},
         {"graphmn \"w\",\"show_multi_grid.qel\",0,0", kDefaultRead,
          "graph \"w\",\"multi_fft.qel\",$_in_1_1,1,1.0//(1000),64,-64,0"}},
        {"waterfall overlap as an expression",
         {{"processing_mode", "FFT waterfall"}, {"multi.framesize", "16"}, {"multi.overlap", "-(16-8)"}},
         {"graphmn \"w\",\"show_multi_bars.qel\",0,0", kDefaultRead,
          "graph \"w\",\"multi_fft.qel\",$_in_1_1,2,1.0//(1000),16,-(16-8),0"}},
        {"complex waterfall with an unknown display label",
         {{"processing_mode", "FFT waterfall Complex"}, {"multi.type", "Dots"}},
         {"graphmn \"w\",\"show_multi_bars.qel\",0,0", kDefaultRead,
          "rawmemget 0,int,100,$_in_1_1_imag,1",
          "graph \"w\",\"multi_complex_fft.qel\",$_in_1_1,$_in_1_1_imag,2,1.0//(1000),4,0,0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the overrides of the previous row would leak into the next, and "w" would
        // already exist, so adding it would return 0.
        DeleteAllRes();
        ASSERT_EQ(daw_add_new_window_resources("w"), 1);
        // Applied after the defaults have been stored, so that the row's values replace them.
        for (auto &s : c.settings)
            Set(std::string("daw.0.") + s.first, s.second);
        // An empty string means success. The row with a bad imaginary address expects it too: that
        // read is left out, while the graph command still names $_in_1_1_imag.
        EXPECT_EQ(daw_generate_update_commands("daw.0"), "");
        EXPECT_EQ(Commands("daw.0"), c.commands);
    }
}

// A failure returns its message and leaves in the list whatever was appended before the failing
// step, so each row also shows how far the generation came.
TEST_F(Daw, ErrorsStopTheGenerationAndKeepWhatWasAppended) {
    // The overlap range includes its lower end and excludes its upper one: with a frame of 64, 64
    // is refused here, while -64 passes in the test above. The default frame is 4, so -5 is just
    // below the range. "$x=1" would assign when evaluated, so it is reported as out of range
    // instead.
    struct Case {
        const char *what;
        // Stored commands are later joined with "; " and run as one line, so a semicolon in a
        // field would start a command of its own. It is refused even inside quotes or behind a
        // backslash.
        std::vector<std::pair<const char *, const char *>> settings;
        // A syntax error quotes the field as it was written, so an empty field leaves nothing
        // behind the colon. An index that is no number gets the same message as a bad flavour.
        std::string error;
        // An empty list means that not even the display command was made, as with an unknown mode
        // or a bad fixed range. In a complex mode the imaginary read is still appended when the
        // real one fails, so it is found here without its partner.
        Lines commands;
    } cases[] = {
        {"overlap equal to the frame size",
         {{"processing_mode", "FFT waterfall"}, {"multi.framesize", "64"}, {"multi.overlap", "64"}},
         "Overlap 64 out of range [-64..64>",
         {"graphmn \"w\",\"show_multi_bars.qel\",0,0", kDefaultRead}},
        {"overlap below minus the frame size",
         {{"processing_mode", "FFT waterfall"}, {"multi.overlap", "-5"}},
         "Overlap -5 out of range [-4..4>",
         {"graphmn \"w\",\"show_multi_bars.qel\",0,0", kDefaultRead}},
        {"an overlap that would assign is not evaluated",
         {{"processing_mode", "FFT waterfall"}, {"multi.overlap", "$x=1"}},
         "Overlap $x=1 out of range [-4..4>",
         {"graphmn \"w\",\"show_multi_bars.qel\",0,0", kDefaultRead}},
        {"a bad address", {{"data_source.1.address", "1+"}}, "Syntax error in: 1+", {kDefaultXT0}},
        {"an empty required field", {{"x-t.offset", ""}}, "Syntax error in: ",
         {kDefaultXT0, kDefaultRead}},
        {"a complex read keeps its imaginary part when only the address is bad",
         {{"processing_mode", "FFT analysis Complex"}, {"data_source.1.address", "(1"}},
         "Syntax error in: (1",
         {"graphmn \"w\",\"show_bars.qel\",0.0,0.0,0,0", "rawmemget 0,int,100,$_in_1_1_imag,1"}},
        {"x-y stops before source 2",
         {{"processing_mode", "X-Y plot"}, {"data_source.1.n_elements", "*"}},
         "Syntax error in: *", {"graphmn \"w\",\"show_x_y.qel\",0.0,0.0,0.0,0.0"}},
        {"a flavour out of range", {{"data_source.1.flavour", "2"}}, "Unknown flavour",
         {kDefaultXT0}},
        {"a flavour that is no number", {{"data_source.1.flavour", "Symbolic"}}, "Unknown flavour",
         {kDefaultXT0}},
        {"an index that is no number", {{"index", "one"}}, "Unknown flavour", {kDefaultXT0}},
        {"an unknown mode", {{"processing_mode", "x-t plot"}}, "Unknown processing mode", {}},
        {"a fixed range is tested",
         {{"display.autoscale_y", "0"}, {"display.max_y", "]"}}, "Syntax error in: ]", {}},
        {"a second command after a separator",
         {{"data_source.1.n_elements", "1;quit"}}, "Syntax error in: 1;quit", {kDefaultXT0}},
        {"a separator inside quotes",
         {{"data_source.1.address", "\"a;quit\""}}, "Syntax error in: \"a;quit\"", {kDefaultXT0}},
        {"an escaped separator inside quotes",
         {{"data_source.1.address", "\"a\\;quit\""}}, "Syntax error in: \"a\\;quit\"", {kDefaultXT0}},
        {"an unclosed quote", {{"data_source.1.address_expression", "\"abc"}, {"data_source.1.flavour", "1"}},
         "Syntax error in: \"abc", {kDefaultXT0}},
        {"an element type that is no C type",
         {{"data_source.1.type", "int,0,$x"}}, "Syntax error in: int,0,$x", {kDefaultXT0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DeleteAllRes();
        ASSERT_EQ(daw_add_new_window_resources("w"), 1);
        // A list from an earlier run. No row expects "old" back, so the generation must clear the
        // list before it can fail, even in the rows that end with no commands.
        Set("daw.0.update_command.0", "old");
        Set("daw.0.update_command.n_commands", "1");
        for (auto &s : c.settings)
            Set(std::string("daw.0.") + s.first, s.second);
        EXPECT_EQ(daw_generate_update_commands("daw.0"), c.error);
        EXPECT_EQ(Commands("daw.0"), c.commands);
    }
}

TEST_F(Daw, ElementTypesOfferedOrWrittenAsCTypesPass) {
    // One type of two words, one with an underscore, a pointer to a struct and a typedef name.
    // Each must appear in the command exactly as it was written.
    for (const char *type : {"unsigned short", "long _fract", "struct sample *", "uint32_t"}) {
        SCOPED_TRACE(type);
        DeleteAllRes();
        Window({{"data_source.1.type", type}});
        EXPECT_EQ(daw_generate_update_commands("daw.0"), "");
        // Entry 1 is the read, between the display command and the graph command.
        EXPECT_EQ(Commands("daw.0")[1], std::string("rawmemget 0,") + type + ",100,$_in_1_1,1");
    }
}

// A slot is a position and moves when an earlier window goes; an index stays with its window.
// Removing "a" shifts "b" to slot 0 and "c" to slot 1 with their indices 2 and 3. "d" then takes
// the next slot, 2, and the freed index 1.
TEST_F(Daw, SlotsStayDenseAndIndicesAreReused) {
    for (const char *n : {"a", "b", "c"})
        ASSERT_EQ(daw_add_new_window_resources(n), 1);
    EXPECT_EQ(daw_add_new_window_resources("b"), 0);
    // Marks the window "c" while it is in slot 2, so that the check on slot 1 below proves that
    // its settings moved along with it.
    Set("daw.2.processing_mode", "Eye diagram");
    daw_destroy_window_resources("a");
    ASSERT_EQ(daw_add_new_window_resources("d"), 1);
    EXPECT_EQ(Res("n_data_analysis_windows"), "3");
    EXPECT_EQ(daw_window_number_from_name("b"), 0);
    EXPECT_EQ(daw_window_number_from_name("c"), 1);
    EXPECT_EQ(daw_window_number_from_name("d"), 2);
    EXPECT_EQ(daw_window_number_from_name("a"), -1);
    EXPECT_EQ(Res("daw.0.index"), "2");
    EXPECT_EQ(Res("daw.1.index"), "3");
    EXPECT_EQ(Res("daw.1.processing_mode"), "Eye diagram");
    EXPECT_EQ(Res("daw.2.index"), "1");
    EXPECT_EQ(Res("daw.2.processing_mode"), "X-T plot");

    daw_destroy_window_resources("d");
    EXPECT_EQ(Res("n_data_analysis_windows"), "2");
    // Removing the last window must leave nothing under its slot, or a window added there later
    // could inherit old values.
    EXPECT_EQ(Settings("daw.2"), Lines{});
    Lines before = Settings("daw");
    // Removing an unknown name must change nothing, so the settings are compared as a whole.
    daw_destroy_window_resources("nobody");
    EXPECT_EQ(Settings("daw"), before);
}

TEST_F(Daw, TheReservedNameIsTheBackupSlotAndNoWindow) {
    // The backup slot is 9876, as the setting names below show. It lies far outside the dense
    // slots and is not counted in n_data_analysis_windows.
    EXPECT_EQ(daw_window_number_from_name(DAW_RESERVED_NAME), DAW_BACKUP_SLOT);
    EXPECT_EQ(daw_window_number_from_name(nullptr), -1);
    EXPECT_EQ(daw_add_new_window_resources(DAW_RESERVED_NAME), 0);
    Window({{"processing_mode", "X-Y plot"}});
    // The settings go from the window to the template and from there to the backup slot. The name
    // is copied as well, so the backup holds "w" and not the reserved name.
    daw_copy_resources_from_window_to_cfg("w");
    daw_copy_resources_from_cfg_to_window(DAW_RESERVED_NAME);
    EXPECT_EQ(Res("daw.9876.processing_mode"), "X-Y plot");
    EXPECT_EQ(Res("daw.9876.name"), "w");
    EXPECT_EQ(Res("n_data_analysis_windows"), "1");
    daw_destroy_window_resources(DAW_RESERVED_NAME);
    EXPECT_EQ(Settings("daw.9876"), Lines{});
    EXPECT_EQ(Res("n_data_analysis_windows"), "1");
}

TEST_F(Daw, CopiesStopAtAGapAndKeepWhatTheSourceLacks) {
    Window({{"update_command.0", "c0"}, {"update_command.2", "c2"},
            {"update_command.n_commands", "3"}, {"x-t.offset", "7"}});
    daw_copy_resources_from_window_to_cfg("w");
    // The source claims three commands but has no number 1. The copy ends at that gap and its
    // count is lowered to match, so "c2" is not carried over.
    EXPECT_EQ(Commands("daw.cfg"), Lines{"c0"});
    EXPECT_EQ(Res("daw.cfg.x-t.offset"), "7");

    Set("daw.0.x-t.increment", "5");
    // With the setting missing from the template, the copy back must leave the window's own 5
    // alone, while the mode that the template does have replaces the window's.
    DeleteRes("daw.cfg.x-t.increment");
    Set("daw.cfg.processing_mode", "Eye diagram");
    daw_copy_resources_from_cfg_to_window("w");
    EXPECT_EQ(Res("daw.0.x-t.increment"), "5");
    EXPECT_EQ(Res("daw.0.processing_mode"), "Eye diagram");
    // The copy back regenerates the window's commands.
    EXPECT_EQ(Commands("daw.0"),
              (Lines{kDefaultXT0, kDefaultRead, "graph \"w\",\"eye.qel\",$_in_1_1,100,1,0"}));
}

TEST_F(Daw, TheTemplateDefaultsKeepItsNameAndGoWhole) {
    Window({{"FFT.window", "triangular"}, {"update_command.0", "c0"},
            {"update_command.n_commands", "1"}});
    daw_copy_resources_from_window_to_cfg("w");
    // Puts the template back to its defaults and empties its command list, but the name "w"
    // survives.
    daw_set_default_cfg_resources();
    EXPECT_EQ(Res("daw.cfg.FFT.window"), "Hanning");
    EXPECT_EQ(Res("daw.cfg.name"), "w");
    EXPECT_EQ(Res("daw.cfg.index"), "1");
    EXPECT_EQ(Commands("daw.cfg"), Lines{});
    // This is more than a check: it also generates the template's commands, so the list that was
    // empty one line above now has three.
    EXPECT_EQ(daw_cfg_resources_consistency_check(), "");
    EXPECT_EQ(Commands("daw.cfg").size(), 3u);
    daw_destroy_cfg_resources();
    EXPECT_EQ(Settings("daw.cfg"), Lines{});
    // Deleting the template does not touch the window it was copied from.
    EXPECT_EQ(Res("daw.0.FFT.window"), "triangular");
}

TEST_F(Daw, TheUpdateMacroJoinsTheStoredCommands) {
    // The first update command for an unknown name also creates the window, with slot 0, index 1
    // and the default settings checked below.
    EXPECT_EQ(Run("graph_add_update \"w\", bufd $a"), "");
    // The semicolon belongs to the stored text here and does not end the command: "bufd $c" is
    // kept for the update and not run now.
    EXPECT_EQ(Run("graph_add_update \"w\", bufd $b; bufd $c"), "");
    EXPECT_EQ(Res("daw.0.defined_by_setup"), "0");
    EXPECT_EQ(Res("daw.0.index"), "1");
    EXPECT_EQ(Res("daw.0.multi.framesize"), "4");
    EXPECT_EQ(Res("n_data_analysis_windows"), "1");
    InitUDF();
    char out[UDF_CB_EXPANSION];
    UDFSbFCmdSb("update \"w\"", out);
    EXPECT_STREQ(out, "bufd $a; bufd $b; bufd $c");

    // The flag is 0 already, so it is set to 1 to make the reset by the clear command visible.
    Set("daw.0.defined_by_setup", "1");
    EXPECT_EQ(Run("graph_clear_updates \"w\""), "");
    EXPECT_EQ(Res("daw.0.defined_by_setup"), "0");
    EXPECT_EQ(Commands("daw.0"), Lines{});
    // Commands gives an empty list for a count of zero as well, so this checks that the count
    // itself has been deleted.
    EXPECT_FALSE(ResHasValue("daw.0.update_command.n_commands"));
}

TEST_F(Daw, NamesThatCannotBeQuotedAreRefused) {
    // The compiler joins the reserved name to the strings around it. In the third line the command
    // parser sees two backslashes, and the tab in the last one is a real tab character.
    const char *lines[] = {
        "graph_add_update \"" DAW_RESERVED_NAME "\", bufd $a",
        "graph_clear_updates \"" DAW_RESERVED_NAME "\"",
        "graph_add_update \"a\\\\b\", bufd $a",
        "graph_add_update \"a\tb\", bufd $a",
    };
    for (const char *line : lines) {
        SCOPED_TRACE(line);
        std::string out = Run(line);
        EXPECT_NE(out.find("window command failed"), std::string::npos) << out;
    }
    // A refusal must come before anything is stored, so no half-made window may be left.
    EXPECT_EQ(Settings("daw"), Lines{});
    // Direct calls skip the command parser, so names with a quote or a line break can be tried as
    // well.
    EXPECT_EQ(daw_add_update_command("a\"b", "bufd $a"), 0);
    EXPECT_EQ(daw_clear_update_commands("a\nb"), 0);
    EXPECT_EQ(daw_add_new_window_resources(""), 0);
    EXPECT_EQ(daw_set_default_resources_if_it_doesnt_have_any("x\"y"), 0);
    // The counterpart without the quote is accepted, which shows that the character caused the
    // refusal above.
    EXPECT_EQ(daw_set_default_resources_if_it_doesnt_have_any("xy"), 1);
}

TEST_F(Daw, NameTablesAreInTableOrder) {
    // The tables carry no length and end with a null pointer, which stops the loop.
    auto list = [](const char *const *names) {
        Lines out;
        for (; *names; names++)
            out.push_back(*names);
        return out;
    };
    EXPECT_EQ(list(daw_get_display_styles()), (Lines{"line", "plus", "cross", "bars"}));
    EXPECT_EQ(list(daw_get_processing_modes()).size(), 7u);
    EXPECT_EQ(list(daw_get_processing_modes())[6], "FFT waterfall Complex");
    // The place in this table is the number written into the FFT commands, 3 for Blackman-Harris,
    // so reordering the names would change what is generated.
    EXPECT_EQ(list(daw_get_FFT_windows())[3], "Blackman-Harris");
    EXPECT_EQ(list(daw_get_multi_FFT_frame_sizes()).back(), "16384");
    EXPECT_EQ(list(daw_get_multi_FFT_display_modes()), (Lines{"Bars", "Lines", "Grid"}));
    EXPECT_EQ(list(daw_element_types).size(), 12u);
}

}  // namespace
