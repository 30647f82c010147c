// The display options: the option globals, the core specials table that
// shows them, setting an option from a text (with its setting stored and
// the views redrawn) and the opt command's listing and assignment.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "record/process.h"
#include "cpu/cpu.h"
#include "value/se.h"
#include "expr/special.h"
#include "value/ty.h"
#include "support/error.h"
#include "support/files.h"
#include "support/output.h"
#include "support/res.h"
#include "support/util.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "expr/hooks.h"
#include "symbols/hooks.h"

int o_autosrc = 0;
// Three-valued, unlike the on/off options: 0 is OFF, 1 is ON and 2 is ALWAYS.
int o_more = 1;
int o_pipeline = 0;
int o_src_line_nr = 1;
int o_src_merge_limit = 0;

namespace {

enum OptionKind { okOnOff, okMore, okLimit };

// One row per option. The global holds the value itself; the text in vrgSpc is derived from it.
struct OptionDef {
    const char *name;
    int *global;
    OptionKind kind;
    const char *setting;  // null: none
    bool redrawsAsm;      // a change redraws the assembly window
};

// In vrgSpc order from its first option entry.
const OptionDef kOptions[] = {
    {"$mixedasm", &o_mixedasm, okOnOff, nullptr, true},
    {"$autosrc", &o_autosrc, okOnOff, "srcwin_autoswitch", false},
    {"$symbols", &o_symbols, okOnOff, "srcwin_symbolic_asm", true},
    {"$more", &o_more, okMore, nullptr, false},
    {"$asmhex", &o_asmhex, okOnOff, "srcwin_asm_hex_opcodes", true},
    {"$pipeline", &o_pipeline, okOnOff, "srcwin_asm_pipeline", true},
    {"$srclinenrs", &o_src_line_nr, okOnOff, "srcwin_src_line_nrs", false},
    {"$srcmergelimit", &o_src_merge_limit, okLimit, "srcwin_src_merge_limit", true},
};
// The three entries before the options are $FILE, $PROCEDURE and $LINE, filled by InitSpecials.
const int kFirstOption = 3;
const int kOptionCount = (int)(sizeof kOptions / sizeof kOptions[0]);
// Stops the build when a row is added here without a matching change to N_CORE_SPECIALS, which
// would break the shared indexing.
static_assert(kFirstOption + kOptionCount == N_CORE_SPECIALS);

const char kOn[] = "ON";
const char kOff[] = "OFF";
const char kAlways[] = "ALWAYS";
// Static because the special keeps a pointer to this text; each new limit overwrites the previous
// one.
char vsbMergeLimit[20];

void SetHostTextSe(SER *se, const char *text)
{
    // Copies the pointer into the value bytes, not the characters, so the text must outlive the
    // special. The constants above and vsbMergeLimit do.
    memcpy(se->val.value, &text, sizeof text);
}

// The value text an option global shows.
const char *TextFOption(const OptionDef &o)
{
    switch (o.kind) {
    case okOnOff:
        return *o.global ? kOn : kOff;
    case okMore:
        return *o.global == 0 ? kOff : *o.global == 2 ? kAlways : kOn;
    default:
        snprintf(vsbMergeLimit, sizeof vsbMergeLimit, "%d", *o.global);
        return vsbMergeLimit;
    }
}

// A non-negative decimal number alone (blanks around it allowed).
bool FLimitFText(const char *text, int *out)
{
    // strtol sets errno on overflow but does not clear it, so an older ERANGE would otherwise
    // reject a good number.
    errno = 0;
    char *end;
    long n = strtol(text, &end, 10);
    // end == text means no digits were found. On each refusal *out stays untouched, which
    // ApplyOption relies on.
    if (end == text || errno == ERANGE || n < 0 || n > INT_MAX)
        return false;
    while (*end == ' ' || *end == '\t')
        end++;
    // Trailing text refuses the number: "12 " gives 12, "12x" gives nothing.
    if (*end)
        return false;
    *out = (int)n;
    return true;
}

// Applies the upper-cased value to the option; true when it changed.
bool ApplyOption(const OptionDef &o, const std::string &value)
{
    // n starts as the old value, so an unrecognised text such as "MAYBE" leaves the option as it
    // was and reports no change.
    int old = *o.global, n = old;
    switch (o.kind) {
    case okOnOff:
        if (value == kOn)
            n = 1;
        else if (value == kOff)
            n = 0;
        break;
    case okMore:
        if (value == kOn)
            n = 1;
        else if (value == kOff)
            n = 0;
        else if (value == kAlways)
            n = 2;
        break;
    default:
        FLimitFText(value.c_str(), &n);
        break;
    }
    *o.global = n;
    return n != old;
}

void EnsureSpecials()
{
    // The first entry's name tells whether the table is filled. vseInit must exist already,
    // because InitSpecials copies from it.
    if (!vrgSpc[0].name && vseInit)
        InitSpecials();
}

// The option or CPU special of exactly that name.
bool PrintOne(const char *name)
{
    for (int i = 0; i < kOptionCount; i++)
        if (name && strcmp(name, kOptions[i].name) == 0) {
            // The + 1 skips the leading dollar sign, so "$more" prints as "more=ON".
            Xprintf("%s=%s\n", kOptions[i].name + 1, HostTextFSe(&vrgSpc[kFirstOption + i]));
            return true;
        }
    for (int i = 0; i < N_CPU_SPECIALS; i++)
        if (name && vrgCpuSpc[i].name && strcmp(name, vrgCpuSpc[i].name) == 0) {
            const char *text = CpuNameFCpuSpecial(&vrgCpuSpc[i]);
            Xprintf("%s=%s\n", vrgCpuSpc[i].name + 1, text ? text : "");
            return true;
        }
    return false;
}

}  // namespace

void InitSpecials(void)
{
    for (int i = 0; i < N_CORE_SPECIALS; i++) {
        // Frees the names of an earlier call before the entry is overwritten, so the table can be
        // filled again without leaking them.
        free(const_cast<char *>(vrgSpc[i].name));
        vrgSpc[i] = *vseInit;
        vrgSpc[i].name = nullptr;
        SetLocKindSe(&vrgSpc[i], lkZrnSystem);
    }
    for (int i = 0; i < 2; i++) {
        CopyTy(&vrgSpc[i], vseCnChar);
        AddTq(&vrgSpc[i], tqArray);
        SetSymTypeSe(&vrgSpc[i], stNil);
    }
    vrgSpc[0].name = SbFAlloc("$FILE");
    vrgSpc[1].name = SbFAlloc("$PROCEDURE");
    CopyTy(&vrgSpc[2], vseCnInt);
    SetSymTypeSe(&vrgSpc[2], stNil);
    vrgSpc[2].name = SbFAlloc("$LINE");
    for (int i = 0; i < kOptionCount; i++) {
        SER *se = &vrgSpc[kFirstOption + i];
        CopyTy(se, vseChar);
        AddTq(se, tqArray);
        SetSymTypeSe(se, stUnresolved);
        // The option texts live in host memory, so these entries have no target address.
        se->adr = ADRT_NONE;
        se->name = SbFAlloc(kOptions[i].name);
        // The text comes from the current global, so refilling the table keeps the options as they
        // are set.
        SetHostTextSe(se, TextFOption(kOptions[i]));
    }
}

// Returns the option's text after the change, or null for an unknown name. A known name with a
// rejected value still returns the text of the value kept.
const char *SetCoreSpecial(const char *name, const char *value)
{
    EnsureSpecials();
    // The caller's text may be read-only: the upper-case form is a copy.
    std::string upper = value ? value : "";
    for (char &c : upper)
        c = (char)toupper((unsigned char)c);
    int i = 0;
    // The match is case-sensitive, and a null name runs to the end as unknown.
    while (i < kOptionCount && !(name && strcmp(name, kOptions[i].name) == 0))
        i++;
    if (i == kOptionCount)
        return nullptr;
    const OptionDef &o = kOptions[i];
    SER *se = &vrgSpc[kFirstOption + i];
    bool changed = ApplyOption(o, upper);
    SetHostTextSe(se, TextFOption(o));
    // Stored even when the value did not change; only the redrawing below depends on a change.
    if (o.setting) {
        if (o.kind == okLimit)
            SetIntRes(o.setting, *o.global);
        else
            SetBoolRes(o.setting, *o.global);
    }
    if (vfWindows && changed) {
        if (o.redrawsAsm) {
            expr_hooks.clear_window(2);
            if (v)
                symbol_hooks.expose_source(v->sbCurSrc, v->iline, v->adrPC, 0);
        }
        // The line number option is recognised by its global's address, and has an update of its
        // own in place of the assembly redraw.
        if (o.global == &o_src_line_nr)
            expr_hooks.update_src_asm_windows();
    }
    return HostTextFSe(se);
}

void qpk_options_print(const char *name, int all)
{
    EnsureSpecials();
    // With all set the name is ignored, and CPU entries without a name are skipped.
    if (all) {
        for (int i = 0; i < kOptionCount; i++)
            Xprintf("%s=%s\n", kOptions[i].name + 1, HostTextFSe(&vrgSpc[kFirstOption + i]));
        for (int i = 0; i < N_CPU_SPECIALS; i++)
            if (vrgCpuSpc[i].name) {
                const char *text = CpuNameFCpuSpecial(&vrgCpuSpc[i]);
                Xprintf("%s=%s\n", vrgCpuSpc[i].name + 1, text ? text : "");
            }
        return;
    }
    if (!PrintOne(name))
        UError("error: unknown option name specified");
}

void qpk_options_print_all(void)
{
    qpk_options_print("", 1);
}

// Tries the CPU specials first and ignores case there; other names go to SetCoreSpecial, which
// wants the exact spelling.
void qpk_options_assign_option(const char *name, const char *value)
{
    EnsureSpecials();
    for (int i = 0; i < N_CPU_SPECIALS; i++) {
        if (!vrgCpuSpc[i].name || !FSbCmp(name, vrgCpuSpc[i].name))
            continue;
        // SetCpuSpecial upper-cases its text in place: hand it a copy.
        std::string text = value ? value : "";
        const char *before = CpuNameFCpuSpecial(&vrgCpuSpc[i]);
        // A copy of the old name is taken before the change, as it is needed to restore the CPU
        // below.
        std::string old = before ? before : "";
        SetCpuSpecial(&vrgCpuSpc[i], text.data());
        if (stricmp(name, "$cpu") == 0) {
            // Reading a missing register description ends the program: a
            // CPU without one is refused and the old CPU stays.
            char file[1024];
            // The file name depends on the current CPU, so it can be built only after the new one
            // is set.
            GenCpuDependentFname(file, sizeof file, "reg", ".dat");
            FILE *fp = etc_fopen(file, "rb", 0);
            if (!fp) {
                // Must come before UError, which does not return; otherwise the refused CPU would
                // stay selected.
                SetCpuSpecial(&vrgCpuSpc[i], old.data());
                UError("Can't open register file '%s' for reading", file);
            }
            fclose(fp);
            // The file was opened only to see that it exists. The old register description is
            // released before the new one is loaded.
            FreeCpuReg();
            InitCpuReg();
        }
        // Printed under the special's own spelling, which the case-free
        // match may differ from.
        qpk_options_print(vrgCpuSpc[i].name, 0);
        return;
    }
    if (!SetCoreSpecial(name, value))
        UError("error: unknown option name specified");
    // Prints the stored value, so after a rejected text the user sees the setting that remains.
    qpk_options_print(name, 0);
}
