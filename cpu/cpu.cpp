// CPU set-up: the CPU target record filled from the module and the
// instrument, the CPU name behind $cpu and the file names made from it,
// memory-space keywords, and the return address of a function frame (in
// memory or on the DSP's hardware stack). The record itself, memory-space
// widths and names and the text forms of address words are the target
// description's (target/space.cpp).
//
// Every target-specific value comes from a hook of the target-dependent
// module (target/tdp_hooks.cpp); the built-in answers are the DSP56xxx
// defaults.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "record/process.h"
#include "cpu/cpu.h"
#include "value/se.h"
#include "value/ty.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "support/util.h"
#include "target/target.h"
#include "cpu/hooks.h"

char vsbCpuName[CB_CPU_NAME + 1];
char sbRegWinLabel[256];

namespace {

SER aseCpu;

const int kTkMemSpaceKeyword = 339;

int8_t SizeFBaseType(const char *name)
{
    int cb = n_bytes_from_base_type(name);
    return (int8_t)(cb < 0 ? 0 : cb > 127 ? 127 : cb);
}

void SetCpuValue(SER *se, const char *p)
{
    memcpy(se->val.value, &p, sizeof p);
}

void FormatLabel(const char *cpu)
{
    snprintf(sbRegWinLabel, sizeof sbRegWinLabel, "%s REGISTERS", cpu);
}

// The CPU-name rule: the first known name inside the text, else the text
// itself (with a warning when it is new), else the module's default. The
// result is left in vsbCpuName.
const char *ChooseCpuName(const char *text)
{
    char given[CB_CPU_NAME + 1];
    const char *t = text ? text : "";
    for (const char *const *p = vrgCpuName; p && *p; p++)
        if (strstr(t, *p)) {
            snprintf(vsbCpuName, sizeof vsbCpuName, "%s", *p);
            return vsbCpuName;
        }
    if (*t) {
        if (strcmp(t, vsbCpuName) != 0)
            Xprintf("Warning: unknown cpu type specified - %s\n", t);
        snprintf(given, sizeof given, "%s", t);
        memcpy(vsbCpuName, given, sizeof given);
        return vsbCpuName;
    }
    // The hook may write into the buffer it is given or answer a text of its own.
    given[0] = '\0';
    const char *name = get_default_cpu_name(given);
    given[CB_CPU_NAME] = '\0';
    if (name == vsbCpuName)
        return vsbCpuName;
    snprintf(vsbCpuName, sizeof vsbCpuName, "%s", name == given ? given : name);
    return vsbCpuName;
}

// --- Target memory and the hardware stack ------------------------------------

uint32_t Low32(const RegValue &r)
{
    return UInt32FVal(&r.value);
}

RegValue WithValue(RegValue r, uint32_t x)
{
    r.value = ValFUInt32(x);
    r.status = 0;
    return r;
}

void StackTooDeep()
{
    Xprintf("Hardware stack delta exceeds stack pointer offset\n");
}

// Register numbers of the register model used by the stack walk.
enum { rStackExtCtl = 4, rSP = 5, rSSH = 8, rSSL = 9, rEP = 52, rSC = 55 };

// Reads the hardware-stack entry d entries below the position *pos (-1: the
// top of the stack) into *second (and *first when given) and moves *pos to
// it. 0 when the entry does not lie on the stack: then nothing is read and
// the walk must end. The stack pointer is restored on every way out.
int HardwareStackRead(int d, ADRT *pos, uint32_t *second, uint32_t *first)
{
    RegValue ctl = EmGetReg(rStackExtCtl);
    RegValue sp = EmGetReg(rSP);
    int64_t SP = Low32(sp);
    int innermost = *pos == ADRT_NONE;
    int64_t base = innermost ? SP : (int64_t)OffsetFAdrt(*pos) - 1;
    int64_t t = base - d;
    int moved = 0;
    try {
        if (!stack_extension_is_enabled(Low32(ctl))) {
            // On chip the entry is t's low four bits; it must be one of the
            // entries 1 to SP's that the stack holds.
            int64_t top = innermost ? SP & 0xF : ((int64_t)OffsetFAdrt(*pos) & 0xF) - 1;
            int64_t idx = top - d;
            if (idx < 1 || idx > (SP & 0xF)) {
                StackTooDeep();
                return 0;
            }
            *pos = AdrtFMemSpaceOffset(1, (uint32_t)t);
            moved = 1;
            EmPutReg(rSP, WithValue(sp, (uint32_t)((SP & 0xF0) | idx)));
            *second = Low32(EmGetReg(rSSL));
            if (first)
                *first = Low32(EmGetReg(rSSH));
            moved = 0;
            EmPutReg(rSP, sp);
            return 1;
        }
        if (t <= 0 || t > SP) {
            StackTooDeep();
            *second = UINT32_MAX;
            if (first)
                *first = UINT32_MAX;
            return 0;
        }
        *pos = AdrtFMemSpaceOffset(1, (uint32_t)t);
        int xspace = stack_extension_memory_space(Low32(ctl));
        RegValue ep = EmGetReg(rEP);
        RegValue sc = EmGetReg(rSC);
        int64_t EP = Low32(ep), c = Low32(sc);
        if (c == 15 || c == 16) {
            if (SP < c) {
                StackTooDeep();
                *second = UINT32_MAX;
                if (first)
                    *first = UINT32_MAX;
                return 0;
            }
            // Spill on-chip entries into the extension memory until 14 remain.
            moved = 1;
            while (c > 14) {
                c--;
                EmPutReg(rSP, WithValue(sp, (uint32_t)(SP - c)));
                uint32_t w1 = Low32(EmGetReg(rSSH)), w2 = Low32(EmGetReg(rSSL));
                PutTargetWord(AdrtFMemSpaceOffset(xspace, (uint32_t)EP), w1);
                PutTargetWord(AdrtFMemSpaceOffset(xspace, (uint32_t)EP + 1), w2);
                EP += 2;
            }
            EmPutReg(rEP, WithValue(ep, (uint32_t)EP));
            EmPutReg(rSC, WithValue(sc, (uint32_t)c));
            moved = 0;
            EmPutReg(rSP, sp);
        }
        if (SP - c >= t) {
            ADRT at = AdrtAddOffset(AdrtFMemSpaceOffset(xspace, (uint32_t)EP),
                                    (int32_t)(2 * (t - (SP - c) - 1)));
            uint32_t w1 = GetTargetWord(at);
            uint32_t w2 = GetTargetWord(AdrtAddOffset(at, 1));
            if (first)
                *first = w1;
            *second = w2;
        } else {
            moved = 1;
            EmPutReg(rSP, WithValue(sp, (uint32_t)t));
            if (first)
                *first = Low32(EmGetReg(rSSH));
            *second = Low32(EmGetReg(rSSL));
            moved = 0;
            EmPutReg(rSP, sp);
        }
        return 1;
    } catch (...) {
        if (moved) {
            try {
                EmPutReg(rSP, sp);
            } catch (...) {
                // The first error is the one reported.
            }
        }
        throw;
    }
}

}  // namespace

SER *const vrgCpuSpc = &aseCpu;

// --- CPU set-up ----------------------------------------------------------------

void InitCpu(void)
{
    CpuTarget *c = &vacpu56k;
    c->cbChar = SizeFBaseType("char");
    c->cbShort = SizeFBaseType("short");
    c->cbInt = SizeFBaseType("int");
    c->cbLong = SizeFBaseType("long");
    c->cbLongLong = SizeFBaseType("longlong");
    c->cbPointer = SizeFBaseType("pointer");
    c->cbFloat = SizeFBaseType("float");
    c->cbDouble = SizeFBaseType("double");
    c->cbRegister = SizeFBaseType("register");
    c->cbFract = SizeFBaseType("fract");
    c->cbLongFract = SizeFBaseType("long_fract");
    c->cbMaxValue = SizeFBaseType("base_type_max");
    c->bitFieldOrder = 1;
    c->unitOrder = 1;
    c->sReserved = 10;
    c->lReserved1 = -1;
    c->lReserved2 = 0;
    c->lReserved3 = -1;
}

DiFeaturesT *InitCpuUsingGdiFeatures(DiFeaturesT *features)
{
    return features;
}

void InitCpuSpecials(void)
{
    free(const_cast<char *>(aseCpu.name));
    memset(&aseCpu, 0, sizeof aseCpu);
    aseCpu.adr = ADRT_NONE;
    aseCpu.sym = (uint32_t)stUnresolved << 26 | (uint32_t)lkZrnSystem << 22;
    aseCpu.ty[0] = (TyWord)btChar << 26 | (TyWord)tqArray << 9;
    aseCpu.name = duplicate_string("$cpu");
    ChooseCpuName(GetRes("cpu_type"));
    SetCpuValue(&aseCpu, vsbCpuName);
    FormatLabel(vsbCpuName);
}

void FreeCpuSpecials(void)
{
    free(const_cast<char *>(aseCpu.name));
    aseCpu.name = nullptr;
    memset(aseCpu.val.value, 0xFF, sizeof aseCpu.val.value);
    FormatLabel("SMC88");
}

const char *CpuNameFCpuSpecial(const SER *special)
{
    const char *p;
    memcpy(&p, special->val.value, sizeof p);
    return p;
}

const char *SetCpuSpecial(SER *special, char *text)
{
    if (text)
        for (char *p = text; *p; p++)
            *p = (char)toupper((unsigned char)*p);
    int i = 0;
    while (i < N_CPU_SPECIALS && !(special && special->name && special->name == vrgCpuSpc[i].name))
        i++;
    if (i == N_CPU_SPECIALS)
        return nullptr;
    if (i != 0)
        Death("Unexpected entry access %d in vrgCpuSpc", i);
    ChooseCpuName(text);
    SetRes("cpu_type", vsbCpuName);
    SetCpuValue(&vrgCpuSpc[0], vsbCpuName);
    FormatLabel(vsbCpuName);
    if (vfWindows)
        cpu_hooks.reg_window_label();
    return CpuNameFCpuSpecial(&vrgCpuSpc[0]);
}

const char *ValidCpuNameFCpuName(const char *text)
{
    return ChooseCpuName(text);
}

char *GenCpuDependentFname(char *dst, size_t size, const char *prefix, const char *suffix)
{
    const char *name = ChooseCpuName(GetRes("cpu_type"));
    size_t len = strlen(name);
    snprintf(dst, size, "%s%s%s", prefix ? prefix : "", len > 5 ? name + len - 5 : name,
             suffix ? suffix : "");
    return dst;
}

int testI3eCpuType(char *name)
{
    if (!name)
        return 0;
    if (test_valid_ieee_name(name))
        return 1;
    if (strlen(name) > 12)
        name[12] = '\0';
    WriteMsg("Unknown target CPU %s in application\n", name);
    return 0;
}

// The soft-reset entries of a module end at -1; a module that never says so
// is not followed further than this.
enum { kMaxSoftResetEntries = 256 };

void PrepareChipBeforeResetProgram(void)
{
    set_default_breakpoint_mode();
    for (int i = 0; i < kMaxSoftResetEntries; i++) {
        int r = get_soft_reset_register_index(i);
        if (r == -1)
            break;
        DiValueT value = ValFUInt32(get_soft_reset_register_value(i));
        // The results are not checked: a chip without the register stays as it is.
        if (r == -2) {
            ADRT a = get_soft_reset_SFR_address(i);
            AddDefaultMemSpaceToAddr(&a);
            DiMemValueT unit;
            unit.dnStatus = 0;
            ConvDiValueTToDiMemT(&value, &unit);
            gdi_DiMemoryWrite(DiAddrTFAdrt(a), &unit, 1);
        } else if (r >= 0) {
            DiRegisterValueT rv;
            ConvDiValToRegVal(&value, &rv);
            gdi_DiRegisterWrite((DiUInt32T)r, rv);
        }
    }
    set_breakpoint_mode(0);
}

// --- Memory-space keywords ----------------------------------------------------------

int TkFCpuKw(int *tk, const char *word)
{
    int n = get_number_of_memspace_keywords();
    for (int i = 0; i < n; i++)
        if (FSbCmp(word, get_name_from_memspace(i))) {
            *tk = kTkMemSpaceKeyword;
            break;
        }
    return *tk;
}

int MemspaceIdxFCpuKw(const char *word)
{
    int n = get_number_of_memspace_keywords();
    for (int i = 0; i < n; i++)
        if (FSbCmp(word, get_name_from_memspace(i)))
            return i;
    UError("CPU keyword \"%s\" lookup failed", word ? word : "");
}

ADRT *AdrFCpuKwAdr(ADRT *out, int keyword, ADRT a)
{
    int id = get_index_from_memspace(keyword);
    // The id must fit the four space bits of an address word.
    if (id < 1 || id > 15) {
        Xprintf("AdrFCpuKwAdr(): illegal memory space id %d", id);
        id = get_index_from_memspace(0);
        if (id < 1 || id > 15)
            id = 1;
    }
    *out = (ADRT)id << 27 | OffsetFAdrt(a);
    return out;
}

int PqFAdr(ADRT a)
{
    return pqFMemQual(MemSpaceFAdrt(a));
}

// --- Frame return address ----------------------------------------------------------

ADRT RetFSp(ADRT pc, ADRT sp, ADRT pos, ADRT *pos_out)
{
    SymProcedure *f = v ? cpu_hooks.function_by_address(v, pc) : nullptr;
    if (!f)
        return ADRT_NONE;
    uint32_t flags = f->pfi ? f->pfi->flags : 0;
    uint32_t word;
    if (flags & SYMFI_RET_SW_STACK) {
        ADRT at = flags & SYMFI_REENTRANT
                      ? sp
                      : AdrtFMemSpaceOffset(get_stack_mem_space(), f->pfi->adrVFP);
        word = GetTargetWord(at);
    } else {
        ADRT p = pos;
        uint32_t second = 0;
        int ok = HardwareStackRead(cpu_hooks.stack_delta(v, pc, 0), &p, &second, nullptr);
        if (pos_out)
            *pos_out = p;
        if (!ok)
            return ADRT_NONE;
        word = second;
    }
    return AdrtFMemSpaceOffset(1, OffsetFAdrt(word));
}
