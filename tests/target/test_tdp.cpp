// The target-dependent module interface: the two tables and their look-up,
// the call-backs, the built-in answers, loading, unloading and reloading
// real modules (one that fills nothing, one with 4-byte words, our tdp56k),
// the resolution of the module's name and the fatal paths.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/process.h"
#include "cpu/cpu.h"
#include "support/avl.h"
#include "support/error.h"
#include "support/files.h"
#include "support/path.h"
#include "support/res.h"
#include "target/target.h"
#include "test_target_fakes.h"

using ::testing::ExitedWithCode;

namespace {

// Exercises the interface at two levels. Some tests pass the call-backs a table context with a
// local tree root, so filling, recording and clearing of hooks can be watched directly; others
// load shared objects whose paths the build supplies as macros. Filling a hook through
// tdp_set_import records its row in the tree, and do_fini_call uses that tree to put the built-in
// answers back. Loading therefore pairs with unloading, and a second load without an unload ends
// the program. Fatal cases run inside EXPECT_EXIT, in a child process, so the parent's module
// state survives them.
const char kEmpty[] = TDP_TEST_EMPTY_MODULE;
const char kWord4[] = TDP_TEST_WORD4_MODULE;

// Adds nothing to the base fixture, but relies on it: several tests end with a module still
// loaded, and the next one must start with none.
class TdpTest : public TargetTest {};

TEST_F(TdpTest, TablesAreSortedInByteOrderAndEveryRowIsFound)
{
    // The tree root is null because a look-up records nothing. Both tables go through the same
    // look-up function, so one loop can check them both.
    TdpTableContext ic = {imports, TDP_N_IMPORTS, nullptr};
    TdpTableContext ec = {exports, TDP_N_EXPORTS, nullptr};
    for (const TdpTableContext &c : {ic, ec}) {
        for (int i = 0; i < c.count; i++) {
            // The strict comparison rules out duplicate names as well as wrong order. It is by
            // byte, so capitals sort before small letters: get_RMEM_max comes before
            // get_application_name.
            if (i > 0) {
                EXPECT_LT(strcmp(c.rows[i - 1].name, c.rows[i].name), 0) << c.rows[i].name;
            }
            // The look-up takes a pointer to a non-const context, while c is a const reference,
            // hence the copy.
            TdpTableContext copy = c;
            EXPECT_EQ(tdp_get_export(c.rows[i].name, &copy), c.rows[i].function) << c.rows[i].name;
        }
    }
    // The slot tells the two tables apart: an import row has a hook to fill, an export row has
    // none and so cannot be set.
    for (int i = 0; i < TDP_N_IMPORTS; i++)
        EXPECT_NE(imports[i].slot, nullptr) << imports[i].name;
    for (int i = 0; i < TDP_N_EXPORTS; i++)
        EXPECT_EQ(exports[i].slot, nullptr) << exports[i].name;
    // Names between, before and after the rows match nothing.
    for (const char *name : {"", "a", "check", "get_S", "get_max_instr_len_in_M", "zzz",
                             "wrap_fIsCallInstrX", "get_RMEM_max "})
        EXPECT_EQ(tdp_get_export(name, &ic), nullptr) << name;
    // With a count of zero even a name that is in the rows must not be found.
    TdpTableContext none = {imports, 0, nullptr};
    EXPECT_EQ(tdp_get_export("get_RMEM_max", &none), nullptr);
}

// Stands in for a module's function. Its 5 differs from the built-in answers it replaces here (4
// and 24), so a result shows whether the hook was used.
int Five()
{
    return 5;
}

TEST_F(TdpTest, SetImportMatchesExactlyAndRecordsEachRowOnce)
{
    AVT *root = nullptr;
    TdpTableContext ic = {imports, TDP_N_IMPORTS, &root};
    TdpTableContext ec = {exports, TDP_N_EXPORTS, &root};
    TdpFn five = reinterpret_cast<TdpFn>(&Five);
    // Refused names answer 0: two differ from the row in case alone, and construct_ADRT is a
    // service for the module, not a hook. The root staying null shows that a refusal allocates no
    // node.
    EXPECT_EQ(tdp_set_import("get_rmem_max", five, &ic), 0);
    EXPECT_EQ(tdp_set_import("GET_RMEM_MAX", five, &ic), 0);
    EXPECT_EQ(tdp_set_import("construct_ADRT", five, &ic), 0);
    EXPECT_EQ(tdp_set_import("get_RMEM_max", five, &ec), 0);  // export rows have no slot
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(get_RMEM_max(), 4);

    // Filling the same row twice succeeds both times but leaves one node, so the row is not
    // cleared twice at the end.
    EXPECT_EQ(tdp_set_import("get_RMEM_max", five, &ic), 1);
    EXPECT_EQ(tdp_set_import("get_RMEM_max", five, &ic), 1);
    EXPECT_EQ(avl_count_nodes(root), 1u);
    EXPECT_EQ(get_RMEM_max(), 5);
    // Null clears the hook; the row stays recorded.
    EXPECT_EQ(tdp_set_import("get_RMEM_max", nullptr, &ic), 1);
    EXPECT_EQ(get_RMEM_max(), 4);
    EXPECT_EQ(tdp_set_import("get_RMEM_max", five, &ic), 1);

    EXPECT_NE(tdp_get_export("construct_ADRT", &ec), nullptr);
    EXPECT_NE(tdp_get_export("write_symbol_value_to_register", &ec), nullptr);
    EXPECT_EQ(tdp_get_export("get_product_id", &ec), nullptr);

    // A null entry means there is no module function to call. The recorded hooks are still cleared
    // and the tree freed, which brings get_RMEM_max back from 5 to 4.
    EXPECT_EQ(do_fini_call(nullptr, &root), 0);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(get_RMEM_max(), 4);
}

// Serves as both the initialise and the finalise entry. It fills a hook and still answers 0, so
// the hook is set again during finalising.
int Fails(TdpSetImportFn set, TdpTableContext *imp, TdpGetExportFn, TdpTableContext *)
{
    set("get_width_from_memspace", reinterpret_cast<TdpFn>(&Five), imp);
    return 0;
}

TEST_F(TdpTest, FinaliseClearsTheFilledHooksWhateverItAnswers)
{
    // The root is given a non-null junk value on purpose: if do_ini_call kept it, the first
    // insertion would follow it as a node.
    AVT *root = reinterpret_cast<AVT *>(&root);  // do_ini_call starts from an empty tree
    ASSERT_EQ(do_ini_call(Fails, &root), 0);
    EXPECT_EQ(get_width_from_memspace(1), 5);
    // Since Fails fills the hook once more from within this call, the built-in 24 afterwards shows
    // that clearing comes after the module's entry has run.
    EXPECT_EQ(do_fini_call(Fails, &root), 0);
    EXPECT_EQ(get_width_from_memspace(1), 24);
    EXPECT_EQ(do_ini_call(nullptr, &root), 0);
}

// With a module that fills nothing every hook gives the built-in answer.
TEST_F(TdpTest, AnEmptyModuleKeepsEveryBuiltInAnswer)
{
    load_target_dependent_stuff(kEmpty);
    EXPECT_STREQ(get_current_target_dependent_module_name(), kEmpty);
    EXPECT_STREQ(id_product, "DSP56xxx debugger");
    ASSERT_NE(vrgCpuName, nullptr);
    EXPECT_STREQ(vrgCpuName[0], "56xxx");
    EXPECT_EQ(vrgCpuName[1], nullptr);
    EXPECT_EQ(cRegColsMin, 35);
    EXPECT_EQ(cLinesComReg, 35);
    // Both lengths describe the same two-word instruction: 2 units of 3 bytes make 6.
    EXPECT_EQ(get_max_instr_len_in_bytes(), 6);
    EXPECT_EQ(get_max_instr_len_in_MAUs(), 2);

    char buf[40];
    TdpOperand op = {0, -1};
    int fAdr = 0;
    EXPECT_EQ(check_config_item_return("x", "y", 1), 0);
    EXPECT_EQ(configure_target_cpu(7), 7);
    EXPECT_EQ(default_VSP_actual(), 31u);
    EXPECT_STREQ(cpu_derive_CPU_type_from_GDI_config_item("item"), "item");
    EXPECT_EQ(get_ADDRESS_BUS_MASK(3), 0xffffffu);
    EXPECT_EQ(get_RMEM_max(), 4);
    EXPECT_EQ(get_SFR_value("start_address"), 0u);
    EXPECT_STREQ(get_application_name("name"), "unknown");
    EXPECT_STREQ(get_default_cpu_name(buf), "56xxx");
    EXPECT_EQ(get_dsp56k_space_last(2), 0);
    EXPECT_EQ(get_index_from_memspace(0), 1);
    EXPECT_STREQ(get_name_from_memspace(3), "_P");
    EXPECT_EQ(get_number_of_memspace_keywords(), 1);
    EXPECT_STREQ(get_product_id(), "DSP56xxx debugger");
    EXPECT_EQ(get_soft_reset_SFR_address(0), 0u);
    EXPECT_EQ(get_soft_reset_register_index(0), -1);
    EXPECT_EQ(get_soft_reset_register_value(0), 0u);
    EXPECT_EQ(get_width_from_memspace(2), 24);
    EXPECT_EQ(get_word_len_in_bytes(), 3);
    EXPECT_EQ(is_data_memory_space(2, 5), 0);
    EXPECT_EQ(is_return_instruction(0x00000C), 0);
    EXPECT_EQ(n_bytes_from_base_type("long"), 4);
    EXPECT_EQ(specialize_register_info_field(0x1C3), 0x1C3);
    EXPECT_EQ(stack_extension_is_enabled(0xFFFFFF), 0);
    EXPECT_EQ(stack_extension_memory_space(0), 0);
    EXPECT_EQ(test_valid_ieee_name("DSP56300"), 0);
    EXPECT_STREQ(wrap_DisasmInstr(0, 0, 0), "--- unknown ---");
    TdpFn first = reinterpret_cast<TdpFn>(&Five);
    EXPECT_EQ(wrap_InitDisasm(first, nullptr), first);
    EXPECT_EQ(wrap_fIsCallInstr(0, 0), 0);
    EXPECT_EQ(wrap_field_width(6, 0, &op, &fAdr), 0);
    EXPECT_STREQ(wrap_space_to_str(buf, 2), "?:");
    // An address word holds the space number from bit 27 upwards and the offset below it, so space
    // 2 with offset 0x1234 gives 0x10001234. Excess bits are dropped rather than carried into the
    // other field: space 0x12 becomes 2 and offset 0x9123456 becomes 0x123456.
    EXPECT_EQ(construct_ADRT(2, 0x1234), (ADRT)2 << 27 | 0x1234);
    EXPECT_EQ(construct_ADRT(0x12, 0x9123456), (ADRT)2 << 27 | 0x123456);

    unload_target_dependent_stuff();
    EXPECT_EQ(_tdp56k_dll_instance(), nullptr);
    unload_target_dependent_stuff();  // not loaded: only refreshes
    EXPECT_STREQ(id_product, "DSP56xxx debugger");
}

TEST_F(TdpTest, AModuleWithFourByteWords)
{
    load_target_dependent_stuff(kWord4);
    EXPECT_EQ(get_word_len_in_bytes(), 4);
    // The byte length follows the module's word length, 2 units of 4 bytes, while the length in
    // units stays at 2.
    EXPECT_EQ(get_max_instr_len_in_bytes(), 8);
    EXPECT_EQ(get_max_instr_len_in_MAUs(), 2);
    EXPECT_EQ(_tdp56k_dlldynamic(), 1);
    // The services the module found through the get-export call-back.
    void *h = _tdp56k_dll_instance();
    ASSERT_NE(h, nullptr);
    // dlsym yields the address of a variable in the module that holds a function pointer, hence
    // the extra dereference before each call. The variables belong to the library, so they are
    // read before the reload below.
    auto found = static_cast<TdpFn *>(dlsym(h, "tdp_test_found_construct_ADRT"));
    auto bytes = static_cast<TdpFn *>(dlsym(h, "tdp_test_found_max_bytes"));
    ASSERT_TRUE(found && bytes && *found && *bytes);
    EXPECT_EQ(reinterpret_cast<tdp_construct_ADRT_fn>(*found)(3, 0x42), (ADRT)3 << 27 | 0x42);
    // The service called from the module's side gives 8, not the built-in 6, so it takes account
    // of the hook this same module filled.
    EXPECT_EQ(reinterpret_cast<tdp_get_max_instr_len_in_bytes_fn>(*bytes)(), 8);

    // Unloading clears the slot; reloading with another module starts afresh.
    reload_target_dependent_stuff(kEmpty);
    EXPECT_EQ(get_word_len_in_bytes(), 3);
    EXPECT_EQ(get_max_instr_len_in_bytes(), 6);
    EXPECT_EQ(vacpu56k.cbInt, 4);  // InitCpu ran with the empty module's answers
}

// Directory of the running test with its trailing slash, so a file name can be appended directly.
// Empty when the link cannot be read, which the caller asserts against.
std::string TestProgramDir()
{
    char exe[1024];
    // readlink writes no terminator, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return "";
    exe[n] = '\0';
    std::string s(exe);
    return s.substr(0, s.rfind('/') + 1);
}

// Walks down the sources from the strongest to the weakest. Where two are set they name different
// modules, so the reported name shows which one won. Each load is unloaded before the next, as
// loading twice is fatal.
TEST_F(TdpTest, NameResolutionOrder)
{
    // The override beats the argument.
    SetRes("#target_dependent_module", kEmpty);
    load_target_dependent_stuff(kWord4);
    EXPECT_STREQ(get_current_target_dependent_module_name(), kEmpty);
    unload_target_dependent_stuff();
    DeleteRes("#target_dependent_module");

    // The argument beats the target configuration, which is used without one.
    SetVolatileTargetConfigRes("target_dependent_module", kWord4);
    load_target_dependent_stuff(kEmpty);
    EXPECT_STREQ(get_current_target_dependent_module_name(), kEmpty);
    unload_target_dependent_stuff();
    // An empty argument counts as no argument, just as null does further down.
    load_target_dependent_stuff("");
    EXPECT_STREQ(get_current_target_dependent_module_name(), kWord4);
    unload_target_dependent_stuff();
    DeleteAllVolatileTargetConfigRes();

    // Then the start-up configuration file.
    char cfg[] = "/tmp/qpk_tdp_cfgXXXXXX";
    // mkstemp replaces the X's in place, so cfg has to be a writable array and not a pointer to a
    // literal.
    int fd = mkstemp(cfg);
    ASSERT_GE(fd, 0);
    FILE *fp = fdopen(fd, "w");
    fprintf(fp, "! a target configuration\ntarget_dependent_module: %s\n", kWord4);
    // Closing flushes the text and releases the descriptor; without it the load below could read
    // an empty file.
    fclose(fp);
    SetRes("qpkstartup_target_cfg", cfg);
    load_target_dependent_stuff(nullptr);
    EXPECT_STREQ(get_current_target_dependent_module_name(), kWord4);
    unload_target_dependent_stuff();
    remove(cfg);
    DeleteRes("qpkstartup_target_cfg");

    // An empty override names nothing.
    SetRes("#target_dependent_module", "");
    SetVolatileTargetConfigRes("target_dependent_module", kEmpty);
    load_target_dependent_stuff(nullptr);
    EXPECT_STREQ(get_current_target_dependent_module_name(), kEmpty);
    unload_target_dependent_stuff();
}

// With nothing set the module is tdp56k.so from the program's directory.
TEST_F(TdpTest, TheDefaultModuleComesFromTheProgramsDirectory)
{
    std::string dir = TestProgramDir();
    ASSERT_FALSE(dir.empty());
    relpath((dir + "test_target").c_str(), nullptr, nullptr);  // the program's directory
    char path[1024];
    DllPathNameFfname("tdp56k", path, sizeof path);
    EXPECT_EQ(std::string(path), dir + "tdp56k.so");
    load_target_dependent_stuff(nullptr);
    // The name reported is the bare one that was resolved, not the path built from it. The 5
    // keywords, against the built-in 1, show that the module's own hooks answer.
    EXPECT_STREQ(get_current_target_dependent_module_name(), "tdp56k");
    EXPECT_EQ(get_number_of_memspace_keywords(), 5);
    EXPECT_NE(test_valid_ieee_name("dsp56303"), 0);
}

TEST_F(TdpTest, LoadingTwiceIsFatal)
{
    // This first load has to happen in the parent and succeed; the statement under test is then
    // the second one.
    load_target_dependent_stuff(kEmpty);
    EXPECT_EXIT(load_target_dependent_stuff(kEmpty), ExitedWithCode(QPK_EXIT_FATAL),
                "QPK error - Target dependent code already loaded\n");
}

TEST_F(TdpTest, FailingEntriesAndMissingLibrariesAreFatal)
{
    // The variables are set inside the child's statement, so they do not leak into the cases that
    // follow. For the finalise case the load must succeed first.
    EXPECT_EXIT(
        {
            setenv("TDP_TEST_FAIL_INIT", "1", 1);
            load_target_dependent_stuff(kEmpty);
        },
        ExitedWithCode(QPK_EXIT_FATAL), "QPK error - Failed to load target dependent code\n");
    EXPECT_EXIT(
        {
            load_target_dependent_stuff(kEmpty);
            setenv("TDP_TEST_FAIL_FINI", "1", 1);
            unload_target_dependent_stuff();
        },
        ExitedWithCode(QPK_EXIT_FATAL), "QPK error - Failed to unload target dependent code\n");
    // The message shows that ".so" was appended to a name given without it.
    EXPECT_EXIT(load_target_dependent_stuff("/nonexistent/module"), ExitedWithCode(QPK_EXIT_FATAL),
                "QPK error - /nonexistent/module.so:.*No such file");
}

TEST_F(TdpTest, TheLoaderNeedsBothEntryPointsAndReportsOnce)
{
    EXPECT_EQ(_tdp56k_dllerror(), nullptr);
    // A library that opens but lacks the entry points must leave no instance behind, which the
    // null check further down confirms.
    EXPECT_EQ(_tdp56k_dllopen("libc.so.6"), -1);  // loadable, but no entry points
    const char *text = _tdp56k_dllerror();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text), "");
    // Reading the error text clears it, in the manner of dlerror, so the second call returns null.
    EXPECT_EQ(_tdp56k_dllerror(), nullptr);
    EXPECT_EQ(_tdp56k_dll_instance(), nullptr);
    // With no library open the entry wrapper answers 0 instead of calling through an unset
    // pointer.
    EXPECT_EQ(tdp56k_Initialize(tdp_set_import, nullptr, tdp_get_export, nullptr), 0);
    ASSERT_EQ(_tdp56k_dllopen(kEmpty), 0);
    EXPECT_EQ(_tdp56k_dllerror(), nullptr);
    _tdp56k_dllclose();
}

// Without an instrument the writes fail and abandon the command; a missing
// symbol writes nothing.
TEST_F(TdpTest, WriteExportsReportFailedWrites)
{
    PRR prr{};
    // v is a global pointer to the current process record. It is aimed at a local record here, so
    // it must be restored before the function returns.
    PRR *savedV = v;
    v = &prr;
    tfake::globals["F_CFG"] = (ADRT)2 << 27 | 0x10;
    EXPECT_EQ(UErrorText([] { write_symbol_value_to_register("missing", 4); }), "<no error>");
    EXPECT_EQ(UErrorText([] { write_symbol_value_to_SFR("missing", "M_BCR", 0); }), "<no error>");
    std::string reg = UErrorText([] { write_symbol_value_to_register("F_CFG", 4); });
    // rfind with position 0 tests for a prefix; the reason that follows the colon is left open.
    EXPECT_EQ(reg.rfind("Cannot configure control registers: ", 0), 0u) << reg;
    std::string sfr = UErrorText([] { write_symbol_value_to_SFR("F_CFG", "", (ADRT)2 << 27 | 0xFFFB); });
    EXPECT_EQ(sfr.rfind("Cannot configure expansion port control registers: ", 0), 0u) << sfr;
    v = savedV;
}

// A service that raises a user error inside a hook does not unwind through
// the module: the error is raised once the hook has returned.
bool hookFinished;
// Set by FillConfigure during initialising and called by ConfigureHook, so do_ini_call has to come
// before the hook runs.
tdp_get_symbol_value_fn moduleGetSymbol;

void ConfigureHook()
{
    // A start value other than zero makes it visible that the failed look-up clears the word. To
    // the hook the error looks like a missing symbol: answer 0, word 0.
    uint32_t word = 99;
    EXPECT_EQ(moduleGetSymbol("boom", &word), 0);
    EXPECT_EQ(word, 0u);
    hookFinished = true;
}

// Plays the module's initialise entry: it fetches a service from the export table, fills one hook,
// and passes on the 1 that set returns as its own success.
int FillConfigure(TdpSetImportFn set, TdpTableContext *imp, TdpGetExportFn get,
                  TdpTableContext *exp)
{
    moduleGetSymbol = reinterpret_cast<tdp_get_symbol_value_fn>(get("get_symbol_value", exp));
    return set("configure_target_cpu", reinterpret_cast<TdpFn>(&ConfigureHook), imp);
}

TEST_F(TdpTest, UserErrorsInsideAHookWaitUntilItReturns)
{
    PRR prr{};
    PRR *savedV = v;
    v = &prr;
    tfake::globals["F_START"] = (ADRT)1 << 27 | 0x40;
    uint32_t word = 0;
    EXPECT_EQ(get_symbol_value("F_START", &word), 1);
    EXPECT_EQ(word, (ADRT)1 << 27 | 0x40);
    EXPECT_EQ(get_symbol_value("missing", &word), 0);
    EXPECT_EQ(word, 0u);

    AVT *root = nullptr;
    ASSERT_EQ(do_ini_call(FillConfigure, &root), 1);
    ASSERT_NE(moduleGetSymbol, nullptr);
    tfake::raiseFor = "boom";
    hookFinished = false;
    // The hook runs to its end first, then the held error is raised to this caller. hookFinished
    // would stay false if the error had unwound through the hook.
    std::string err = UErrorText([] { configure_target_cpu(3); });
    EXPECT_TRUE(hookFinished);
    EXPECT_EQ(err, "symbol tables broken at boom");
    // Takes ConfigureHook out again and frees the tree, so later tests get the built-in answer.
    do_fini_call(nullptr, &root);
    v = savedV;
}

}  // namespace
