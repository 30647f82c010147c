// The target-dependent module interface: what the debugger hands a
// target-dependent module and what it relies on, shared by the debugger core
// and the modules themselves (platform/tdp56k and the test modules).
//
// A module is a shared library with two entry points of C linkage,
// "tdp56k_Initialize" and "tdp56k_Finalize", both TdpEntryFn. It fills the
// hooks it wants to replace by name through the set-import call-back, and
// finds the system's services by name through the get-export call-back; it
// links nothing of the core. Every hook it leaves empty keeps the built-in
// DSP56xxx answer. The hook and export function types are listed below;
// a module casts its functions to TdpFn when it passes them and casts what
// it gets back to the listed type before calling.
#pragma once

#include <cstdint>

struct AVT;
typedef uint32_t ADRT;

extern "C" {

// The generic function type of both tables.
typedef void (*TdpFn)(void);

// One row of the hook table ("imports") or of the service table ("exports").
// function is the system's own function of that name; slot is the hook's
// cell (null: not filled); export rows have no slot.
struct TdpRow {
    const char *name;
    TdpFn function;
    TdpFn *slot;
};
typedef TdpRow TdpImport;
typedef TdpRow TdpExport;

// Handed to the module beside each call-back.
struct TdpTableContext {
    TdpRow *rows;
    int count;
    AVT **filled;  // root word of the tree of filled import rows
};

// 1 when name is a hook with a slot (the slot then holds function; null
// clears it); 0 when unknown.
typedef int (*TdpSetImportFn)(const char *name, TdpFn function, TdpTableContext *context);
// The service of that name, or null.
typedef TdpFn (*TdpGetExportFn)(const char *name, TdpTableContext *context);
// Both entry points; non-zero means success. A module defines them as
//     extern "C" int tdp56k_Initialize(TdpSetImportFn, TdpTableContext *,
//                                      TdpGetExportFn, TdpTableContext *);
// (the core's own functions of those names, which forward to the bound
// entries, have C++ linkage and never clash with them).
typedef int (*TdpEntryFn)(TdpSetImportFn set_import, TdpTableContext *imports,
                          TdpGetExportFn get_export, TdpTableContext *exports);

// Operand of the "wrap_field_width" hook.
struct TdpOperand {
    uint32_t value;
    int32_t bit;  // bit number, -1 for none
};

}  // extern "C"

// Hook types, by row name. Texts returned stay the module's and must live
// until the module is unloaded.
typedef int (*tdp_check_config_item_return_fn)(const char *item, const char *answer, int fAnswer);
typedef void (*tdp_configure_target_cpu_fn)(void);
typedef int (*tdp_default_VSP_actual_fn)(void);
typedef const char *(*tdp_derive_CPU_from_config_fn)(const char *item);
typedef uint32_t (*tdp_get_ADDRESS_BUS_MASK_fn)(int space);
typedef int (*tdp_get_RMEM_max_fn)(void);
typedef uint32_t (*tdp_get_SFR_value_fn)(const char *name);
typedef const char *(*tdp_get_application_name_fn)(const char *key);
typedef int (*tdp_get_cLinesComReg_fn)(void);
typedef int (*tdp_get_cRegColsMin_fn)(void);
// buffer holds 33 bytes; the hook may write the name there or return a text
// of its own.
typedef const char *(*tdp_get_default_cpu_name_fn)(char *buffer);
typedef int (*tdp_get_dsp56k_space_last_fn)(int space);
typedef int (*tdp_get_index_from_memspace_fn)(int keyword);
typedef int (*tdp_get_max_instr_len_in_MAUs_fn)(void);
typedef int (*tdp_get_max_instr_len_in_bytes_fn)(void);
// Called with a keyword number (from 0) and with a memory-space id: keyword
// i must therefore be the keyword of space i.
typedef const char *(*tdp_get_name_from_memspace_fn)(int keyword_or_space);
typedef int (*tdp_get_number_of_memspace_keywords_fn)(void);
typedef const char *(*tdp_get_product_id_fn)(void);
typedef ADRT (*tdp_get_soft_reset_SFR_address_fn)(int entry);
typedef int (*tdp_get_soft_reset_register_index_fn)(int entry);
typedef uint32_t (*tdp_get_soft_reset_register_value_fn)(int entry);
typedef const char *const *(*tdp_get_vrgCpuName_fn)(void);  // null-terminated
typedef int (*tdp_get_width_from_memspace_fn)(int space);
typedef int (*tdp_get_word_len_in_bytes_fn)(void);
typedef int (*tdp_is_data_memory_space_fn)(int space, int bit);
typedef int (*tdp_is_return_instruction_fn)(uint32_t word);
typedef int (*tdp_n_bits_from_base_type_fn)(const char *base_type);
typedef int (*tdp_specialize_register_info_field_fn)(int info);
typedef int (*tdp_stack_extension_is_enabled_fn)(uint32_t reg_value);
typedef int (*tdp_stack_extension_memory_space_fn)(uint32_t reg_value);
typedef int (*tdp_test_valid_ieee_name_fn)(const char *cpu_name);
typedef const char *(*tdp_wrap_DisasmInstr_fn)(ADRT adr, uint32_t word0, uint32_t word1);
typedef TdpFn (*tdp_wrap_InitDisasm_fn)(TdpFn actosym, TdpFn identity);
typedef int (*tdp_wrap_fIsCallInstr_fn)(uint32_t word0, uint32_t word1);
typedef int (*tdp_wrap_field_width_fn)(int field_type, ADRT instr, TdpOperand *operand, int *fAdr);
typedef char *(*tdp_wrap_space_to_str_fn)(char *buffer, int space);

// Export types, by row name (the four that bear hook names have the hook's
// type).
typedef ADRT (*tdp_construct_ADRT_fn)(int space, uint32_t offset);
typedef int (*tdp_get_symbol_value_fn)(const char *symbol, uint32_t *word);
typedef void (*tdp_write_symbol_value_to_SFR_fn)(const char *symbol, const char *sfr, ADRT adr);
typedef void (*tdp_write_symbol_value_to_register_fn)(const char *symbol, int16_t reg);
