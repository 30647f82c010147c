// The DSP563xx target-dependent module: what a DSP563xx needs beyond the
// debugger's built-in DSP56xxx answers. It names the four memory spaces
// (P, X, Y and L, spaces 1 to 4), lists the CPUs of the DSP5630x family with
// a default, accepts their names in absolute files, and gives the sizes of
// the C base types, each a whole number of 24-bit words. Every other hook is
// left to the built-in answer.
#include <cctype>
#include <cstddef>
#include <cstring>

#include "target/tdp.h"

namespace {

// The one hook get_name_from_memspace is asked both for keyword i and for
// the name of space i, so keyword i is the keyword of space i. Number 0 is
// a placeholder: no text to match and not offered to the instrument (255).
struct Keyword {
    const char *text;
    int space;
};
const Keyword kKeywords[] = {{"", 255}, {"_P", 1}, {"_X", 2}, {"_Y", 3}, {"_L", 4}};
const int kNKeywords = (int)(sizeof kKeywords / sizeof kKeywords[0]);

const char *const kCpuNames[] = {"DSP56300", "DSP56301", "DSP56302", "DSP56303", "DSP56304",
                                 "DSP56305", "DSP56306", "DSP56307", "DSP56308", "DSP56309",
                                 nullptr};
const char kDefaultCpu[] = "DSP56300";

// Sizes in bits; int and pointer one 24-bit word, long and the floating
// types two.
struct BaseType {
    const char *name;
    int bits;
};
const BaseType kBaseTypes[] = {
    {"char", 24},     {"short", 24},   {"int", 24},      {"long", 48},
    {"longlong", 48}, {"pointer", 24}, {"float", 48},    {"double", 48},
    {"register", 24}, {"fract", 24},   {"long_fract", 48}, {"base_type_max", 48},
};

int NumberOfKeywords()
{
    return kNKeywords;
}

const char *NameFromMemspace(int i)
{
    return i >= 0 && i < kNKeywords ? kKeywords[i].text : "";
}

int IndexFromMemspace(int i)
{
    return i >= 0 && i < kNKeywords ? kKeywords[i].space : 255;
}

const char *const *CpuNames()
{
    return kCpuNames;
}

const char *DefaultCpuName(char *)
{
    return kDefaultCpu;
}

// Compilers write the processor name in either case.
int ContainsIgnoringCase(const char *text, const char *word)
{
    size_t n = strlen(word);
    for (; *text; text++) {
        size_t i = 0;
        while (i < n && text[i] && toupper((unsigned char)text[i]) == word[i])
            i++;
        if (i == n)
            return 1;
    }
    return 0;
}

int TestValidIeeeName(const char *name)
{
    if (!name)
        return 0;
    for (const char *const *p = kCpuNames; *p; p++)
        if (ContainsIgnoringCase(name, *p))
            return 1;
    return 0;
}

int BitsFromBaseType(const char *name)
{
    for (const BaseType &t : kBaseTypes)
        if (name && strcmp(name, t.name) == 0)
            return t.bits;
    return 24;
}

// RTS and RTI end a subroutine or an interrupt routine.
int IsReturnInstruction(uint32_t word)
{
    return word == 0x00000C || word == 0x000004;
}

// The hook's own type is named, so a function of another type does not
// compile.
template <class F> TdpFn Fn(F f)
{
    return reinterpret_cast<TdpFn>(f);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int tdp56k_Initialize(
    TdpSetImportFn set_import, TdpTableContext *imports, TdpGetExportFn, TdpTableContext *)
{
    // A hook the system does not know means the tables do not match: refuse.
    auto fill = [&](const char *name, TdpFn fn) { return set_import(name, fn, imports); };
    return fill("get_number_of_memspace_keywords",
                Fn<tdp_get_number_of_memspace_keywords_fn>(&NumberOfKeywords)) &&
           fill("get_name_from_memspace", Fn<tdp_get_name_from_memspace_fn>(&NameFromMemspace)) &&
           fill("get_index_from_memspace",
                Fn<tdp_get_index_from_memspace_fn>(&IndexFromMemspace)) &&
           fill("get_vrgCpuName", Fn<tdp_get_vrgCpuName_fn>(&CpuNames)) &&
           fill("get_default_cpu_name", Fn<tdp_get_default_cpu_name_fn>(&DefaultCpuName)) &&
           fill("test_valid_ieee_name", Fn<tdp_test_valid_ieee_name_fn>(&TestValidIeeeName)) &&
           fill("n_bits_from_base_type", Fn<tdp_n_bits_from_base_type_fn>(&BitsFromBaseType)) &&
           fill("is_return_instruction", Fn<tdp_is_return_instruction_fn>(&IsReturnInstruction));
}

// The system clears the hooks this module filled.
extern "C" __attribute__((visibility("default"))) int tdp56k_Finalize(
    TdpSetImportFn, TdpTableContext *, TdpGetExportFn, TdpTableContext *)
{
    return 1;
}
