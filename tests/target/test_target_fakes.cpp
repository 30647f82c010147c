// Fakes of the register model, target memory, the symbol queries and the
// display layer for the target model's tests (strong definitions that take
// the place of the interim bodies), and the shared fixture.
#include "test_target_fakes.h"

#include <cstdlib>
#include <cstring>

#include "cmd/display/display.h"
#include "cpu/cpu.h"
#include "value/se.h"
#include "instrument/mem.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"

namespace tfake {
// Reads go through operator[], so a register that was not set reads as 0.
std::map<int, uint32_t> regs;
StackEntry onchip[16];
// Entries for full stack pointer values. They take precedence over onchip, which is indexed by the
// low four bits only.
std::map<uint32_t, StackEntry> bySp;
std::vector<std::pair<int, uint32_t>> regWrites;
int failRead = -1;
std::map<ADRT, uint32_t> mem;
std::vector<std::pair<ADRT, uint32_t>> memWrites;
SymProcedure *function;
int delta[2];
std::map<std::string, ADRT> globals;
std::string raiseFor;
std::string window;
std::vector<std::string> regWindow;

// Has to cover every variable above, since they are globals that outlive a test. TargetTest calls
// it before and after each one.
void Reset()
{
    regs.clear();
    memset(onchip, 0, sizeof onchip);
    bySp.clear();
    regWrites.clear();
    failRead = -1;
    mem.clear();
    memWrites.clear();
    function = nullptr;
    delta[0] = delta[1] = 0;
    globals.clear();
    raiseFor.clear();
    window.clear();
    regWindow.clear();
}
}  // namespace tfake

using namespace tfake;

RegValue EmGetReg(int reg)
{
    if (reg == failRead)
        UError("cannot read register %d", reg);
    uint32_t x;
    // Registers 8 and 9 are the two halves of the stack entry selected by register 5. If that
    // holds 0x13 and bySp has no such key, onchip[3] is used. Tests set these values through the
    // entries, not through regs.
    if (reg == 8 || reg == 9) {
        uint32_t sp = regs[5];
        StackEntry e = bySp.count(sp) ? bySp[sp] : onchip[sp & 0xF];
        x = reg == 8 ? e.first : e.second;
    } else {
        x = regs[reg];
    }
    RegValue r = {};
    r.ucSize = 24;
    r.value = ValFUInt32(x);
    return r;
}

int EmPutReg(int reg, RegValue value)
{
    // Keeps the low 32 bits without masking to the register's width: 0x123456ABCDEF is recorded as
    // 0x56ABCDEF.
    uint32_t x = UInt32FVal(&value.value);
    regs[reg] = x;
    regWrites.push_back({reg, x});
    return 1;
}

void GetBlock(ADRT a, DiMemValueT *units, int count)
{
    for (int i = 0; i < count; i++) {
        units[i].dvValue = ValFUInt32(mem[AdrtAddOffset(a, i)]);
        units[i].dnStatus = 0;
    }
}

void PutBlock(ADRT a, DiMemValueT *units, int count)
{
    for (int i = 0; i < count; i++) {
        uint32_t x = UInt32FVal(&units[i].dvValue);
        mem[AdrtAddOffset(a, i)] = x;
        // Logged unit by unit, so a block write looks the same as a series of PutTargetWord calls.
        memWrites.push_back({AdrtAddOffset(a, i), x});
    }
}

uint32_t GetTargetWord(ADRT a)
{
    return mem[a];
}

void PutTargetWord(ADRT a, uint32_t x)
{
    mem[a] = x;
    memWrites.push_back({a, x});
}

SymProcedure *sym_search_function_by_address(PRR *, ADRT)
{
    return function;
}

int StackDeltaFAdr(PRR *, ADRT, int kind)
{
    // The mask keeps the index within the two entries, whatever the kind.
    return delta[kind & 1];
}

int sym_search_global(PRR *, const char *name, SER *out)
{
    // Comes before the lookup, so the error is raised even for a name listed in globals.
    if (name && !raiseFor.empty() && raiseFor == name)
        UError("symbol tables broken at %s", name);
    auto it = globals.find(name ? name : "");
    if (it == globals.end())
        return 0;
    // Stores the caller's pointer, so the name must live as long as out is used.
    out->name = name;
    out->adr = it->second;
    return 1;
}

void DspPrint(int w, const char *text, int)
{
    // Window 0 collects running text, window 8 one entry per call; output to other windows is
    // dropped.
    if (w == 0 && text)
        window += text;
    if (w == 8 && text)
        regWindow.push_back(text);
}

OutputCapture::OutputCapture() : capture_{0, 0, nullptr, 0}
{
    savedFn_ = print_hook;
    savedData_ = print_hook_data;
    print_hook = print_hook_capture_output;
    // The hook writes through this pointer, so the object must stay in place while it is
    // installed. Nested captures have to end in reverse order.
    print_hook_data = &capture_;
}

OutputCapture::~OutputCapture()
{
    print_hook = savedFn_;
    print_hook_data = savedData_;
    free(capture_.text);
}

std::string OutputCapture::Text() const
{
    return capture_.text ? std::string(capture_.text, (size_t)capture_.length) : std::string();
}

namespace {
CpuTarget savedCpu;
bool savedOnce;

void ClearSettings()
{
    for (const char *name : {"#target_dependent_module", "cpu_type", "qpkstartup_target_cfg"})
        DeleteRes(name);
    DeleteAllVolatileTargetConfigRes();
}
}  // namespace

void TargetTest::SetUp()
{
    // The CPU description is saved once, before the first test can change it.
    if (!savedOnce) {
        savedCpu = vacpu56k;
        savedOnce = true;
    }
    unload_target_dependent_stuff();
    ClearSettings();
    vacpu56k = savedCpu;
    vsbFmt[0] = '\0';
    vsbCpuName[0] = '\0';
    vfWindows = 0;
    tfake::Reset();
    // Runs after vacpu56k is restored, because the basic types follow its sizes.
    InitSe();
}

void TargetTest::TearDown()
{
    unload_target_dependent_stuff();
    ClearSettings();
    vacpu56k = savedCpu;
    vsbFmt[0] = '\0';
    vfWindows = 0;
    InitSe();
    tfake::Reset();
}
