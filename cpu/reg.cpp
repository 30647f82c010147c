// The register model: loading the register description file, register reads
// and writes (instrument registers, memory-mapped registers, the pseudo
// registers), and the lookups over the tables.
//
// Owns the name pool, RegTab, RegDescrTab, vrgReg, the iterator position, the
// register-image list and the location text buffer. Every use of a
// description byte goes through the module's specialize_register_info_field
// hook.
#include "cpu/reg.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cpu/cpu.h"
#include "record/process.h"
#include "value/se.h"
#include "value/ty.h"
#include "support/error.h"
#include "support/files.h"
#include "support/output.h"
#include "target/target.h"
#include "cpu/hooks.h"

int viregMax;
RegDescr *RegDescrTab;
const char **RegTab;
SER *vrgReg;
RegImgRecord *vRegImgList;

static char *vsbRegPool;
static uint32_t vcbRegPool;
static int viregNext; // RegEntryFrgRegTab's position
static char vsbSFRIndex[256];

enum { kHeaderBytes = 11, kDescrBytes = 5 };

// --- Descriptions ---------------------------------------------------------------------

static bool InModel(int reg) {
    return reg >= 0 && reg < viregMax && RegDescrTab;
}

int get_specialized_register_info(int reg) {
    if (!InModel(reg)) return REG_KIND_HIDDEN;
    return specialize_register_info_field(RegDescrTab[reg].info) & 0xFF;
}

static int WidthFInfo(int info) {
    int code = (info >> 3) & 7;
    return code ? 8 * code : 1;
}

// A number the model does not describe gets the CPU's register size.
int GetRegisterWidth(int reg) {
    reg &= 0xFFFF;
    if (!InModel(reg)) return vcpuTarget->cbRegister * 8;
    return WidthFInfo(get_specialized_register_info(reg));
}

int IsExecReg(int reg) {
    return InModel(reg) && RegKindFInfo(get_specialized_register_info(reg)) == REG_KIND_INSTRUMENT;
}

int IsSFRReg(int reg) {
    return InModel(reg) && RegKindFInfo(get_specialized_register_info(reg)) == REG_KIND_MEMORY;
}

int IsHiddenReg(int reg) {
    return RegKindFInfo(get_specialized_register_info(reg)) == REG_KIND_HIDDEN;
}

const char *RegNameFRegTabIdx(int idx) {
    return InModel(idx) && RegTab ? RegTab[idx] : "OoB";
}

int RegTabIdxFRegName(const char *name) {
    if (name && RegTab)
        for (int i = 0; i < viregMax; i++)
            if (strcmp(RegTab[i], name) == 0) return i;
    return 0xFFFF;
}

const char *EmTargetRegNameFSymtabRegName(const char *name) {
    if (name && name[0] == '$' && name[1] != '\0') return name + 1;
    return name;
}

int regIndexFObjFileIndex(int reg) {
    return reg;
}

int isHexReg(const SER *reg) {
    if (!reg) return 0;
    ADRT r = reg->adr;
    if (r <= 9 || (r >= REG_USP && r <= REG_HSP)) return 1;
    return reg->name && reg->name[0] == '$';
}

SER *RegEntryFrgRegTab(int restart, int *index) {
    if (restart) viregNext = 0;
    while (viregNext < viregMax) {
        int r = viregNext++;
        if (!IsHiddenReg(r)) {
            if (index) *index = r;
            return &vrgReg[r];
        }
    }
    if (index) *index = 0;
    return nullptr;
}

// A memory-mapped register that is not one bit wide and holds the address
// (registers of 32 bits or more also at the address after it).
static bool HoldsAddress(int r, ADRT a) {
    if (!IsSFRReg(r)) return false;
    int width = GetRegisterWidth(r);
    if (width == 1) return false;
    ADRT at = RegDescrTab[r].value;
    return at == a || (width >= 32 && at + 1 == a);
}

const char *GetSFRName(ADRT a) {
    for (int r = 0; r < viregMax; r++)
        if (HoldsAddress(r, a)) return RegTab[r];
    return nullptr;
}

const char *GetSFRBitName(ADRT a, int bit, int *flag) {
    uint32_t bitAdr = a * 8 + (uint32_t)bit;
    for (int r = 0; r < viregMax; r++)
        if (IsSFRReg(r) && GetRegisterWidth(r) == 1 && RegDescrTab[r].value == bitAdr) {
            if (flag) *flag = 0;
            return RegTab[r];
        }
    if (flag) *flag = 1;
    return GetSFRName(a);
}

ADRT AdrFSFRIndex(int reg) {
    if (IsSFRReg(reg) && GetRegisterWidth(reg) != 1) return RegDescrTab[reg].value;
    return ADRT_NONE;
}

ADRT ExtendDspRegAddr(ADRT a) {
    return a | get_SFR_value("start_address");
}

const char *SbFSFRIndex(int reg) {
    if (!IsSFRReg(reg)) return nullptr;
    ADRT a = ExtendDspRegAddr(RegDescrTab[reg].value);
    if (GetRegisterWidth(reg) != 1) {
        snprintf(vsbSFRIndex, sizeof vsbSFRIndex, "%s", SbFAdr(a));
        return vsbSFRIndex;
    }
    const char *holder = GetSFRName(a / 8);
    if (holder)
        snprintf(vsbSFRIndex, sizeof vsbSFRIndex, "$%s.%d", holder, (int)(a % 8));
    else
        snprintf(vsbSFRIndex, sizeof vsbSFRIndex, "%s.%d", SbFAdr(a / 8), (int)(a % 8));
    return vsbSFRIndex;
}

int FreeRegImgList(int value) {
    while (vRegImgList) {
        RegImgRecord *next = vRegImgList->next;
        free(vRegImgList);
        vRegImgList = next;
    }
    return value;
}

int ValidateBp(int bp) {
    return bp;
}
int GetTrapAddr(int flag) {
    return flag;
}
int SetBreakOnExit(int flag) {
    return flag;
}

// --- Loading -------------------------------------------------------------------------------

namespace {

// Closes the file on every way out of the loader.
struct RegFile {
    FILE *fp = nullptr;
    ~RegFile() {
        if (fp) fclose(fp);
    }
};

[[noreturn]] void ShortRead(FILE *fp, const char *name) {
    if (feof(fp)) Death("Unexpected end of register file '%s'", name);
    SysDeath("Read error while reading register file '%s'", name);
}

void ReadBytes(FILE *fp, const char *name, uint8_t *buf, size_t n) {
    for (size_t i = 0; i < n; i++) {
        int c = getc(fp);
        if (c == EOF) ShortRead(fp, name);
        buf[i] = (uint8_t)c;
    }
}

uint32_t BigEndian32(const uint8_t *b) {
    return (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
}

// The registers the register lists print by value, whose digit formats end
// at 32 bits.
bool ListedByValue(int r) {
    static const unsigned char listed[] = {0,  1,  4,  5,  6,  7,  8,  9,  11, 12, 14, 15,
                                           17, 18, 19, 21, 22, 23, 49, 52, 54, 55, 56};
    if (r >= 24 && r <= 47) return true;
    for (unsigned char x : listed)
        if (x == r) return true;
    return false;
}

// The first unsigned type as wide as the register, or null.
const SER *TypeFWidth(int width) {
    const SER *types[] = {vseUChar, vseUShort, vseUInt, vseULong, vseULongLong};
    for (const SER *t : types)
        if (t && CbFSe(t) * 8 == width) return t;
    return nullptr;
}

} // namespace

void InitCpuReg(void) {
    FreeCpuReg();
    char name[1024];
    GenCpuDependentFname(name, sizeof name, "reg", ".dat");
    RegFile file;
    file.fp = etc_fopen(name, "rb", 0);
    if (!file.fp) SysDeath("Can't open register file '%s' for reading", name);
    FILE *fp = file.fp;

    uint8_t header[kHeaderBytes];
    ReadBytes(fp, name, header, 2);
    if (header[0] != '5' || header[1] != '6') Death("Bad magic number in register file '%s'", name);
    ReadBytes(fp, name, header + 2, 1);
    if (header[2] != 3) Death("Register file '%s' has a bad version number", name);
    ReadBytes(fp, name, header + 3, kHeaderBytes - 3);
    uint32_t count = BigEndian32(header + 3);
    uint32_t poolSize = BigEndian32(header + 7);

    // The tables the rest of the model uses are fixed in size; and nothing is
    // allocated for more than the file can hold.
    if (count > REG_MODEL_MAX) Death("Bad register file '%s'", name);
    struct stat st;
    if (fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode) &&
        (uint64_t)kHeaderBytes + poolSize + (uint64_t)kDescrBytes * count > (uint64_t)st.st_size)
        Death("Unexpected end of register file '%s'", name);

    int n = (int)count;
    char *pool = static_cast<char *>(malloc(poolSize ? poolSize : 1));
    const char **names = static_cast<const char **>(calloc(n ? n : 1, sizeof *names));
    RegDescr *descr = static_cast<RegDescr *>(calloc(n ? n : 1, sizeof *descr));
    SER *entries = static_cast<SER *>(calloc(n ? n : 1, sizeof *entries));
    if (!pool || !names || !descr || !entries)
        Death("Not enough memory for initializing registers from '%s'", name);
    vsbRegPool = pool;
    vcbRegPool = poolSize;
    RegTab = names;
    RegDescrTab = descr;
    vrgReg = entries;

    if (poolSize && fread(pool, 1, poolSize, fp) != poolSize) ShortRead(fp, name);
    uint32_t pos = 0;
    for (int i = 0; i < n; i++) {
        const void *nul = pos < poolSize ? memchr(pool + pos, '\0', poolSize - pos) : nullptr;
        // An entry needs its leading character before the NUL.
        if (!nul || nul == pool + pos) Death("Bad register file '%s'", name);
        vrgReg[i].name = pool + pos;
        names[i] = pool + pos + 1;
        pos = (uint32_t)(static_cast<const char *>(nul) - pool) + 1;
    }
    for (int i = 0; i < n; i++) {
        uint8_t d[kDescrBytes];
        ReadBytes(fp, name, d, kDescrBytes);
        descr[i].info = d[0];
        descr[i].value = BigEndian32(d + 1);
    }
    fclose(file.fp);
    file.fp = nullptr;
    viregMax = n;

    for (int i = 0; i < n; i++) {
        SER *se = &vrgReg[i];
        se->adr = (ADRT)i;
        se->sym = 0;
        SetSymTypeSe(se, stExprValue);
        SetLocKindSe(se, lkRegister);
        se->aux = 0;
        int width = GetRegisterWidth(i);
        if (width == 1 || (ListedByValue(i) && width > REG_LIST_VALUE_BITS))
            Death("InitCpuReg(): illegal register size");
        const SER *type = TypeFWidth(width);
        if (type) {
            CopyTy(se, type);
        } else {
            // The target's C types need not cover its registers (the
            // DSP563xx has 8- and 56-bit ones): an unsigned wide integer
            // of exactly the register's width.
            CopyTy(se, vseNht);
            se->val.fSigned = 0;
            se->val.ucSize = (uint8_t)width;
        }
    }
    vcpuTarget->cReg = (uint16_t)n;
    vcpuTarget->rgReg = vrgReg;
}

// A value copied from a register's entry keeps the entry's name, which
// lives in the pool: no process's last displayed value may outlive it.
static void ForgetValuesNamedFromPool(void) {
    uintptr_t lo = (uintptr_t)vsbRegPool, hi = lo + vcbRegPool;
    for (int i = 0; vrgPr && i < vcPrMax; i++) {
        SER *last = vrgPr[i] ? vrgPr[i]->pseSpare : nullptr;
        if (last && last->name && (uintptr_t)last->name >= lo && (uintptr_t)last->name < hi)
            *last = SER{};
    }
}

void FreeCpuReg(void) {
    if (vsbRegPool) ForgetValuesNamedFromPool();
    free(vsbRegPool);
    free(RegTab);
    free(RegDescrTab);
    free(vrgReg);
    vsbRegPool = nullptr;
    vcbRegPool = 0;
    RegTab = nullptr;
    RegDescrTab = nullptr;
    vrgReg = nullptr;
    viregMax = 0;
    viregNext = 0;
    vcpuTarget->cReg = 0;
    vcpuTarget->rgReg = nullptr;
}

// --- Pseudo registers ------------------------------------------------------------------

// The register that holds the user stack pointer.
static int UserStackReg(void) {
    if (v && v->iregStack != -1) return v->iregStack;
    return (int)default_VSP_actual();
}

// Bits per half of REG_A1B1.
static int HalfBits(void) {
    return 8 * vcpuTarget->cbInt;
}

static ADRT Position(void) {
    return v ? v->adrPC : ADRT_NONE;
}

RegValue GetReg(int reg) {
    switch (reg) {
    case REG_A1B1: {
        RegValue lo = EmGetReg(REG_B1);
        RegValue hi = EmGetReg(REG_A1);
        int n = HalfBits();
        BitCopyDiValueT(&hi.value, 0, n, &lo.value, n, 64);
        return lo;
    }
    case REG_USP:
        return EmGetReg(UserStackReg());
    case REG_FP: {
        RegValue s = GetReg(REG_USP);
        uint32_t frame = UInt32FVal(&s.value);
        ADRT pos = Position();
        if (v) {
            const SymProcedure *f = cpu_hooks.function_by_address(v, pos);
            if (f && f->pfi && f->pfi->cbFrame > 0) frame -= (uint32_t)f->pfi->cbFrame;
            frame -= (uint32_t)cpu_hooks.stack_delta(v, pos, 1);
        }
        s.value = ValFUInt32(frame);
        return s;
    }
    case REG_HSP: {
        RegValue r = EmGetReg(REG_SP);
        uint32_t sp = UInt32FVal(&r.value);
        if (v) sp -= (uint32_t)cpu_hooks.stack_delta(v, Position(), 0);
        r.value = ValFUInt32(sp);
        return r;
    }
    default:
        return EmGetReg(reg);
    }
}

int PutReg(int reg, RegValue value) {
    switch (reg) {
    case REG_PC: {
        int done = EmPutReg(REG_PC, value);
        if (v) v->adrPC = AdrtFMemSpaceOffset(1, UInt32FVal(&value.value));
        return done;
    }
    case REG_A1B1: {
        int done = EmPutReg(REG_B1, value);
        RegValue hi = value;
        ShiftRightDiValueT(&hi.value, HalfBits(), 0);
        done &= EmPutReg(REG_A1, hi);
        RegValue zero = value;
        zero.value = ValFUInt32(0);
        done &= EmPutReg(REG_B0, zero);
        done &= EmPutReg(REG_A0, zero);
        return done;
    }
    case REG_USP:
        if (v) v->adrUsp = AdrtFMemSpaceOffset(get_stack_mem_space(), UInt32FVal(&value.value));
        return EmPutReg(UserStackReg(), value);
    case REG_FP:
        UError("$%s is read only", RegNameFRegTabIdx(REG_FP));
    default:
        return EmPutReg(reg, value);
    }
}

// A number of any integer type: its low ucSize bits extended by its sign
// to 64 bits, then taken as an unsigned integer of width bits.
static void WidenToRegister(Nht *n, int width) {
    uint64_t u = 0;
    for (int i = 0; i < 8; i++) u = u << 8 | n->value[i];
    int bits = n->ucSize;
    if (bits > 0 && bits < 64) {
        uint64_t mask = (UINT64_C(1) << bits) - 1;
        u = n->fSigned && (u >> (bits - 1) & 1) ? u | ~mask : u & mask;
    }
    if (width < 64) u &= (UINT64_C(1) << width) - 1;
    for (int i = 7; i >= 0; i--, u >>= 8) n->value[i] = (uint8_t)u;
    n->fSigned = 0;
    n->ucSize = (uint8_t)width;
}

void StoreReg(const SER *reg, SER *value) {
    int r = (int)(reg->adr & 0xFFFF);
    unsigned bt = BasicTypeFSe(value);
    bool floating = bt == btFloat || bt == btDouble || bt == btHwFpDouble || bt == btFract ||
                    bt == btLongFract || bt == btShortFract;
    if (!floating) {
        // The accumulators are wider than unsigned long long: converting to
        // it would drop their top bits.
        int width = GetRegisterWidth(r);
        int cls = TqFSe(value, 0) == tqNil ? BtClassFBt(bt) : 1;
        if (width > 8 * CbFBt(btULongLong) && cls >= 2 && cls <= 5)
            WidenToRegister(&value->val, width > 64 ? 64 : width);
        else
            cpu_hooks.coerce(vseCnULongLong, value);
    }
    if (CbFSe(value) > 8) WriteMsg("StoreReg: cb>cbDiValue!\n");
    RegValue rv{};
    rv.ucSize = value->val.ucSize;
    rv.status = value->val.status;
    memcpy(rv.value.b, value->val.value, sizeof rv.value.b);
    PutReg(r, rv);
}

void ValFReg(Nht *dst, int reg, int cb) {
    if (cb > 8) {
        WriteMsg("ValFReg: cb>cbDiValue!\n");
        cb = 8;
    }
    RegValue r = GetReg(reg);
    if (!dst) return;
    dst->status = r.status;
    int keep = cb > 0 ? cb : 0;
    for (int i = 0; i < 8; i++)
        dst->value[i] = i >= 8 - keep ? r.value.b[i] : 0;
}
