// The target-dependent module: the hook table the module fills (its slots and
// the built-in DSP56xxx answer of every hook but the CPU set-up are the target
// description's, target/tdp_hooks.cpp), the service table it reads, the two
// call-backs, the resolution of the module's name, loading, unloading and
// reloading, and the small loader that binds the library's two entries.
//
// Nothing may unwind through the module's frames: the services that can
// raise a user error catch it at the boundary and leave it pending; the hook
// call or entry call that led there raises it again once the module returned.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "record/process.h"
#include "cpu/cpu.h"
#include "value/se.h"
#include "instrument/gdi.h"
#include "support/avl.h"
#include "support/error.h"
#include "support/files.h"
#include "support/res.h"
#include "support/resfile.h"
#include "target/target.h"
#include "cpu/hooks.h"
#include "target/tdp_hooks.h"

namespace {

const char *TextOr(const char *text, const char *fallback)
{
    return text ? text : fallback;
}

template <class F> TdpFn Fn(F f)
{
    return reinterpret_cast<TdpFn>(f);
}

// Boundary wrappers of the services that can raise a user error.
int export_get_symbol_value(const char *symbol, uint32_t *word)
{
    try {
        return get_symbol_value(symbol, word);
    } catch (const QpkUnwind &u) {
        if (!tdp_pending_unwind)
            tdp_pending_unwind = u.code;
    } catch (...) {
        if (!tdp_pending_unwind)
            tdp_pending_unwind = UNWIND_USER_ERROR;
    }
    if (word)
        *word = 0;
    return 0;
}

void export_write_symbol_value_to_SFR(const char *symbol, const char *sfr, ADRT adr)
{
    try {
        write_symbol_value_to_SFR(symbol, sfr, adr);
    } catch (const QpkUnwind &u) {
        if (!tdp_pending_unwind)
            tdp_pending_unwind = u.code;
    } catch (...) {
        if (!tdp_pending_unwind)
            tdp_pending_unwind = UNWIND_USER_ERROR;
    }
}

void export_write_symbol_value_to_register(const char *symbol, int16_t reg)
{
    try {
        write_symbol_value_to_register(symbol, reg);
    } catch (const QpkUnwind &u) {
        if (!tdp_pending_unwind)
            tdp_pending_unwind = u.code;
    } catch (...) {
        if (!tdp_pending_unwind)
            tdp_pending_unwind = UNWIND_USER_ERROR;
    }
}


// --- Module state ------------------------------------------------------------

int fLoaded;
AVT *filledRoot;
char sbModuleName[1024];
const char kDefaultModuleName[] = "tdp56k";

int CompareRows(const void *key, const void *value)
{
    uintptr_t a = (uintptr_t)key, b = (uintptr_t)value;
    return a < b ? -1 : a > b ? 1 : 0;
}

int ClearSlot(void *row)
{
    *static_cast<TdpRow *>(row)->slot = nullptr;
    return 1;
}

// Clears the slot of every filled row, in ascending row order, and drops the
// tree.
void ClearFilled(AVT **root)
{
    avl_sequential_walk(*root, ClearSlot);
    *root = avl_destroy_tree(*root, nullptr);
}

// The row of the context's table with exactly that name, or null.
TdpRow *LookupRow(const TdpTableContext *context, const char *name)
{
    if (!context || !context->rows || !name || context->count < 1)
        return nullptr;
    const TdpRow *rows = context->rows;
    if (strcmp(rows[0].name, name) > 0)
        return nullptr;
    int lo = 0, hi = context->count;
    while (hi - lo > 2) {
        int mid = (lo + hi) / 2;
        if (strcmp(rows[mid].name, name) > 0)
            hi = mid + 1;
        else
            lo = mid;
    }
    if (hi - lo == 2 && strcmp(rows[lo + 1].name, name) <= 0)
        lo++;
    return strcmp(rows[lo].name, name) == 0 ? &context->rows[lo] : nullptr;
}

void CopyName(const char *name)
{
    snprintf(sbModuleName, sizeof sbModuleName, "%s", name);
}

// Into sbModuleName: the override, the argument, the target configuration,
// the start-up configuration file, the default. An empty text names nothing.
void ResolveModuleName(const char *arg)
{
    int set = 0;
    if (arg && *arg) {
        CopyName(arg);
        set = 1;
    }
    if (ResHasValue("#target_dependent_module") && *GetRes("#target_dependent_module")) {
        CopyName(GetRes("#target_dependent_module"));
        set = 1;
    }
    if (!set && *GetTargetConfigRes("target_dependent_module")) {
        CopyName(GetTargetConfigRes("target_dependent_module"));
        set = 1;
    }
    if (!set && ResHasValue("qpkstartup_target_cfg")) {
        char buf[1024];
        if (GrepResourceFromFile("target_dependent_module", GetRes("qpkstartup_target_cfg"), buf,
                                 (int)sizeof buf) &&
            buf[0]) {
            CopyName(buf);
            set = 1;
        }
    }
    if (!set)
        CopyName(kDefaultModuleName);
}

void RefreshDerivedValues()
{
    snprintf(id_product, sizeof id_product, "%s", TextOr(get_product_id(), default_id_product));
    cRegColsMin = get_cRegColsMin();
    cLinesComReg = get_cLinesComReg();
    vrgCpuName = get_vrgCpuName();
    if (!vrgCpuName)
        vrgCpuName = tdp_builtin_cpu_names;
}

// --- The library loader ----------------------------------------------------------

void *hLibrary;
TdpEntryFn pInitialize, pFinalize;
int fErrorPending;
char sbLoaderError[1024];

void RecordLoaderError(const char *text)
{
    snprintf(sbLoaderError, sizeof sbLoaderError, "%s", text ? text : "cannot load the library");
    fErrorPending = 1;
}

}  // namespace

// --- Tables ------------------------------------------------------------------------

TdpRow imports[TDP_N_IMPORTS] = {
    {"check_config_item_return", Fn(&check_config_item_return), &tdp_hook_slot[hkCheckConfigItemReturn]},
    {"configure_target_cpu", Fn(&configure_target_cpu), &tdp_hook_slot[hkConfigureTargetCpu]},
    {"default_VSP_actual", Fn(&default_VSP_actual), &tdp_hook_slot[hkDefaultVSPActual]},
    {"derive_CPU_from_config", Fn(&cpu_derive_CPU_type_from_GDI_config_item),
     &tdp_hook_slot[hkDeriveCPUFromConfig]},
    {"get_ADDRESS_BUS_MASK", Fn(&get_ADDRESS_BUS_MASK), &tdp_hook_slot[hkGetAddressBusMask]},
    {"get_RMEM_max", Fn(&get_RMEM_max), &tdp_hook_slot[hkGetRMEMMax]},
    {"get_SFR_value", Fn(&get_SFR_value), &tdp_hook_slot[hkGetSFRValue]},
    {"get_application_name", Fn(&get_application_name), &tdp_hook_slot[hkGetApplicationName]},
    {"get_cLinesComReg", Fn(&get_cLinesComReg), &tdp_hook_slot[hkGetCLinesComReg]},
    {"get_cRegColsMin", Fn(&get_cRegColsMin), &tdp_hook_slot[hkGetCRegColsMin]},
    {"get_default_cpu_name", Fn(&get_default_cpu_name), &tdp_hook_slot[hkGetDefaultCpuName]},
    {"get_dsp56k_space_last", Fn(&get_dsp56k_space_last), &tdp_hook_slot[hkGetDsp56kSpaceLast]},
    {"get_index_from_memspace", Fn(&get_index_from_memspace), &tdp_hook_slot[hkGetIndexFromMemspace]},
    {"get_max_instr_len_in_MAUs", Fn(&get_max_instr_len_in_MAUs),
     &tdp_hook_slot[hkGetMaxInstrLenInMAUs]},
    {"get_max_instr_len_in_bytes", Fn(&get_max_instr_len_in_bytes),
     &tdp_hook_slot[hkGetMaxInstrLenInBytes]},
    {"get_name_from_memspace", Fn(&get_name_from_memspace), &tdp_hook_slot[hkGetNameFromMemspace]},
    {"get_number_of_memspace_keywords", Fn(&get_number_of_memspace_keywords),
     &tdp_hook_slot[hkGetNumberOfMemspaceKeywords]},
    {"get_product_id", Fn(&get_product_id), &tdp_hook_slot[hkGetProductId]},
    {"get_soft_reset_SFR_address", Fn(&get_soft_reset_SFR_address),
     &tdp_hook_slot[hkGetSoftResetSFRAddress]},
    {"get_soft_reset_register_index", Fn(&get_soft_reset_register_index),
     &tdp_hook_slot[hkGetSoftResetRegisterIndex]},
    {"get_soft_reset_register_value", Fn(&get_soft_reset_register_value),
     &tdp_hook_slot[hkGetSoftResetRegisterValue]},
    {"get_vrgCpuName", Fn(&get_vrgCpuName), &tdp_hook_slot[hkGetVrgCpuName]},
    {"get_width_from_memspace", Fn(&get_width_from_memspace), &tdp_hook_slot[hkGetWidthFromMemspace]},
    {"get_word_len_in_bytes", Fn(&get_word_len_in_bytes), &tdp_hook_slot[hkGetWordLenInBytes]},
    {"is_data_memory_space", Fn(&is_data_memory_space), &tdp_hook_slot[hkIsDataMemorySpace]},
    {"is_return_instruction", Fn(&is_return_instruction), &tdp_hook_slot[hkIsReturnInstruction]},
    // Its system function, n_bytes_from_base_type, answers in bytes.
    {"n_bits_from_base_type", nullptr, &tdp_hook_slot[hkNBitsFromBaseType]},
    {"specialize_register_info_field", Fn(&specialize_register_info_field),
     &tdp_hook_slot[hkSpecializeRegisterInfoField]},
    {"stack_extension_is_enabled", Fn(&stack_extension_is_enabled),
     &tdp_hook_slot[hkStackExtensionIsEnabled]},
    {"stack_extension_memory_space", Fn(&stack_extension_memory_space),
     &tdp_hook_slot[hkStackExtensionMemorySpace]},
    {"test_valid_ieee_name", Fn(&test_valid_ieee_name), &tdp_hook_slot[hkTestValidIeeeName]},
    {"wrap_DisasmInstr", Fn(&wrap_DisasmInstr), &tdp_hook_slot[hkWrapDisasmInstr]},
    {"wrap_InitDisasm", Fn(&wrap_InitDisasm), &tdp_hook_slot[hkWrapInitDisasm]},
    {"wrap_fIsCallInstr", Fn(&wrap_fIsCallInstr), &tdp_hook_slot[hkWrapFIsCallInstr]},
    {"wrap_field_width", Fn(&wrap_field_width), &tdp_hook_slot[hkWrapFieldWidth]},
    {"wrap_space_to_str", Fn(&wrap_space_to_str), &tdp_hook_slot[hkWrapSpaceToStr]},
};

TdpRow exports[TDP_N_EXPORTS] = {
    {"construct_ADRT", Fn(&construct_ADRT), nullptr},
    {"get_SFR_value", Fn(&get_SFR_value), nullptr},
    {"get_dsp56k_space_last", Fn(&get_dsp56k_space_last), nullptr},
    {"get_max_instr_len_in_MAUs", Fn(&get_max_instr_len_in_MAUs), nullptr},
    {"get_max_instr_len_in_bytes", Fn(&get_max_instr_len_in_bytes), nullptr},
    {"get_symbol_value", Fn(&export_get_symbol_value), nullptr},
    {"get_word_len_in_bytes", Fn(&get_word_len_in_bytes), nullptr},
    {"write_symbol_value_to_SFR", Fn(&export_write_symbol_value_to_SFR), nullptr},
    {"write_symbol_value_to_register", Fn(&export_write_symbol_value_to_register), nullptr},
};

char id_product[100] = "DSP56xxx debugger";
int cRegColsMin = 35;
int cLinesComReg = 35;
const char *const *vrgCpuName = tdp_builtin_cpu_names;

// --- Call-backs ------------------------------------------------------------------------

int tdp_set_import(const char *name, TdpFn function, TdpTableContext *context)
{
    TdpRow *row = LookupRow(context, name);
    if (!row || !row->slot || !context->filled)
        return 0;
    if (!avl_find(*context->filled, row, CompareRows))
        *context->filled = avl_insert(*context->filled, row, CompareRows);
    *row->slot = function;
    return 1;
}

TdpFn tdp_get_export(const char *name, TdpTableContext *context)
{
    TdpRow *row = LookupRow(context, name);
    return row ? row->function : nullptr;
}

// --- Loading -----------------------------------------------------------------------------

void load_target_dependent_stuff(const char *name)
{
    if (fLoaded)
        SysDeath("Target dependent code already loaded\n");
    ResolveModuleName(name);
    char path[1024];
    DllPathNameFfname(sbModuleName, path, (int)sizeof path);
    if (_tdp56k_dllopen(path) == -1) {
        const char *text = _tdp56k_dllerror();
        SysDeath("%s:%s", path, text ? text : "");
    }
    ClearFilled(&filledRoot);
    TdpTableContext ic = {imports, TDP_N_IMPORTS, &filledRoot};
    TdpTableContext ec = {exports, TDP_N_EXPORTS, &filledRoot};
    if (!tdp56k_Initialize(tdp_set_import, &ic, tdp_get_export, &ec))
        SysDeath("Failed to load target dependent code\n");
    fLoaded = 1;
    RefreshDerivedValues();
    tdp_raise_pending_unwind();
}

void unload_target_dependent_stuff(void)
{
    if (fLoaded) {
        TdpTableContext ic = {imports, TDP_N_IMPORTS, &filledRoot};
        TdpTableContext ec = {exports, TDP_N_EXPORTS, &filledRoot};
        int ok = tdp56k_Finalize(tdp_set_import, &ic, tdp_get_export, &ec);
        ClearFilled(&filledRoot);
        if (!ok)
            SysDeath("Failed to unload target dependent code\n");
        _tdp56k_dllclose();
        fLoaded = 0;
    }
    RefreshDerivedValues();
    tdp_raise_pending_unwind();
}

const char *reload_target_dependent_stuff(const char *name)
{
    unload_target_dependent_stuff();
    load_target_dependent_stuff(name);
    InitCpu();
    InitSe();
    initDisassembler();
    return name;
}

const char *get_current_target_dependent_module_name(void)
{
    if (!sbModuleName[0])
        CopyName(kDefaultModuleName);
    return sbModuleName;
}

int do_ini_call(TdpEntryFn entry, AVT **root)
{
    *root = nullptr;
    if (!entry)
        return 0;
    TdpTableContext ic = {imports, TDP_N_IMPORTS, root};
    TdpTableContext ec = {exports, TDP_N_EXPORTS, root};
    return Done(entry(tdp_set_import, &ic, tdp_get_export, &ec));
}

int do_fini_call(TdpEntryFn entry, AVT **root)
{
    int result = 0;
    if (entry) {
        TdpTableContext ic = {imports, TDP_N_IMPORTS, root};
        TdpTableContext ec = {exports, TDP_N_EXPORTS, root};
        result = entry(tdp_set_import, &ic, tdp_get_export, &ec);
    }
    ClearFilled(root);
    return Done(result);
}

// --- Loader ------------------------------------------------------------------------------

int _tdp56k_dllopen(const char *path)
{
    if (hLibrary)
        _tdp56k_dllclose();
    dlerror();
    void *h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        RecordLoaderError(dlerror());
        return -1;
    }
    void *init = dlsym(h, "tdp56k_Initialize");
    void *fini = dlsym(h, "tdp56k_Finalize");
    if (!init || !fini) {
        const char *text = dlerror();
        RecordLoaderError(text ? text : "entry point tdp56k_Initialize or tdp56k_Finalize missing");
        dlclose(h);
        return -1;
    }
    hLibrary = h;
    pInitialize = reinterpret_cast<TdpEntryFn>(init);
    pFinalize = reinterpret_cast<TdpEntryFn>(fini);
    fErrorPending = 0;
    return 0;
}

void _tdp56k_dllclose(void)
{
    if (hLibrary)
        dlclose(hLibrary);
    hLibrary = nullptr;
    pInitialize = pFinalize = nullptr;
}

const char *_tdp56k_dllerror(void)
{
    if (!fErrorPending)
        return nullptr;
    fErrorPending = 0;
    return sbLoaderError;
}

int _tdp56k_dlldynamic(void)
{
    return 1;
}

void *_tdp56k_dll_instance(void)
{
    return hLibrary;
}

int tdp56k_Initialize(TdpSetImportFn set_import, TdpTableContext *imp, TdpGetExportFn get_export,
                      TdpTableContext *exp)
{
    return pInitialize ? pInitialize(set_import, imp, get_export, exp) : 0;
}

int tdp56k_Finalize(TdpSetImportFn set_import, TdpTableContext *imp, TdpGetExportFn get_export,
                    TdpTableContext *exp)
{
    return pFinalize ? pFinalize(set_import, imp, get_export, exp) : 0;
}

// --- The hook that sets the CPU up -------------------------------------------------------

int configure_target_cpu(int mode)
{
    auto h = HookFn<tdp_configure_target_cpu_fn>(hkConfigureTargetCpu);
    if (!h)
        return mode;
    set_default_breakpoint_mode();
    h();
    tdp_raise_pending_unwind();
    return set_breakpoint_mode(mode);
}

// --- Exports ---------------------------------------------------------------------------

ADRT construct_ADRT(int space, uint32_t offset)
{
    return AdrtFMemSpaceOffset(space, offset);
}

int get_symbol_value(const char *symbol, uint32_t *word)
{
    SER se = *vseUInt;
    if (v && symbol && cpu_hooks.search_global(v, symbol, &se)) {
        if (word)
            *word = se.adr;
        return 1;
    }
    if (word)
        *word = 0;
    return 0;
}

// Reports a failed instrument write of one of the two write exports.
static void WriteFailed(const char *what, const char *symbol)
{
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    UError("Cannot %s: %s\n", what, text && *text ? text : symbol);
}

void write_symbol_value_to_register(const char *symbol, int16_t reg)
{
    uint32_t word;
    if (!get_symbol_value(symbol, &word))
        return;
    DiValueT value = ValFUInt32(word);
    DiRegisterValueT rv;
    ConvDiValToRegVal(&value, &rv);
    if (gdi_DiRegisterWrite((DiUInt32T)(uint16_t)reg, rv) != DI_OK)
        WriteFailed("configure control registers", symbol);
}

void write_symbol_value_to_SFR(const char *symbol, const char *sfr, ADRT adr)
{
    uint32_t word;
    if (!get_symbol_value(symbol, &word))
        return;
    adr = cpu_hooks.sfr_address(sfr, adr);
    DiValueT value = ValFUInt32(word);
    DiMemValueT unit;
    unit.dnStatus = 0;
    ConvDiValueTToDiMemT(&value, &unit);
    if (gdi_DiMemoryWrite(DiAddrTFAdrt(adr), &unit, 1) != DI_OK)
        WriteFailed("configure expansion port control registers", symbol);
}
