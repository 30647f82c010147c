// Special variables: the table of core specials, the per-process table of
// user special variables, the lookup of "$" names in search order and the
// listing. The option specials' setting lives in options.cpp.
#include "expr/special.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "cpu/cpu.h"
#include "record/process.h"
#include "symbols/symbols.h"
#include "expr/display.h"
#include "value/se.h"
#include "value/ty.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "support/util.h"
#include "cpu/reg.h"
#include "target/target.h"

// Resolves a name to the value record of a special variable and lists the specials there are.
// FSpecialOrCreate tries the tables in turn and copies the first match into the caller's record,
// so that finding an existing name leaves its table row as it was. A core row whose symbol type is
// stNil has no stored value: ComputeSpecial works it out in the copy, from the current process
// record v. User variables live in v's own table, which InitLv allocates, CreateLv fills from the
// front and FreeLv releases.
SER vrgSpc[N_CORE_SPECIALS];

namespace {

// Row indexes in vrgSpc. ListSpecials relies on the computed rows standing in front of
// spcFirstOption.
enum { spcFile, spcProcedure, spcLine, spcFirstOption };

// Names compare ignoring case whatever the search-case mode; the mode comes
// back on every way out.
struct IgnoreCase {
    // The initializer runs before the constructor body, so saved holds the caller's mode and not
    // 0x20.
    unsigned char saved = vcaseMod;
    IgnoreCase() { vcaseMod = 0x20; }
    ~IgnoreCase() { vcaseMod = saved; }
    IgnoreCase(const IgnoreCase &) = delete;
    IgnoreCase &operator=(const IgnoreCase &) = delete;
};

// Stores the pointer itself, not the characters, so the text must live as long as the record is
// read. HostTextFSe is the reverse.
void SetHostTextSe(SER *se, const char *text)
{
    memcpy(se->val.value, &text, sizeof text);
}

// Fills the computed value of $FILE, $PROCEDURE or $LINE; the error when
// there is none.
void ComputeSpecial(SER *se, int index)
{
    // Only the caller's copy stops being stNil; the row in vrgSpc keeps that mark, so the value is
    // worked out anew at each lookup.
    SetSymTypeSe(se, stExprValue);
    switch (index) {
    case spcFile: {
        if (!v || !v->pfdCur)
            UError("No current file");
        const char *file = v->pfdCur->sbFile;
        SetHostTextSe(se, file ? file : "");
        break;
    }
    case spcProcedure: {
        if (!v || !v->ppdCur)
            UError("No current function");
        const char *name = sym_function_name(v->ppdCur);
        SetHostTextSe(se, name ? name : "");
        break;
    }
    default:
        // -1 is the mark for no current line; 0 would pass as a number.
        if (!v || v->iline == -1)
            UError("No current line number");
        se->adr = (ADRT)v->iline;
        se->val = NhtFInt32(v->iline);
        SetBasicTypeSe(se, btAdr);
        SetValueAdrSe(se, (ADRT)v->iline);
        break;
    }
}

// The user special variable of that name in the current process record.
SER *FindLv(const char *name)
{
    if (!v || !v->rgLv)
        return nullptr;
    // Slots from cLv on are spare and own no name, so the scan ends before them.
    for (int i = 0; i < v->cLv; i++)
        if (FSbCmp(name, v->rgLv[i].name))
            return &v->rgLv[i];
    return nullptr;
}

// A new user special variable named name (in upper case).
SER *CreateLv(const char *name)
{
    int capacity = v ? v->cLvMax : 0;
    // Without a process record the capacity counts as 0 and the same error is raised. The test
    // precedes the allocation of the name, so a refusal leaves nothing to free.
    if (!v || !v->rgLv || v->cLv >= capacity)
        UError("Too many locals (> %d)", capacity);
    // The caller's name may be read-only: the upper-case form is a copy.
    char *upper = SbFAlloc(name);
    // The slot takes ownership of this copy and FreeLv frees it. The cast keeps a negative char
    // away from toupper, which is undefined for it.
    for (char *p = upper; *p; p++)
        *p = (char)toupper((unsigned char)*p);
    int index = v->cLv;
    SER *slot = &v->rgLv[index];
    *slot = *vseInt;
    // Copying vseInt replaced the whole record, so the name, location kind and index have to be
    // set after it.
    slot->name = upper;
    SetLocKindSe(slot, lkZrnLocal);
    SetSymTypeSe(slot, stExprValue);
    slot->adr = (ADRT)index;
    v->cLv++;
    return slot;
}

// A null name in row 0 means that the table has not been built. While vseInit is still null
// nothing is built, and the lookups skip the nameless rows.
void EnsureSpecials()
{
    if (!vrgSpc[0].name && vseInit)
        InitSpecials();
}

}  // namespace

const char *HostTextFSe(const SER *se)
{
    const char *p;
    memcpy(&p, se->val.value, sizeof p);
    return p;
}

// With a setting of 0 or less the record gets no table, and CreateLv then refuses new names. A
// table already in prr is not released here.
void InitLv(PRR *prr)
{
    if (!prr)
        return;
    int capacity = GetIntRes("init_special_max");
    if (capacity < 0)
        capacity = 0;
    // cLvMax has 16 bits: a setting of 40000 is cut to 32767 here instead of changing its value in
    // the cast below.
    if (capacity > INT16_MAX)
        capacity = INT16_MAX;
    prr->cLv = 0;
    prr->cLvMax = (int16_t)capacity;
    prr->rgLv = nullptr;
    if (capacity == 0)
        return;
    prr->rgLv = static_cast<SER *>(array_alloc(capacity, (int16_t)sizeof(SER)));
    if (!prr->rgLv)
        SysDeath("Cannot allocate special variable table (%s)", "init_special_max");
    for (int i = 0; i < capacity; i++) {
        if (vseInt)
            prr->rgLv[i] = *vseInt;
        prr->rgLv[i].name = nullptr;
        prr->rgLv[i].adr = (ADRT)i;
        SetLocKindSe(&prr->rgLv[i], lkZrnLocal);
    }
}

// Frees names up to cLv, as the slots behind it own none. The null rgLv left behind makes FindLv
// find nothing and CreateLv refuse.
void FreeLv(PRR *prr)
{
    if (!prr)
        return;
    if (prr->rgLv)
        for (int i = 0; i < prr->cLv; i++)
            free(const_cast<char *>(prr->rgLv[i].name));
    array_free(prr->rgLv);
    prr->rgLv = nullptr;
    prr->cLv = 0;
}

// Answers 1 with *se replaced, or 0 with *se untouched. The first match wins: a register hides a
// user variable of the same name, and a variable is created just when the earlier tables all lack
// the name.
int FSpecialOrCreate(SER *se, int create)
{
    if (!se || !se->name)
        return 0;
    EnsureSpecials();
    IgnoreCase ignore;
    const char *name = se->name;

    if (vcpuTarget && vcpuTarget->rgReg)
        for (int i = 0; i < (int)vcpuTarget->cReg; i++)
            if (!IsHiddenReg(i) && FSbCmp(name, vcpuTarget->rgReg[i].name)) {
                *se = vcpuTarget->rgReg[i];
                return 1;
            }

    for (int i = 0; i < N_CORE_SPECIALS; i++)
        if (vrgSpc[i].name && FSbCmp(name, vrgSpc[i].name)) {
            *se = vrgSpc[i];
            // *se already holds the table row if ComputeSpecial raises its error.
            if (SymTypeFSe(se) == stNil)
                ComputeSpecial(se, i);
            return 1;
        }

    for (int i = 0; i < N_CPU_SPECIALS; i++)
        if (vrgCpuSpc[i].name && FSbCmp(name, vrgCpuSpc[i].name)) {
            *se = vrgCpuSpc[i];
            if (SymTypeFSe(se) == stNil)
                SetSymTypeSe(se, stExprValue);
            return 1;
        }

    if (SER *lv = FindLv(name)) {
        *se = *lv;
        return 1;
    }
    if (!create)
        return 0;
    *se = *CreateLv(name);
    return 1;
}

int FSpecial(SER *se)
{
    return FSpecialOrCreate(se, 1);
}

// A missing file, function or line is printed as text here, where a lookup would raise an error,
// so the listing goes on to the options.
void ListSpecials(const char *prefix)
{
    EnsureSpecials();
    auto matches = [prefix](const char *name) { return name && (!prefix || FHdrCmp(prefix, name)); };
    bool listedSystem = false, listed = false;
    auto heading = [&]() {
        if (!listedSystem)
            Xprintf("System special variables\n");
        listedSystem = listed = true;
    };
    for (int i = 0; i < N_CORE_SPECIALS; i++) {
        if (!matches(vrgSpc[i].name))
            continue;
        heading();
        if (i == spcFile && (!v || !v->pfdCur)) {
            Xprintf("$FILE = No current file\n");
            // Without a current file the function and line are passed over too: i becomes 2, the
            // loop makes it 3, and the listing resumes at the first option.
            i = spcFirstOption - 1;
            continue;
        }
        if (i == spcProcedure && (!v || !v->ppdCur)) {
            Xprintf("$PROCEDURE = No current function\n");
            i = spcFirstOption - 1;
            continue;
        }
        if (i == spcLine && (!v || v->iline == -1)) {
            Xprintf("$LINE = No current line number\n");
            continue;
        }
        SER se = vrgSpc[i];
        if (SymTypeFSe(&se) == stNil)
            ComputeSpecial(&se, i);
        DisplaySe(&se, nullptr, 1, 1, 1);
        Xprintf("\n");
    }
    for (int i = 0; i < N_CPU_SPECIALS; i++) {
        if (!matches(vrgCpuSpc[i].name))
            continue;
        heading();
        SER se = vrgCpuSpc[i];
        if (SymTypeFSe(&se) == stNil)
            SetSymTypeSe(&se, stExprValue);
        DisplaySe(&se, nullptr, 1, 1, 1);
        Xprintf("\n");
    }
    bool listedUser = false;
    // Without a process record or a table the user part is simply left out.
    for (int i = 0; v && v->rgLv && i < v->cLv; i++) {
        if (!matches(v->rgLv[i].name))
            continue;
        if (!listedUser) {
            if (listedSystem)
                Xprintf("\n");
            Xprintf("User special variables\n");
            listedUser = listed = true;
        }
        SER se = v->rgLv[i];
        DisplaySe(&se, nullptr, 1, 1, 1);
        Xprintf("\n");
    }
    if (!listed)
        Xprintf("No User or System special variable matches prefix %s\n", prefix ? prefix : "");
}
