// Loading programs on the demo in our simulator: the load_application
// sequence as the command lines it runs, the working directory and step mode
// around good and failing loads, the position report, the load and download
// commands and the image read back from the target.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/defaults.h"
#include "cmd/load.h"
#include "cmd/loadcmd.h"
#include "cmd/nw.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "expr/macro.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "loader/ieee.h"
#include "loader/ieee_rd.h"
#include "support/error.h"
#include "cmd/playback.h"
#include "cmd/shell_hooks.h"
#include "support/files.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Defined for address-sanitizer builds alone, because the leak check below calls into the
// sanitizer's runtime, which other builds do not link.
#define QPK_LEAK_CHECK 1
#endif

namespace fs = std::filesystem;

namespace {

// Deleted before and after each test. A setting that a new test writes belongs in this list, or
// its value would carry over into the tests that follow.
const char *const kLoadSettings[] = {
    "load_application_target_reset", "load_application_download", "#autostart_dn_once",
    "load_application_file", "load_application_bias", "load_application_break_on_exit",
    "load_application_program_reset", "load_application_goto_main", "#case_user_sym_search",
    "load_application_statistics", "load_application_signal", "load_application_autostart",
    "#autostart_once", "macro_autoload", "macro_file", "R_TBOX_01", "tbox_01_macro", "R_TBOX_02",
    "tbox_02_macro", "R_TBOX_03", "tbox_03_macro"};

// Each test starts in scratch/elsewhere while the demo is copied to scratch/prog, so a load that
// moves the working directory, or wrongly leaves it, shows in fs::current_path().
class LoadSim : public ExprSim {
protected:
    // Both stay empty when SetUp ends early. TearDown tests for that before it changes directory
    // or deletes anything.
    fs::path start, scratch;
    int savedStep = 0;

    void SetUp() override {
        ExprSim::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here before the setup goes on.
        if (HasFatalFailure())
            return;
        if (access(DemoAbsPath().c_str(), R_OK) != 0)
            GTEST_SKIP() << DemoAbsPath() << " is missing";
        start = fs::current_path();
        // The process id and the test name keep test programs that run side by side out of each
        // other's files.
        scratch = fs::temp_directory_path() /
                  ("qpk_load_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a directory of the same name may be left from an
        // earlier run.
        fs::remove_all(scratch);
        fs::create_directories(scratch / "elsewhere");
        fs::current_path(scratch / "elsewhere");
        savedStep = StepType;
        // An empty record, as the debugger starts with.
        PrResetRecord(v);
        // The count is global. The tests of the working directory expect exactly 1 after their one
        // load.
        SetLoadCount(0);
        for (const char *name : kLoadSettings)
            DeleteRes(name);
        Output();
    }
    // Runs after a skipped or failed SetUp too. The record file lies in the scratch directory, so
    // it is closed first, and the working directory is left before the tree is removed.
    void TearDown() override {
        if (vfpRecord)
            SetRecord(nullptr, 0);
        for (const char *name : kLoadSettings)
            DeleteRes(name);
        StepType = savedStep;
        SetLoadCount(0);
        if (!start.empty())
            fs::current_path(start);
        if (!scratch.empty())
            fs::remove_all(scratch);
        ExprSim::TearDown();
    }

    // Copies the demo (and its source) into the scratch directory; the copy.
    std::string CopyDemo(const std::string &dir = "prog") {
        fs::create_directories(scratch / dir);
        // Overwriting lets a test copy the demo twice into the same directory; without the option
        // the second copy would throw.
        fs::copy_file(DemoAbsPath(), scratch / dir / "demo.abs",
                      fs::copy_options::overwrite_existing);
        return (scratch / dir / "demo.abs").string();
    }
    // Runs a line; its output.
    std::string Line(const char *text, int expected = 1) {
        // The tests pass 0 as the expected result for a line that fails and leave the default of 1
        // for one that runs through.
        EXPECT_EQ(HandleCmdInputWoLockingGdi(text), expected) << text;
        // Taking the output also empties it, so the next call sees nothing of this line.
        return Output();
    }
    // Runs LoadProgram (or fn) with the command lines it runs recorded;
    // those lines.
    std::vector<std::string> Sequence(void (*fn)(void) = LoadProgram) {
        // The lines are carried out as well as recorded, so a sequence really loads the program
        // and changes the settings. Text they print stays pending until the next call of Output.
        std::string rec = (scratch / "rec.cmd").string();
        SetRecord(rec.c_str(), 1);
        fn();
        // Closing the record before the file is read makes sure the last lines have reached it.
        SetRecord(nullptr, 0);
        std::ifstream in(rec);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    // Reads one 24-bit unit past the memory cache. The unit lies in bytes 5 to 7, high byte first:
    // 0x12, 0x34, 0x56 give 0x123456.
    static uint32_t Word(ADRT a) {
        DiMemValueT u{};
        EXPECT_EQ(gdi_DiMemoryRead(DiAddrTFADRT(a), &u, 1), DI_OK);
        uint32_t w = 0;
        for (int i = 5; i < 8; i++)
            w = w << 8 | u.dvValue.b[i];
        return w;
    }
    // The inverse of Word: fills bytes 7 down to 5 from the low end of the word, so bits above the
    // 24th are dropped. The debugger's cache does not learn of the write here, which is why
    // callers invalidate it afterwards.
    static void Poke(ADRT a, uint32_t word) {
        DiMemValueT u{};
        for (int i = 7; i >= 5; i--, word >>= 8)
            u.dvValue.b[i] = (uint8_t)word;
        EXPECT_EQ(gdi_DiMemoryWrite(DiAddrTFADRT(a), &u, 1), DI_OK);
    }
};

// The load records of a program file: address and 24-bit units.
struct LoadRecord {
    // Address of the first unit; unit i lies at AdrtAddOffset(at, i).
    ADRT at;
    std::vector<uint32_t> units;
};

// Reads the file with the loader's own reader, which works on the global v, so a local record
// takes its place for the time of the read. An unreadable or damaged file gives an empty list,
// which callers must check before they use the first record.
std::vector<LoadRecord> ReadLoadRecords(const std::string &path) {
    std::vector<LoadRecord> out;
    FILE *fp = fopen(path.c_str(), "rb");
    if (!fp)
        return out;
    PRR reader{};
    reader.fpAbs = fp;
    PRR *saved = v;
    v = &reader;
    // Done before and again after the read, so that neither this read nor the next load continues
    // from the reader state of another file.
    ieee_rd_init(0);
    try {
        // An error in the reader arrives as QpkUnwind. The recovery point has to be inside the try
        // block, so that it is gone again before v is put back.
        RecoveryPoint rp;
        if (InitIeeeDownload(1, nullptr, nullptr) == 1) {
            uint8_t *data = nullptr;
            ADRT at = 0;
            for (int n; (n = GetIeeeLoadRecord(0, &data, &at)) > 0;) {
                LoadRecord r{at, {}};
                // Three bytes make a unit, high byte first. Left-over bytes are ignored: with n =
                // 7 the loop takes i = 0 and i = 3 and stops at 6.
                for (int i = 0; i + 2 < n; i += 3)
                    r.units.push_back((uint32_t)data[i] << 16 | (uint32_t)data[i + 1] << 8 |
                                      data[i + 2]);
                out.push_back(r);
            }
        }
    } catch (const QpkUnwind &) {
        // A partial list would make a test compare only part of the image and still pass.
        out.clear();
    }
    // Reached on success and on error alike, as the handler above does not rethrow. Otherwise v
    // would point to a local variable that is gone.
    v = saved;
    ieee_rd_init(0);
    fclose(fp);
    return out;
}

// --- The load_application sequence ---------------------------------------------------

TEST_F(LoadSim, TheOneShotDownloadIssuesLoadOnceThenTheSymbolsOnly) {
    std::string demo = CopyDemo();
    SetRes("load_application_file", demo.c_str());
    SetBoolRes("#autostart_dn_once", 1);
    // The flag turns the symbol command into the full load and is cleared by the first run, so the
    // same call gives the other command the second time.
    EXPECT_EQ(Sequence(), std::vector<std::string>{"load " + demo});
    EXPECT_FALSE(GetBoolRes("#autostart_dn_once"));
    EXPECT_EQ(Sequence(), std::vector<std::string>{"N " + demo});
}

TEST_F(LoadSim, TheSequenceFollowsTheSettings) {
    std::string demo = CopyDemo();
    struct Case {
        const char *bias;
        bool reset, gotoMain, targetReset;
        // The target reset is not part of it, since "rst" comes before the file is named. The last
        // case therefore expects rst, N with the file, n 5, prst, s.
        std::vector<std::string> tail;  // the lines after "N <file>"
    } cases[] = {
        {"", false, false, false, {}},
        {"0x10", false, false, false, {"n 0x10"}},
        // Stepping to main needs the program reset first.
        {"", false, true, false, {}},
        {"", true, false, false, {"prst"}},
        {"", true, true, false, {"prst", "s"}},
        {"5", true, true, true, {"n 5", "prst", "s"}},
    };
    // Each round writes all five settings, so no case depends on the one before it.
    for (const Case &c : cases) {
        SetRes("load_application_file", demo.c_str());
        SetRes("load_application_bias", c.bias);
        SetBoolRes("load_application_program_reset", c.reset);
        SetBoolRes("load_application_goto_main", c.gotoMain);
        SetBoolRes("load_application_target_reset", c.targetReset);
        std::vector<std::string> want;
        if (c.targetReset)
            want.push_back("rst");
        want.push_back("N " + demo);
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(Sequence(), want) << "bias '" << c.bias << "' reset " << c.reset << " main "
                                    << c.gotoMain;
    }
}

// The bias and the program reset would add "n 0x10" and "prst" if the sequence went on. The
// failing line itself is still recorded, because recording does not depend on its result.
TEST_F(LoadSim, AFailedLoadLineEndsTheSequence) {
    SetRes("load_application_file", (scratch / "nosuch.abs").c_str());
    SetRes("load_application_bias", "0x10");
    SetBoolRes("load_application_program_reset", 1);
    EXPECT_EQ(Sequence(), std::vector<std::string>{"N " + (scratch / "nosuch.abs").string()});
}

// The name and the bias become text of a command line, where a semicolon, a brace or a line end
// would change what is run. The first case would otherwise run "q y" as a command of its own.
TEST_F(LoadSim, ANameOrBiasThatWouldEndTheLineIsRefused) {
    std::string demo = CopyDemo();
    struct Case {
        std::string file, bias;
    } cases[] = {
        {demo + ";q y", ""}, {demo + "}", ""}, {"{" + demo, ""}, {demo + "\nq y", ""},
        {demo, "1;q y"}, {demo, "{2}"}, {demo, "3\r"},
    };
    for (const Case &c : cases) {
        simfake::boxes.clear();
        // Valid values first: if the store rejects one of the next two, nothing of the previous
        // case is left in either setting.
        SetRes("load_application_file", demo.c_str());
        SetRes("load_application_bias", "");
        try {
            RecoveryPoint rp;
            SetRes("load_application_file", c.file.c_str());
            SetRes("load_application_bias", c.bias.c_str());
        } catch (const QpkUnwind &) {
            // The store itself keeps line ends out.
            Output();
            // A value that the store rejects never reaches the sequence, so there is no message
            // box to look for.
            continue;
        }
        // With this set, "rst" would be the first line. An empty record thus shows that the values
        // are checked before the target is touched.
        SetBoolRes("load_application_target_reset", 1);
        EXPECT_TRUE(Sequence().empty()) << c.file << " / " << c.bias;
        ASSERT_EQ(simfake::boxes.size(), 1u);
        EXPECT_NE(simfake::boxes[0].find("not loaded"), std::string::npos) << simfake::boxes[0];
    }
    EXPECT_FALSE(application_is_loaded(v));
}

// --- LoadSymbols ----------------------------------------------------------------------------

TEST_F(LoadSim, AnAbsoluteLoadMakesTheProgramsDirectoryTheWorkingDirectory) {
    std::string demo = CopyDemo();
    try {
        RecoveryPoint rp;
        // Called without the command interpreter, so the test has to provide the recovery point
        // that an error unwinds to.
        load_program_symbols(demo.c_str());
    } catch (const QpkUnwind &) {
        FAIL() << Output();
    }
    EXPECT_EQ(fs::current_path(), scratch / "prog");
    // Only the file name is kept, which is enough because the working directory is now the
    // program's. The setting checked below keeps the full path.
    EXPECT_STREQ(v->sbProgram, "demo.abs");
    EXPECT_EQ(vpr, v);
    EXPECT_EQ(std::string(GetRes("load_application_file")), demo);
    EXPECT_EQ(LoadCount(), 1);
}

TEST_F(LoadSim, ARelativeLoadFromAnotherDirectoryKeepsTheImageReachable) {
    // "load ../prog/demo.abs": the symbols move the working directory, the
    // download still reads the file the command named.
    std::string demo = CopyDemo();
    std::vector<LoadRecord> records = ReadLoadRecords(demo);
    ASSERT_FALSE(records.empty());
    // The complement differs from the record in every bit, so finding the right word after the
    // load proves that the download wrote it. For example 0x0000FF becomes 0xFFFF00.
    Poke(records[0].at, ~records[0].units[0] & 0xFFFFFF);
    // Poke went past the cache, so anything it holds for this address from before is dropped ahead
    // of the load.
    mem_invalidate_cache();
    Line("load ../prog/demo.abs");
    EXPECT_EQ(fs::current_path(), scratch / "prog");
    EXPECT_TRUE(application_is_loaded(v));
    mem_invalidate_cache();
    EXPECT_EQ(Word(records[0].at), records[0].units[0]);
}

TEST_F(LoadSim, ADamagedCopyLeavesNoProgramAndMachineSteppingUntilAGoodLoad) {
    std::string demo = CopyDemo();
    {
        // The header and a little of the file: the load fails part-way.
        std::ifstream in(demo, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fs::create_directories(scratch / "bad");
        // The stream is a temporary that is destroyed, and so flushed and closed, at the end of
        // this statement. The load below reads the complete fragment.
        std::ofstream(scratch / "bad" / "demo.abs", std::ios::binary)
            << bytes.substr(0, bytes.size() / 3);
    }
    // 1 is source stepping and 2 machine stepping, as the messages and values checked below show.
    StepType = 1;
    std::string bad = (scratch / "bad" / "demo.abs").string();
    std::string out = Line(("N " + bad).c_str(), 0);
    EXPECT_NE(out.find("Updating step mode to machine step\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Program not loaded"), std::string::npos) << out;
    EXPECT_EQ(StepType, 2);
    // A failed load must leave the directory alone, although the damaged file was named by a path
    // into another one.
    EXPECT_EQ(fs::current_path(), scratch / "elsewhere");
    EXPECT_FALSE(application_is_loaded(v));
    EXPECT_EQ(v->pid, 0);
#ifdef QPK_LEAK_CHECK
    // What the record held before it was reset is released.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif

    // A second failure keeps the mode the user chose to come back to.
    out = Line(("N " + bad).c_str(), 0);
    EXPECT_EQ(out.find("Updating step mode"), std::string::npos) << out;

    // The good load returns to mode 1 after two failures. Had the second failure saved the mode
    // again, it would have saved 2 and the user's choice would be lost.
    out = Line(("N " + demo).c_str());
    EXPECT_NE(out.find("Updating step mode to source step\n"), std::string::npos) << out;
    EXPECT_EQ(StepType, 1);
    EXPECT_EQ(fs::current_path(), scratch / "prog");
    EXPECT_TRUE(application_is_loaded(v));
}

TEST_F(LoadSim, AProgramAtItsStartAddressOutsideEveryFunctionSaysSo) {
    std::string demo = CopyDemo();
    Line(("N " + demo).c_str());
    ADRT entry = v->hdr.entrypoint;
    ASSERT_NE(entry, ADRT_NONE);
    // Precondition of the test: if a function covered the start address, the position would not be
    // reported as the bare start address.
    ASSERT_EQ(sym_search_function_by_address(v, entry), nullptr);
    // Sets the program counter by hand, so the report does not depend on where the simulator
    // happened to stand.
    ASSERT_TRUE(SetReg(REG_PC, OffsetFAdrt(entry)));
    std::string out = Line("N");
    EXPECT_NE(out.find(std::string("At start address ") + SbFAdr(entry) + "\n"),
              std::string::npos)
        << out;
}

TEST_F(LoadSim, ThePositionShownInsideAFunctionKeepsTheRestOfTheLine) {
    std::string demo = CopyDemo();
    Line(("N " + demo).c_str());
    SymProcedure *square = sym_search_function_by_name(v, "square");
    ASSERT_NE(square, nullptr);
    // The counterpart of the test before: the program counter is at the first address of a
    // function, and a second command follows on the same line.
    ASSERT_TRUE(SetReg(REG_PC, OffsetFAdrt(square->adr)));
    std::string out = Line("N; I");
    EXPECT_NE(out.find("Debugging demo.abs, 3 files 4 procedures\n"), std::string::npos) << out;
}

TEST_F(LoadSim, NoNameOfASymbolFileIsAnError) {
    std::string out;
    try {
        RecoveryPoint rp;
        LoadSymbols("");
    } catch (const QpkUnwind &) {
        out = Output();
    }
    // Filled only in the handler, so a call that returned normally would leave it empty and fail
    // here too.
    EXPECT_EQ(out, "No name of symbol file specified\n");
}

// --- The commands -----------------------------------------------------------------------

TEST_F(LoadSim, NWithoutANameReloadsTheProgram) {
    std::string demo = CopyDemo();
    Line(("N " + demo).c_str());
    // A table the reload rebuilds: it must not be the one of the first load.
    v->loadStats[PR_STAT_FUNCTIONS] = 0;
    // The first load made the program's directory the working directory, so the bare name demo.abs
    // is found although the test started elsewhere.
    Line("N");
    EXPECT_STREQ(v->sbProgram, "demo.abs");
    EXPECT_GT(v->loadStats[PR_STAT_FUNCTIONS], 0u);
    EXPECT_EQ(fs::current_path(), scratch / "prog");
    EXPECT_EQ(Line("N nosuch", 0), "File \"nosuch\" not found");
}

TEST_F(LoadSim, DnAfterTheProgramFileWentSaysItDisappeared) {
    std::string demo = CopyDemo();
    // No program has been loaded yet, so there is no remembered name to fall back on.
    EXPECT_EQ(Line("dn", 0), "Filename missing");
    Line(("N " + demo).c_str());
    fs::remove(demo);
    // The name comes from the loaded program, hence "disappeared". In the next line the command
    // names the file itself, and the message is "not found".
    EXPECT_EQ(Line("dn", 0), "File \"demo.abs\" disappeared");
    EXPECT_EQ(Line("dnm _X nosuch.abs", 0), "File \"nosuch.abs\" not found");
    EXPECT_EQ(Line("dnm 3", 0), "Memory space expected");
}

TEST_F(LoadSim, TheDownloadedImageEqualsTheFilesLoadRecords) {
    std::string demo = CopyDemo();
    std::vector<LoadRecord> records = ReadLoadRecords(demo);
    ASSERT_FALSE(records.empty());
    // Spoils every unit the file will load, so a unit that the download leaves out cannot match by
    // chance.
    for (const LoadRecord &r : records)
        for (size_t i = 0; i < r.units.size(); i++)
            Poke(AdrtAddOffset(r.at, (int)i), ~r.units[i] & 0xFFFFFF);
    mem_invalidate_cache();
    Line(("load " + demo).c_str());
    mem_invalidate_cache();
    size_t units = 0;
    for (const LoadRecord &r : records)
        for (size_t i = 0; i < r.units.size(); i++, units++)
            ASSERT_EQ(Word(AdrtAddOffset(r.at, (int)i)), r.units[i])
                << SbFAdr(AdrtAddOffset(r.at, (int)i));
    // The comparison loop passes with next to nothing to compare, so the number of units is
    // checked as well.
    EXPECT_GT(units, 10u);
}

TEST_F(LoadSim, DnIntoANamedSpacePutsTheImageThere) {
    std::string demo = CopyDemo();
    std::vector<LoadRecord> records = ReadLoadRecords(demo);
    ASSERT_FALSE(records.empty());
    const LoadRecord &code = records.front();
    ASSERT_EQ(MemSpaceFAdrt(code.at), 1);  // the program's code lies in P
    // Every record goes to Y, the data too: a unit no data record reaches.
    ADRT inY = AdrtFMemSpaceOffset(3, OffsetFAdrt(code.at) + 2);
    Poke(inY, ~code.units[2] & 0xFFFFFF);
    mem_invalidate_cache();
    Line(("dnm _Y " + demo).c_str());
    mem_invalidate_cache();

    EXPECT_EQ(Word(inY), code.units[2]);
    // The code must not have gone to its own address in P as well.
    EXPECT_NE(Word(code.at), code.units[0]);
}

TEST_F(LoadSim, ASecondLoadLeavesNoBreakpointOfTheFirstInTheTarget) {
    std::string demo = CopyDemo();
    Line(("load " + demo).c_str());
    SymProcedure *sum = sym_search_function_by_name(v, "sum_squares");
    ASSERT_NE(sum, nullptr);
    ASSERT_NE(bp_qpk_add_temporary_breakpoint_at_ADRT(v->bpAdmin, sum->adr), nullptr);
    // Puts the breakpoint into the target's memory, not just the table. The N that follows loads
    // symbols without writing the code again, so it has to take the breakpoint out itself.
    ASSERT_EQ(bp_admin_install_breakpoints(v->bpAdmin), 0);
    Line(("N " + demo).c_str());
    // sum_squares runs before square: a breakpoint left in the target there
    // would stop the run first.
    SymProcedure *square = sym_search_function_by_name(v, "square");
    ASSERT_NE(square, nullptr);
    RunProgramTo(square->adr);
}

// --- Autostart --------------------------------------------------------------------------

TEST_F(LoadSim, AutostartWithoutAFileSaysSoAndClearsTheOneShot) {
    SetBoolRes("#autostart_once", 1);
    EXPECT_TRUE(Sequence(nw_autostart).empty());
    ASSERT_EQ(simfake::boxes.size(), 1u);
    EXPECT_EQ(simfake::boxes[0], "Cannot load application because there is no application filename");
    EXPECT_FALSE(GetBoolRes("#autostart_once"));
    // The early end of the autostart must still release the interpreter, or no later command could
    // run.
    EXPECT_FALSE(CmdInterpreterBusy());
}

TEST_F(LoadSim, AutostartLoadsTheProgramAsTheSettingsSay) {
    std::string demo = CopyDemo();
    SetRes("load_application_file", demo.c_str());
    SetBoolRes("#autostart_once", 1);
    // The two flags work together: #autostart_once makes the start load at all, and
    // #autostart_dn_once makes it "load" in place of "N".
    SetBoolRes("#autostart_dn_once", 1);
    EXPECT_EQ(Sequence(nw_autostart), std::vector<std::string>{"load " + demo});
    EXPECT_TRUE(application_is_loaded(v));
    EXPECT_FALSE(GetBoolRes("#autostart_once"));
    // Once only: the next start loads nothing.
    EXPECT_TRUE(Sequence(nw_autostart).empty());
}

TEST_F(LoadSim, ToolBoxMacrosAndTheMacroFileDefineOnlyWhatIsNotDefined) {
    InitUDF();
    // Defined beforehand, so that both the tool box entry and the line in the macro file meet an
    // existing tb2 and must leave it as it is.
    InsertUDF("tb2", "x");
    Output();
    SetRes("R_TBOX_01", "tb1");
    SetRes("tbox_01_macro", "I");
    SetRes("R_TBOX_02", "tb2");
    SetRes("tbox_02_macro", "y");
    SetRes("R_TBOX_03", "tb3");  // no body: nothing to define
    std::string file = (scratch / "m.cmd").string();
    // Of these lines only mf1 and mf2 give a definition: tb2 exists, "noblank" and "set one" have
    // no body, and the fifth is too long. The last has no line end and must still be read.
    std::ofstream(file) << "set mf1 \"I\"\nset tb2 \"z\"\nnoblank\nset one\n"
                        << "set long \"" << std::string(1100, 'a') << "\"\nset mf2 \"I\"";
    SetBoolRes("macro_autoload", 1);
    SetRes("macro_file", file.c_str());
    std::vector<std::string> lines = Sequence(nw_autostart);
    // A line longer than 1024 characters is named and skipped: cut, it
    // would define something else.
    EXPECT_EQ(lines, (std::vector<std::string>{"set tb1 \"I\"", "set mf1 \"I\"", "set mf2 \"I\""}));
    EXPECT_NE(Output().find(file + ":5: line too long"), std::string::npos);
    EXPECT_TRUE(simfake::boxes.empty());

    DeleteRes("R_TBOX_01");
    SetRes("macro_file", (scratch / "nosuch.cmd").c_str());
    EXPECT_TRUE(Sequence(nw_autostart).empty());
    ASSERT_EQ(simfake::boxes.size(), 1u);
    EXPECT_NE(simfake::boxes[0].find("could not be opened"), std::string::npos);
    // Macros are global and are not among the settings that the fixture deletes.
    DeleteAllUDF();
}

// --- Progress windows -------------------------------------------------------------------

// The window is the progress indicator's: the recovery of the abandoned
// command closes it, and the next load opens and closes its own.
int vCreated, vClosed;
PROBAR CountCreate(const char *, const char *) {
    // Only its address matters, as a handle that is not null. Being static, it is the same for
    // each window.
    static char window;
    vCreated++;
    return reinterpret_cast<PROBAR>(&window);
}
void CountClose(PROBAR, const char *) { vClosed++; }

TEST_F(LoadSim, AFailedLoadClosesItsProgressWindowAndTheNextLoadHasItsOwn) {
    std::string demo = CopyDemo();
    fs::create_directories(scratch / "bad");
    std::ofstream(scratch / "bad" / "demo.abs") << "not a program";
    // The hooks are global and are put back by hand at the end. The checks in between are EXPECTs,
    // which do not leave the test, so the restoring lines are reached.
    auto savedCreate = shell_hooks.probar_create;
    auto savedClose = shell_hooks.probar_close;
    shell_hooks.probar_create = CountCreate;
    shell_hooks.probar_close = CountClose;
    vCreated = vClosed = 0;
    Line(("N " + (scratch / "bad" / "demo.abs").string()).c_str(), 0);
    EXPECT_FALSE(load_progress_window_is_open());
    EXPECT_EQ(vCreated, 1);
    EXPECT_EQ(vClosed, 1);
    Line(("load " + demo).c_str());
    EXPECT_FALSE(load_progress_window_is_open());
    EXPECT_EQ(vCreated, 2);
    EXPECT_EQ(vClosed, 2);
    shell_hooks.probar_create = savedCreate;
    shell_hooks.probar_close = savedClose;
}

// The download's progress reaches the window "load" opened, whose setters
// pump the events (a Cancel is seen only there).
PROBAR vMoved;
// -1 is no position of a bar, so it tells a hook that was never called from one called with 0.
long vLastPosition = -1;
void RecordPosition(PROBAR bar, long position) {
    vMoved = bar;
    vLastPosition = position;
}

TEST_F(LoadSim, TheDownloadMovesTheBarOfTheWindowLoadOpened) {
    std::string demo = CopyDemo();
    auto saved = shell_hooks.probar_set_new_position;
    shell_hooks.probar_set_new_position = RecordPosition;
    vMoved = nullptr;
    vLastPosition = -1;
    Line(("load " + demo).c_str());
    shell_hooks.probar_set_new_position = saved;
    // Relies on the create hook giving the same handle at each call, so calling it once more names
    // the window that the load had opened.
    EXPECT_EQ(vMoved, shell_hooks.probar_create("", ""));
    EXPECT_EQ(vLastPosition, 100) << "the end of the download did not reach the window";
}

}  // namespace
